#pragma once

// Editor pages as the part tree prepares them: a real main editor window
// attached to a factory-made memory (offline, or online against the virtual
// instrument of the online rig), and a page given the editor's fonts, the
// window's key filter, the memory, its part or element, its lamps and the
// veil, then shown in the window's page area.
//
// Header only: a suite that uses it links the main editor add-on's code
// (tirn_maineditor) and tirn_test_online.

#include "tests/support/online/OnlineRig.h"

#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "addons/maineditor/effects/CEditor.h"
#include "addons/maineditor/tree/TreeAndInfo.h"
#include "addons/maineditor/tree/TreePart.h"
#include "core/memory/N4VIMemAPI.h"
#include "genericeditor/CompIMPInitialise.h"
#include "platform/memapi/IMemAPI.h"
#include "platform/utilities/FontSubstitutes.h"
#include "platform/utilities/WidgetHelpers.h"
#include "tests/support/FakeHostConnection.h"
#include "widgets/CExpress.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>

#include <memory>
#include <string>

namespace PageTesting {

class ApplicationEnd final : public ::testing::Environment {
public:
    void TearDown() override { delete QApplication::instance(); }
};

class PageHarness : public OnlineTesting::OnlineRig {
public:
    // Pages watch the online state but never test losing it: a heart beat
    // long enough that a loaded machine does not drop the instrument while
    // a large page is built under a sanitizer.
    PageHarness()
    {
        timingChange = [](CoreTiming& timing) { timing.heartBeatMs = 5000; };
    }

    static void SetUpTestSuite()
    {
        // The application goes when the tests end, before the program's
        // static objects: Qt's input devices cannot outlive their platform.
        if (QApplication::instance() == nullptr) {
            static int argc = 1;
            static char name[] = "page_tests";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
            ::testing::AddGlobalTestEnvironment(new ApplicationEnd);
        }
        OnlineRig::SetUpTestSuite();
        NS_Utilities::registerFontSubstitutes();
    }

    void TearDown() override
    {
        delete page.data();
        window.reset();
        OnlineRig::TearDown();
    }

    // A factory-made memory that is not connected, in a component of its own.
    bool bringUpOffline()
    {
        component = new CompIMPInitialise(nullptr);
        if (component->createMemAPI() != 0)
            return false;
        memory = dynamic_cast<N4VIMemAPI*>(component->memAPI());
        if (memory == nullptr)
            return false;
        memory->setHostConnection(&connection);
        return makeWindow();
    }

    // The online rig's memory, synchronised with the virtual instrument.
    bool bringUpOnline()
    {
        if (!bringUp() || !pumpUntil([&] { return online() == 1; }))
            return false;
        if (memory->offerSync(true, true, true) != 0 || !pumpUntil([&] { return online() == 2; }))
            return false;
        return makeWindow();
    }

    // Building a large page under a sanitizer can outlast the rig's short
    // heart beat: synchronise again when the instrument went offline.
    // A mode written before also resynchronises: its watcher runs first,
    // and a sync already under way is awaited, never offered twice.
    bool ensureOnline()
    {
        settle();
        const auto synchronised = [&] { return online() == 2 && !syncRunning(); };
        if (pumpUntil(synchronised, std::chrono::milliseconds(500)))
            return true;
        // A sync that a mode report overtook ends with "Sync Error" (its
        // dumps no longer fit the mode); a musician then syncs again.
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (!syncRunning()) {
                if (!pumpUntil([&] { return online() == 1; }) || memory->offerSync(true, true, true) != 0)
                    return false;
                pumpUntil([&] { return syncRunning() || synchronised(); }, std::chrono::seconds(2));
            }
            if (pumpUntil([&] { return synchronised() || !syncRunning(); }) && synchronised())
                return true;
        }
        return false;
    }

    // Prepares a new page as the tree does and shows it in the page area:
    // fonts, the key filter of the window on every widget, the memory, the
    // part (part pages) or part and element (element pages), the voice kind,
    // the lamps and, while a compare is on, the veil.
    template <class Page> Page* show(Page* made, int part = 0, int element = 0, bool drumVoice = false)
    {
        delete page.data();
        page = made;
        // The page stands where the part tree's page would: the window's own
        // tree steps aside, or a part report from the instrument (which
        // re-selects an active tree) would put its page and copy area back.
        if (TreeAndInfo* column = window->treeAndInfo())
            column->partTree()->selected(false);
        NS_Utilities::adjustFont(made);
        MainEditorIEditorExtensions::installEventFilterTree(made, &treeFilter);
        made->attachMemAPI(memory);
        if (auto* elementPage = dynamic_cast<CElementEditor*>(static_cast<CEditor*>(made)))
            elementPage->setPartElement(part, element);
        else if (auto* partPage = dynamic_cast<CPartEditor*>(static_cast<CEditor*>(made)))
            partPage->setPart(part);
        setLamps(made);
        if (compareOn)
            made->setTranslucent(true);
        if (auto* partPage = dynamic_cast<CPartEditor*>(static_cast<CEditor*>(made)))
            partPage->setVoiceMode(drumVoice);
        made->setParent(window->editorFrame());
        made->move(203, 0);
        made->lower();
        made->show();
        settle();
        return made;
    }

    // Makes the part's voice a drum voice in memory, as a musician's choice
    // of one does: the voice type of the part's voice (voice common block,
    // parameter 2) and every key from the drum voice's initial values (sent
    // to the instrument as a bulk when online).
    bool putDrumVoice(int part)
    {
        if (memory->MAPI_setIndParam(48, 2, static_cast<std::int16_t>(part), 1, memory->MAPI_dirtyAllFlags(nullptr),
                                     IMemAPI::ePostNotify) != 0)
            return false;
        const std::string keys(73, '\1');
        return memory->initializeDrumVoice(static_cast<std::uint32_t>(part), 1, 1, 1, keys.c_str()) == 0;
    }

    // The part's voice a drum voice (as putDrumVoice) or a normal one.
    bool putVoiceType(int part, bool drum)
    {
        if (drum)
            return putDrumVoice(part);
        return memory->MAPI_setIndParam(48, 2, static_cast<std::int16_t>(part), 0, memory->MAPI_dirtyAllFlags(nullptr),
                                        IMemAPI::ePostNotify) == 0;
    }

    // A mouse drag on a round knob from twelve o'clock towards nine o'clock
    // (down) or three o'clock, as a musician turns it.
    static void turnKnob(QWidget* knob, bool down)
    {
        const auto send = [&](QEvent::Type type, QPoint local) {
            QMouseEvent event(type, local, knob->mapToGlobal(local),
                              type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(knob, &event);
        };
        send(QEvent::MouseButtonPress, QPoint(15, 3));
        const QPoint to = down ? QPoint(2, 15) : QPoint(28, 15);
        send(QEvent::MouseMove, to);
        send(QEvent::MouseButtonRelease, to);
    }

    // The lamps from the edit flags, as the tree's watchers set them.
    void setLamps(CEditor* target)
    {
        const auto flag = [&](const char* name) { return value(QString::fromLatin1(name)) != 0; };
        target->editFlagLedAll()->setVisible(flag("FEkEditFlag/kAll"));
        target->editFlagLedGlobal()->setVisible(flag("FEkEditFlag/kGlobal"));
        target->editFlagLedMulti()->setVisible(!target->isVoiceMode() && flag("FEkEditFlag/kMulti"));
        if (dynamic_cast<CPartEditor*>(target) != nullptr)
            target->editFlagLedVoice()->setVisible(flag("FEkEditFlag/kVoice"));
    }

    // The value of a named parameter now (-1 for an unknown name); "FE"
    // and "FC" resolve to part and element.
    int value(const QString& name, int part = 0, int element = 0) const
    {
        IMemAPI::TSingleAddress single{};
        if (!resolve(name, part, element, single))
            return -1;
        return memory->MAPI_getIndParam(single.block, single.param, single.channel);
    }

    // Writes a named parameter as a widget does (post, notify, send).
    bool write(const QString& name, int newValue, int part = 0, int element = 0)
    {
        IMemAPI::TSingleAddress single{};
        if (!resolve(name, part, element, single))
            return false;
        return memory->MAPI_setIndParam(single.block, single.param, single.channel, newValue,
                                        memory->MAPI_dirtyAllFlags(nullptr), IMemAPI::ePostNotify) == 0;
    }

    // The address of a named parameter of this part and element.
    bool resolve(const QString& name, int part, int element, IMemAPI::TSingleAddress& out) const
    {
        IMemAPI::TCompleteAddress address;
        if (memory == nullptr || memory->MAPI_parse(address, &name) != 0 || address.variants.isEmpty())
            return false;
        out = address.variants.first();
        // Placeholders: FE the part, FC the element (a block offset).
        if (out.channel == -2)
            out.channel = part;
        else if (out.channel == -4) {
            out.block += element;
            out.channel = part;
        } else
            out.channel += out.firstChannel;
        return true;
    }

    // Lets queued reports (watchers, repaints) arrive.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    FakeHostConnection connection;
    std::unique_ptr<MainEditorIEditorExtensions> window;
    QPointer<CEditor> page;
    // The tree's own filter stands in: it lets everything pass.
    QObject treeFilter;
    bool compareOn = false;
    // Attach the window at bring-up; a suite that makes what the window
    // makes before attaching (the trees) clears it and attaches itself.
    bool attachWindow = true;

private:
    bool makeWindow()
    {
        window =
            std::make_unique<MainEditorIEditorExtensions>(false, nullptr, nullptr, nullptr, nullptr, Qt::WindowFlags());
        if (attachWindow && window->attach(memory) != 0)
            return false;
        // The editor frame as the slide leaves it open: wholly inside the
        // window, so a shown page really paints.
        window->editorFrame()->move(MainEditorIEditorExtensions::kWidth - window->editorFrame()->width(), 3);
        window->show();
        settle();
        return true;
    }
};

} // namespace PageTesting
