// The mixers for the screens tool, bound to a factory-made memory: compact
// and stretched part strips (one of them selected) and the two input strips
// on the stretched part mixer's background; the main window with each form
// of the part, input-part and voice mixer.
#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "addons/maineditor/mixer/CMixerPartSelect.h"
#include "addons/maineditor/mixer/MixerADpNETBar.h"
#include "addons/maineditor/mixer/MixerADpNETPanel.h"
#include "addons/maineditor/mixer/MixerPartBar.h"
#include "addons/maineditor/mixer/MixerPartPanel.h"
#include "addons/maineditor/mixer/MixerVoicePanel.h"
#include "platform/utilities/WidgetHelpers.h"
#include "tests/screens/MemoryScreen.h"
#include "tests/screens/ScreenRegistry.h"

#include <QLabel>

namespace {

using Screens::waitForWindowUpdates;

class StripScreen final : public Screens::MemoryScreen {
public:
    StripScreen()
    {
        N4VIMemAPI* memory = this->memory();
        auto* window =
            keep(new MainEditorIEditorExtensions(false, nullptr, nullptr, nullptr, nullptr, Qt::WindowFlags()));
        if (memory != nullptr)
            window->attach(memory);
        setFixedSize(805, 8 * 27 + 4);
        auto* background = new QLabel(this);
        background->setPixmap(
            QPixmap(QStringLiteral(":/img/mixer/hurv_bak_part_mix_l.png")).copy(0, 70, 805, height()));
        background->setGeometry(rect());
        int row = 0;
        const auto place = [&](QFrame* strip, MixerPartBar* partStrip, int part) {
            NS_Utilities::adjustFont(strip);
            strip->move(2, 2 + 27 * row);
            auto* button = new CMixerPartSelect(strip, strip, QString::number(part + 1),
                                                QStringLiteral(":/img/mixer/hurv_nsw_mixr_select_s.png"), 3, 6);
            button->setEditMarkKind(1);
            button->setEditFlag(part % 2 == 0);
            if (part == 2)
                button->setNoteOn(true);
            if (memory != nullptr) {
                memory->bindWidgetTree(strip, 0, -1, -1);
                if (partStrip != nullptr) {
                    partStrip->attachMemAPI(memory);
                    partStrip->setPart(part);
                    partStrip->select(part == 1);
                }
            }
            ++row;
        };
        for (int part = 0; part < 3; ++part) {
            auto* strip = new MixerPartLBar(this, window, 0, 0);
            place(strip, strip, part);
        }
        auto* medium = new MixerPartLBar(this, window, 0, 0);
        place(medium, medium, 3);
        medium->stretch(false);
        for (int part = 4; part < 6; ++part) {
            auto* strip = new MixerPartSBar(this, window, 0, 0);
            place(strip, strip, part);
        }
        auto* input = new MixerADpNETLBar(this, window, 0, 0);
        place(input, nullptr, 0);
        if (memory != nullptr) {
            input->attachMemAPI(memory);
            input->setPart(0);
        }
        input->select(true);
        auto* compactInput = new MixerADpNETSBar(this, window, 0, 0);
        place(compactInput, nullptr, 0);
        if (memory != nullptr) {
            compactInput->attachMemAPI(memory);
            compactInput->setPart(0);
        }
    }
    // The strips go before the window they were made for.
    ~StripScreen() override
    {
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            delete child;
    }
};

// The main window bound to a factory-made memory, on the edit screen with
// the compact part mixer or on the mixer screen with the stretched one,
// part 3 selected.
class MixerWindowScreen final : public Screens::MemoryScreen {
public:
    explicit MixerWindowScreen(bool compact)
    {
        auto* window = keep(new MainEditorIEditorExtensions(false, nullptr, nullptr, this, nullptr, Qt::WindowFlags()));
        if (memory() != nullptr)
            window->attach(memory());
        window->selectMultiPart(2, true, false);
        // The edit screen holds the compact mixer.
        if (compact)
            window->screenShift(true, MainEditorIEditorExtensions::PageArea);
        setFixedSize(window->size());
    }
};

// The main window on its input-part tab with the input part selected, or in
// voice mode with the voice selected; on the mixer screen (the large or
// stretched form) or the edit screen (the compact form).
class TabWindowScreen final : public Screens::MemoryScreen {
public:
    enum class Tab { Input, Voice };
    TabWindowScreen(Tab tab, bool compact)
    {
        auto* window = keep(new MainEditorIEditorExtensions(false, nullptr, nullptr, this, nullptr, Qt::WindowFlags()));
        if (memory() != nullptr) {
            window->attach(memory());
            if (tab == Tab::Voice)
                setEditorMode(0, 3);
        }
        if (tab == Tab::Input) {
            window->selectADpNETTab(true);
            window->selectADpNET(0, true);
        } else {
            window->selectVoicePart(true);
        }
        if (compact)
            window->screenShift(true, MainEditorIEditorExtensions::PageArea);
        waitForWindowUpdates(window);
        setFixedSize(window->size());
    }
};

} // namespace

TIRN_SCREEN(MixerInputLWindow, "main-editor-mixer-input-l",
            [](Screens::Context&) -> QWidget* { return new TabWindowScreen(TabWindowScreen::Tab::Input, false); });

TIRN_SCREEN(MixerInputSWindow, "main-editor-mixer-input-s",
            [](Screens::Context&) -> QWidget* { return new TabWindowScreen(TabWindowScreen::Tab::Input, true); });

TIRN_SCREEN(MixerVoiceLWindow, "main-editor-mixer-voice-l",
            [](Screens::Context&) -> QWidget* { return new TabWindowScreen(TabWindowScreen::Tab::Voice, false); });

TIRN_SCREEN(MixerVoiceSWindow, "main-editor-mixer-voice-s",
            [](Screens::Context&) -> QWidget* { return new TabWindowScreen(TabWindowScreen::Tab::Voice, true); });

TIRN_SCREEN(MixerPartLWindow, "main-editor-mixer-part-l",
            [](Screens::Context&) -> QWidget* { return new MixerWindowScreen(false); });

TIRN_SCREEN(MixerPartSWindow, "main-editor-mixer-part-s",
            [](Screens::Context&) -> QWidget* { return new MixerWindowScreen(true); });

TIRN_SCREEN(MixerStrips, "mixer-strips", [](Screens::Context&) -> QWidget* { return new StripScreen; });
