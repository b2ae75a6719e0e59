#pragma once

// A host widget with a small effect editor of its own (a dial bound to
// slot 0, a slider to slot 2, a text edit on slot 0 and an unbound dial)
// and its sixteen watchers on the multi's 16-parameter chorus block.

#include "addons/effects/framework/JConverters.h"
#include "addons/effects/framework/JDial.h"
#include "addons/effects/framework/JEffect.h"
#include "addons/effects/framework/JGuiEditor.h"
#include "addons/effects/framework/JN4VParameterStorage.h"
#include "addons/effects/framework/JSlider.h"
#include "addons/effects/framework/JTextEdit.h"
#include "addons/effects/host/KilnEditor.h"
#include "platform/memapi/CSimpleNotifier.h"
#include "platform/memapi/IMemAPI.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace HostTesting {

constexpr int kSliderSlot = 2;

enum Parameter : std::int32_t { kDialParameter = 0, kSliderParameter = 1, kFreeParameter = 2 };

inline const JParameterDef kParameters[] = {
    {JParameterInfo::Continuous, 0.0f, 127.0f, 0.0f, "Depth", "", kConvInteger, nullptr, 0},
    {JParameterInfo::Continuous, 0.0f, 127.0f, 0.0f, "Rate", "", kConvInteger, nullptr, 0},
    {JParameterInfo::Continuous, 0.0f, 1.0f, 0.0f, "Free", "", kConvLinear5x2, nullptr, 0},
};
inline const float kInitial[] = {0.5f, 0.25f, 0.0f};
inline const JProgramDef kPrograms[] = {{"Init1", kInitial}};
// The slider takes slot 2: the factory chorus type uses no kParameter2.
inline const JBindingPair kBindings[] = {{0, 0}, {1, 2}, {2, -1}, {-2, 0}};

// The editor's picture: what the host hands to it is recorded.
class TestGui : public JGuiEditor {
public:
    using JGuiEditor::JGuiEditor;
    void buildGui() override
    {
        dial = new JDial(this, {10, 10, 60, 60}, kDialParameter);
        slider = new JSlider(this, {100, 10, 120, 110}, kSliderParameter);
        text = new JDrawTextEdit(this, {10, 120, 60, 135}, kDialParameter);
        text->setEditFlags(2);
        freeDial = new JDial(this, {150, 10, 200, 60}, kFreeParameter);
        for (JControl* control : std::initializer_list<JControl*>{dial, slider, text, freeDial}) {
            addControlToRoot(control);
        }
    }
    void setDialMode(std::int32_t mode) override
    {
        dialModes.push_back(mode);
        JGuiEditor::setDialMode(mode);
    }
    void setSliderMode(std::int32_t mode) override
    {
        sliderModes.push_back(mode);
        JGuiEditor::setSliderMode(mode);
    }
    bool onKeyDown(JEvent*, std::int32_t character, std::int32_t, std::int32_t keyCode, std::uint32_t) override
    {
        keys.emplace_back(character, keyCode);
        return true;
    }
    bool command(std::int32_t number, void* data) override
    {
        if (number == JEffectQuery::ParameterInfo && data != nullptr) {
            refreshed.push_back(*static_cast<std::int32_t*>(data));
        }
        return JGuiEditor::command(number, data);
    }

    JDial* dial = nullptr;
    JSlider* slider = nullptr;
    JDrawTextEdit* text = nullptr;
    JDial* freeDial = nullptr;
    std::vector<std::int32_t> dialModes;
    std::vector<std::int32_t> sliderModes;
    std::vector<std::pair<std::int32_t, std::int32_t>> keys; // character, key code
    std::vector<std::int32_t> refreshed;
};

// Built as every effect editor class builds itself.
class TestKilnEditor : public KilnEditor {
public:
    explicit TestKilnEditor(QWidget* parent = nullptr)
        : KilnEditor(parent, "TestKilnEditor")
    {
        auto* effect = new JOldEffect(&wrapper());
        auto* storage = new JN4VParameterStorage;
        gui = new TestGui(&wrapper());
        storage->setBindingTable(kBindings);
        wrapper().setEffect(effect);
        wrapper().setStorage(storage);
        wrapper().setEditor(gui);
        effect->attachStorage(storage, kParameters, kPrograms, 1, 3);
        effect->createVuBuffer(0);
        effect->createMidiEvent();
        gui->open({0, 0});
        m_effect = effect;
        m_storage = storage;
        m_guiEditor = gui;
        setEditorSize(312, 166);
    }
    ~TestKilnEditor() override { releaseCanvas(); }

    using KilnEditor::advanceClock;
    TestGui* gui = nullptr;
};

// The named address of kParameterN (1..16) of the chorus block.
inline QString chorusParameter(int n)
{
    return QStringLiteral("00kMultiChorusParam16/kParameter%1").arg(n);
}

// Sixteen watchers made as the add-ons make them, handed to the editor.
inline std::vector<CSimpleNotifier*> attachWatchers(KilnEditor& editor, IMemAPI& memory)
{
    std::vector<CSimpleNotifier*> watchers;
    editor.setMemAPI(&memory);
    for (int i = 0; i < KilnEditor::kSlotCount; ++i) {
        const QByteArray slot = QByteArray("1parameter") + QByteArray::number(i + 1) + QByteArray("Changed(int)");
        CSimpleNotifier* watcher =
            CSimpleNotifier::Create(memory, &editor, chorusParameter(i + 1), -1, slot.constData());
        watchers.push_back(watcher);
        editor.setNotifier(i, watcher);
    }
    // The watchers' first reports are queued.
    QCoreApplication::processEvents();
    return watchers;
}

inline void ensureApplication(const char* programName)
{
    if (QApplication::instance() != nullptr) {
        return;
    }
    static int argc = 1;
    static QByteArray name(programName);
    static char* argv[] = {name.data(), nullptr};
    new QApplication(argc, argv);
    struct ApplicationEnd final : ::testing::Environment {
        void TearDown() override { delete QApplication::instance(); }
    };
    ::testing::AddGlobalTestEnvironment(new ApplicationEnd);
}

} // namespace HostTesting
