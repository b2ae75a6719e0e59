// The editor's two modes: voice mode (one voice on part 0) and multi mode
// (16 parts). Switching keeps the edit of the mode left inside the memory
// and brings back the edit of the mode entered, or starts it afresh the
// first time.

#include "core/memory/N4VIMemAPI.h"

#include "core/assistants/N4VAssistant.h"
#include "core/memory/FacadeCall.h"
#include "core/memory/InsideValues.h"
#include "platform/memapi/IPrefsQuery.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMutexLocker>
#include <QThread>

#include <array>

namespace {

using namespace N4VMemory::Inside;

constexpr std::int16_t kModeParam = 1; // kEditorState/kMode
constexpr int kEditorModePreference = 567;
constexpr int kVoiceMode = 0;
constexpr int kMultiMode = 3;
constexpr std::uint32_t kAnySender = 0xFFFFFFFFu;

// The edit flags a switch keeps as they were.
constexpr std::array<std::int16_t, 4> kKeptEditFlags{kEditFlagAll, kEditFlagGlobal, kEditFlagMulti, kEditFlagVst};

// Voice mode stays 0, multi mode 2 or 3; every other value (1 and 4 are
// modes of the instrument the editor has no view for) becomes multi mode 3,
// so the memory and the model never disagree about the mode.
int editorModeOf(int mode)
{
    return mode == kVoiceMode || mode == 2 || mode == kMultiMode ? mode : kMultiMode;
}

// The wait cursor, where there is a GUI to show it on.
class WaitCursor {
public:
    void show()
    {
        auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        m_shown = app != nullptr && QThread::currentThread() == app->thread();
        if (m_shown)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    void restore()
    {
        if (m_shown)
            QGuiApplication::restoreOverrideCursor();
        m_shown = false;
    }

private:
    bool m_shown = false;
};

} // namespace

std::int32_t N4VIMemAPI::applyModePreference()
{
    IPrefsQuery* prefs = MAPI_prefs();
    if (prefs == nullptr)
        return E_FAIL;
    const int mode = editorModeOf(prefs->value(kEditorModePreference).toInt());
    {
        QMutexLocker lock(&memoryMutex());
        if (mode == MAPI_getIndParam(kEditorStateBlock, kModeParam, 0))
            return 0;
        MAPI_setIndParam(kEditorStateBlock, kModeParam, 0, mode, kAnySender, IMemAPI::ePostNotify);
    }
    return switchEditorMode(mode) ? 0 : E_FAIL;
}

bool N4VIMemAPI::setEditorMode(int mode)
{
    const int editorMode = editorModeOf(mode);
    {
        QMutexLocker lock(&memoryMutex());
        if (editorMode == MAPI_getIndParam(kEditorStateBlock, kModeParam, 0))
            return true;
        MAPI_setIndParam(kEditorStateBlock, kModeParam, 0, editorMode, kAnySender, IMemAPI::ePostNotify);
    }
    return switchEditorMode(editorMode);
}

bool N4VIMemAPI::switchEditorMode(int mode)
{
    QMutexLocker lock(&memoryMutex());
    m_switchingMode = true;
    N4VAssistant* bridge = modelBridge();
    if (bridge == nullptr) {
        m_switchingMode = false;
        return false;
    }
    const int editorMode = mode == kVoiceMode ? kVoiceMode : kMultiMode;
    const bool toVoice = editorMode == kVoiceMode;
    QObject* facade = MAPI_qself();

    WaitCursor cursor;
    cursor.show();
    N4VMemory::callFacade(facade, "modeChanging", Q_ARG(bool, true));
    const bool raisedGuard = raiseVoiceFollowGuard();
    // The guard keeps the arpeggio follow's selections from the instrument
    // while the switch writes the models. The switch's own selections must
    // reach it: the guard is down for them, and so is this switch's hold on
    // the mutex, so that the instrument's confirmation can come in while a
    // selection waits for it online.
    auto selectVoices = [&](auto select) {
        lowerVoiceFollowGuard(raisedGuard);
        lock.unlock();
        select();
        lock.relock();
        if (raisedGuard)
            raiseVoiceFollowGuard();
    };
    MAPI_setUpdatesEnabled(false);

    bool result = true;
    if (toVoice != m_voiceMode) {
        // Keep the edit of the mode being left.
        if (m_voiceMode) {
            getMultiData(&m_savedVoiceMode.multi);
            getArpeggioData(&m_savedVoiceMode.arpeggio);
            getPartVoiceData(&m_savedVoiceMode.voice, 0);
            m_savedVoiceMode.voiceFlag = MAPI_getIndParam(kEditFlagBlock, kEditFlagVoice, 0);
            m_savedVoiceMode.saved = true;
        } else {
            getMultiData(&m_savedMultiMode.multi);
            getArpeggioData(&m_savedMultiMode.arpeggio);
            for (int part = 0; part < N4VMemory::kParts; ++part) {
                getPartVoiceData(&m_savedMultiMode.partVoices[part], part);
                m_savedMultiMode.voiceFlags[part] =
                    MAPI_getIndParam(kEditFlagBlock, kEditFlagVoice, static_cast<std::int16_t>(part));
            }
            m_savedMultiMode.saved = true;
        }
        std::array<int, kKeptEditFlags.size()> keptFlags{};
        for (std::size_t i = 0; i < kKeptEditFlags.size(); ++i)
            keptFlags[i] = MAPI_getIndParam(kEditFlagBlock, kKeptEditFlags[i], 0);

        m_voiceMode = toVoice;
        result = bridge->changeMode(editorMode);
        // A voice selection below may wait for the instrument and let go of
        // the mutex meanwhile: nothing may find an address of the old mode.
        forgetCachedAddresses();

        // Bring back or start the edit of the mode entered.
        bool restored = false;
        if (toVoice && m_savedVoiceMode.saved) {
            m_savedVoiceMode.saved = false;
            setMultiData(m_savedVoiceMode.multi);
            m_savedVoiceMode.multi.clear();
            setArpeggioData(m_savedVoiceMode.arpeggio);
            m_savedVoiceMode.arpeggio.clear();
            setPartVoiceData(m_savedVoiceMode.voice, 0);
            m_savedVoiceMode.voice.clear();
            restored = true;
        } else if (toVoice) {
            selectVoices([this] { initializeModeData(); });
            capturePartCompareBaseline(0);
        } else if (m_savedMultiMode.saved) {
            m_savedMultiMode.saved = false;
            setMultiData(m_savedMultiMode.multi);
            m_savedMultiMode.multi.clear();
            setArpeggioData(m_savedMultiMode.arpeggio);
            m_savedMultiMode.arpeggio.clear();
            for (int part = 0; part < N4VMemory::kParts; ++part) {
                setPartVoiceData(m_savedMultiMode.partVoices[part], part);
                m_savedMultiMode.partVoices[part].clear();
            }
            restored = true;
        } else {
            selectVoices([this] { initializeModeData(); });
            getMultiData(&m_compareMulti);
            getArpeggioData(&m_compareArpeggio);
            for (int part = 0; part < N4VMemory::kParts; ++part)
                getPartVoiceData(&m_compareVoices[part], part);
            for (int part = 0; part < N4VMemory::kParts; ++part)
                capturePartCompareBaseline(part);
        }

        forgetCachedAddresses();
        refreshTwins();
        selectVoices([this] { replaceUnknownBanks(); });

        // The per-part voice flags belong to the mode; the others stay.
        if (toVoice) {
            MAPI_setIndParam(kEditFlagBlock, kEditFlagVoice, 0, restored ? m_savedVoiceMode.voiceFlag : 0, kAnySender,
                             IMemAPI::ePostNotify);
        } else {
            for (int part = 0; part < N4VMemory::kParts; ++part)
                MAPI_setIndParam(kEditFlagBlock, kEditFlagVoice, static_cast<std::int16_t>(part),
                                 restored ? m_savedMultiMode.voiceFlags[part] : 0, kAnySender, IMemAPI::ePostNotify);
        }
        for (std::size_t i = 0; i < kKeptEditFlags.size(); ++i)
            MAPI_setIndParam(kEditFlagBlock, kKeptEditFlags[i], 0, keptFlags[i], kAnySender, IMemAPI::ePostNotify);
        MAPI_clearUndoRedo();
    }

    MAPI_setUpdatesEnabled(true);
    lowerVoiceFollowGuard(raisedGuard);
    N4VMemory::callFacade(facade, "modeChanging", Q_ARG(bool, false));
    cursor.restore();
    m_switchingMode = false;
    return result;
}

void N4VIMemAPI::forgetCachedAddresses()
{
    QMutexLocker lock(&memoryMutex());
    resetAddressCache();
    forgetHostParameterCache();
}

// Every twin pair shows its values again on both sides; type leaves then
// refresh their type values, after all plain values.
void N4VIMemAPI::refreshTwins()
{
    QMutexLocker lock(&memoryMutex());
    const auto twins = m_tables.voiceTwins;
    QList<QPair<QPair<void*, int>, QPair<void*, int>>> typePairs;
    for (auto it = twins.cbegin(); it != twins.cend(); ++it) {
        updateLeaf(it.key().first, it.key().second);
        updateLeaf(it.value().first, it.value().second);
        if (m_tables.typeLeaves.value(it.key().first, -1) == it.key().second && it.key().second >= 0)
            typePairs.append({it.key(), it.value()});
    }
    for (const auto& pair : typePairs) {
        updateTypeLeaf(pair.first.first);
        updateTypeLeaf(pair.second.first);
    }
}
