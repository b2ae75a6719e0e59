/*
 * Passes calls between an effect and its GUI editor, checking each pointer for null first, so one
 * side can be absent while the other is set up or torn down. A control's new value enters at
 * parameterChanged, where the storage decides its road: a bound parameter leaves through the host
 * as a plain integer, and the rest go to the effect still normalised. Replacing the effect or the
 * editor closes the old object before deleting it.
 */
#include "addons/effects/framework/JN4VWrapper.h"

#include "addons/effects/framework/JTextEdit.h"

#include "addons/effects/framework/JGuiEditor.h"
#include "addons/effects/framework/JMatrixMenu.h"
#include "addons/effects/framework/JN4VBitmapImp.h"
#include "addons/effects/framework/JN4VParameterStorage.h"

#include <QString>

#include <cmath>
#include <cstring>
#include <limits>

JN4VWrapperHost::~JN4VWrapperHost() = default;

JN4VWrapper::JN4VWrapper(JN4VWrapperHost* host)
    : m_host(host)
{
}

JN4VWrapper::~JN4VWrapper()
{
    // The editor closes while both pointers are still set, so commands it exchanges with the
    // effect during the close still arrive. m_editor is cleared before the delete, and from then
    // on editorCommand answers false.
    if (m_editor != nullptr) {
        JGuiEditor* editor = m_editor;
        editor->close();
        m_editor = nullptr;
        delete editor;
    }
    if (m_effect != nullptr) {
        JEffect* effect = m_effect;
        effect->close();
        m_effect = nullptr;
        delete effect;
    }
    m_storage = nullptr;
}

bool JN4VWrapper::editorCommand(std::int32_t number, void* data)
{
    return m_editor != nullptr && m_editor->command(number, data);
}

bool JN4VWrapper::editorQueryInterface(std::int32_t number, void* out)
{
    return m_editor != nullptr && m_editor->queryInterface(number, out);
}

void JN4VWrapper::parameterInfoChanged(std::int32_t)
{
}

void JN4VWrapper::fillTimeInfo(JTimeInfo* record)
{
    if (record == nullptr) {
        return;
    }
    std::memset(record, 0, sizeof *record);
    record->flags = 2;
}

void JN4VWrapper::unusedEffectCall1()
{
}

void JN4VWrapper::unusedEffectCall2()
{
}

void JN4VWrapper::setEffect(JEffect* effect)
{
    if (effect == m_effect) {
        return;
    }
    if (m_effect != nullptr) {
        JEffect* old = m_effect;
        // The old effect's commands during its close still reach the editor.
        old->close();
        delete old;
    }
    m_effect = effect;
}

void JN4VWrapper::setStorage(JN4VParameterStorage* storage)
{
    if (storage != m_storage) {
        m_storage = storage;
    }
}

void JN4VWrapper::setEditor(JGuiEditor* editor)
{
    // Without this check, setting the same editor again would delete it and then store the dead
    // pointer.
    if (editor == m_editor) {
        return;
    }
    if (m_editor != nullptr) {
        JGuiEditor* old = m_editor;
        // Cleared before the close, so effect commands sent while the old editor closes get false
        // instead of reaching it.
        m_editor = nullptr;
        old->close();
        delete old;
    }
    m_editor = editor;
}

bool JN4VWrapper::effectCommand(std::int32_t number, void* data)
{
    return m_effect != nullptr && m_effect->command(number, data);
}

bool JN4VWrapper::effectQueryInterface(std::int32_t number, void* out)
{
    return m_effect != nullptr && m_effect->queryInterface(number, out);
}

namespace {
// The instrument's integer: the plain value truncated toward zero,
// saturating at the ends of int32.
std::int32_t instrumentValue(float plain)
{
    // NaN fails both range checks below and would reach the cast, which is undefined for it.
    if (std::isnan(plain)) {
        return 0;
    }
    // As a float this literal is 2147483648, the first value that does not fit; the next float
    // below it, 2147483520, casts exactly.
    if (plain >= 2147483647.0f) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (plain <= -2147483648.0f) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(plain);
}
} // namespace

void JN4VWrapper::parameterChanged(std::int32_t index, float normalised)
{
    if (m_storage == nullptr) {
        return;
    }
    const std::int32_t slot = m_storage->getSlotForParameter(index);
    // An unbound parameter gives -1 here and falls through to the effect.
    if (slot >= 0 && slot < JN4VParameterStorage::kSlotCount) {
        // The memory echoes the value back through the host, which sets it
        // on the effect; the effect is not told here.
        if (m_host != nullptr) {
            m_host->writeParameter(slot, instrumentValue(m_storage->toPlain(index, normalised)));
        }
        // Returns even without a host: a bound parameter's value is not handed to the effect
        // instead.
        return;
    }
    if (m_effect != nullptr) {
        m_effect->setParameterAutomated(index, normalised);
    }
}

void JN4VWrapper::hostCall4(std::int32_t, std::int32_t)
{
}

void JN4VWrapper::hostCall5()
{
}

JBitmapImp* JN4VWrapper::createBitmapImp(std::int32_t identifier)
{
    if (m_storage == nullptr) {
        return nullptr;
    }
    const char* path = m_storage->getBitmapPath(identifier);
    if (path == nullptr) {
        return nullptr;
    }
    return new JN4VBitmapImp(identifier, QString::fromLatin1(path));
}

JMatrixMenuImp* JN4VWrapper::createMatrixMenuImp()
{
    return new JN4VMatrixMenuImp;
}

JTextEditImp* JN4VWrapper::createTextEditImp()
{
    return new JN4VTextEditImp;
}
