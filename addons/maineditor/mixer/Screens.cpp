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
#include "core/memory/N4VIMemAPI.h"
#include "genericeditor/CompIMPInitialise.h"
#include "platform/utilities/WidgetHelpers.h"
#include "tests/screens/ScreenRegistry.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QWidget>

#include <memory>

namespace {

// The window shows again only a moment after a mode change (its updates
// restart on a timer); a picture taken earlier would be blank.
void waitForWindowUpdates(QWidget* window)
{
    QElapsedTimer clock;
    clock.start();
    while (!window->updatesEnabled() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

class StripScreen final : public QWidget {
public:
    StripScreen()
    {
        m_component = std::make_unique<CompIMPInitialise>(nullptr);
        if (m_component->createMemAPI() == 0)
            m_memory = dynamic_cast<N4VIMemAPI*>(m_component->memAPI());
        m_window =
            std::make_unique<MainEditorIEditorExtensions>(false, nullptr, nullptr, nullptr, nullptr, Qt::WindowFlags());
        if (m_memory != nullptr)
            m_window->attach(m_memory);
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
            if (m_memory != nullptr) {
                m_memory->bindWidgetTree(strip, 0, -1, -1);
                if (partStrip != nullptr) {
                    partStrip->attachMemAPI(m_memory);
                    partStrip->setPart(part);
                    partStrip->select(part == 1);
                }
            }
            ++row;
        };
        for (int part = 0; part < 3; ++part) {
            auto* strip = new MixerPartLBar(this, m_window.get(), 0, 0);
            place(strip, strip, part);
        }
        auto* medium = new MixerPartLBar(this, m_window.get(), 0, 0);
        place(medium, medium, 3);
        medium->stretch(false);
        for (int part = 4; part < 6; ++part) {
            auto* strip = new MixerPartSBar(this, m_window.get(), 0, 0);
            place(strip, strip, part);
        }
        auto* input = new MixerADpNETLBar(this, m_window.get(), 0, 0);
        place(input, nullptr, 0);
        if (m_memory != nullptr) {
            input->attachMemAPI(m_memory);
            input->setPart(0);
        }
        input->select(true);
        auto* compactInput = new MixerADpNETSBar(this, m_window.get(), 0, 0);
        place(compactInput, nullptr, 0);
        if (m_memory != nullptr) {
            compactInput->attachMemAPI(m_memory);
            compactInput->setPart(0);
        }
    }
    ~StripScreen() override
    {
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            delete child;
        m_window.reset();
        m_component.reset();
    }

private:
    std::unique_ptr<CompIMPInitialise> m_component;
    N4VIMemAPI* m_memory = nullptr;
    std::unique_ptr<MainEditorIEditorExtensions> m_window;
};

// The main window bound to a factory-made memory, on the edit screen with
// the compact part mixer or on the mixer screen with the stretched one,
// part 3 selected.
class MixerWindowScreen final : public QWidget {
public:
    explicit MixerWindowScreen(bool compact)
    {
        m_component = std::make_unique<CompIMPInitialise>(nullptr);
        N4VIMemAPI* memory = nullptr;
        if (m_component->createMemAPI() == 0)
            memory = dynamic_cast<N4VIMemAPI*>(m_component->memAPI());
        m_window = new MainEditorIEditorExtensions(false, nullptr, nullptr, this, nullptr, Qt::WindowFlags());
        if (memory != nullptr)
            m_window->attach(memory);
        m_window->selectMultiPart(2, true, false);
        // The edit screen holds the compact mixer.
        if (compact)
            m_window->screenShift(true, MainEditorIEditorExtensions::PageArea);
        setFixedSize(m_window->size());
    }
    ~MixerWindowScreen() override
    {
        delete m_window;
        m_component.reset();
    }

private:
    std::unique_ptr<CompIMPInitialise> m_component;
    MainEditorIEditorExtensions* m_window = nullptr;
};

// The main window on its input-part tab with the input part selected, or in
// voice mode with the voice selected; on the mixer screen (the large or
// stretched form) or the edit screen (the compact form).
class TabWindowScreen final : public QWidget {
public:
    enum class Tab { Input, Voice };
    TabWindowScreen(Tab tab, bool compact)
    {
        m_component = std::make_unique<CompIMPInitialise>(nullptr);
        N4VIMemAPI* memory = nullptr;
        if (m_component->createMemAPI() == 0)
            memory = dynamic_cast<N4VIMemAPI*>(m_component->memAPI());
        m_window = new MainEditorIEditorExtensions(false, nullptr, nullptr, this, nullptr, Qt::WindowFlags());
        if (memory != nullptr) {
            m_window->attach(memory);
            if (tab == Tab::Voice)
                setMode(memory, 0);
        }
        if (tab == Tab::Input) {
            m_window->selectADpNETTab(true);
            m_window->selectADpNET(0, true);
        } else {
            m_window->selectVoicePart(true);
        }
        if (compact)
            m_window->screenShift(true, MainEditorIEditorExtensions::PageArea);
        waitForWindowUpdates(m_window);
        setFixedSize(m_window->size());
    }
    ~TabWindowScreen() override
    {
        delete m_window;
        m_component.reset();
    }

private:
    static void setMode(N4VIMemAPI* memory, int mode)
    {
        const QString name = QStringLiteral("00kEditorState/kMode");
        IMemAPI::TCompleteAddress address;
        if (memory->MAPI_parse(address, &name) != 0 || address.variants.isEmpty())
            return;
        const IMemAPI::TSingleAddress& at = address.variants.first();
        memory->MAPI_setIndParam(at.block, at.param, at.channel, mode, memory->MAPI_dirtyAllFlags(nullptr),
                                 IMemAPI::ePostNotify);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    std::unique_ptr<CompIMPInitialise> m_component;
    MainEditorIEditorExtensions* m_window = nullptr;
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
