// Add-on loading, the host menus, the extension windows, the page and the
// client services, with the test add-on modules beside the suite.

#include "genericeditor/CForeignWindowWrapper.h"
#include "genericeditor/CompIPropertyPage.h"
#include "genericeditor/GenericEditorPluginInterface.h"
#include "genericeditor/tests/HostFixture.h"
#include "platform/cvljstd/JDebug.h"
#include "platform/memapi/IClientServices.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <string>
#include <vector>

namespace {

using namespace HostTesting;

// A menu as "text" lines, separators as "-", disabled entries marked "(off)".
std::vector<std::string> dump(QMenu* menu)
{
    std::vector<std::string> lines;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            lines.push_back("-");
        else
            lines.push_back(action->text().toStdString() + (action->isEnabled() ? "" : " (off)"));
    }
    return lines;
}

// The result code is ignored: a title that is not found shows as a null menu.
QMenu* menuOf(CompIMPInitialise& component, const QString& title)
{
    QMenu* menu = nullptr;
    component.clientServices()->findHostMenu(title, &menu);
    return menu;
}

// createExtensionWidget takes a GUID pointer where the other services take a QUuid. The first
// three fields copy over directly and the last eight bytes one by one.
GUID toGuid(const QUuid& id)
{
    GUID guid{id.data1, id.data2, id.data3, {}};
    for (int k = 0; k < 8; ++k)
        guid.Data4[k] = id.data4[k];
    return guid;
}

class Host : public HostFixture {};

// Key clicks leave Qt's keyboard device behind, which must go with the
// application before the program's static objects do.
const auto* const s_application = ::testing::AddGlobalTestEnvironment(new ApplicationEnd);

// Connects both test add-ons and compares the finished menu bar with literal lists, so a change in
// sorting, separators or placeholders shows up as a shifted line.
TEST_F(Host, DescriptorsMakeMenusByGroupOrderAndSeparators)
{
    CompIMPInitialise& component = make();
    ASSERT_EQ(component.addOnCount(), 2);

    std::vector<std::string> titles;
    for (QAction* action : component.ui()->wrapper()->menuBar()->actions())
        titles.push_back(action->text().toStdString());
    // The bar lists its menus in ascending group order, whichever add-on contributed them.
    EXPECT_EQ(titles, (std::vector<std::string>{"&File", "&Edit", "&Bulk", "&Help"}));

    // The positions the main window and the add-ons address entries by.
    EXPECT_EQ(
        dump(menuOf(component, QStringLiteral("&Edit"))),
        (std::vector<std::string>{"&Undo", "&Redo", "-", "&Copy", "&Paste", "-", "Initialize Current &Mixing...",
                                  "Initialize Current Part &Voice...", "-", "Store Global (off)", "Store Mixing (off)",
                                  "Store Voice (off)", "-", "&Mixing Compare", "&Voice Compare"}));
    EXPECT_EQ(dump(menuOf(component, QStringLiteral("&File"))),
              (std::vector<std::string>{"&New", "&Open...", "&Save", "Save &As...", "-", "&Setup...",
                                        "&Hardware Utility..."}));
    EXPECT_EQ(dump(menuOf(component, QStringLiteral("&Help"))), (std::vector<std::string>{"&Manual"}));

    // Each entry carries its add-on and extension.
    QAction* paste = menuOf(component, QStringLiteral("&Edit"))->actions().at(4);
    // Positions count separators too: Undo 0, Redo 1, separator 2, Copy 3, Paste 4. The data is
    // the add-on's id followed by the extension number, here 5.
    EXPECT_EQ(paste->data().toList(), (QVariantList{kEditorId, 5}));
    EXPECT_EQ(paste->shortcut(), QKeySequence(QStringLiteral("Ctrl+V")));

    // Every descriptor went back to its add-on, once.
    EXPECT_EQ(TestJournal::descriptorsMade(), 13 + 7);
    EXPECT_EQ(TestJournal::descriptorsFreed(), 13 + 7);
    EXPECT_EQ(journalCount("initialize editor"), 1);
    EXPECT_EQ(journalCount("initialize setup"), 1);
}

// Four modules that cannot be used come before a good one, so a loader that gave up at the first
// failure would never reach the editor add-on.
TEST_F(Host, BrokenModulesAreSkippedAndTheRestWork)
{
    CompIMPInitialise::setAddOnModules({QStringLiteral("genericeditor_test_missing_addon"),
                                        QStringLiteral("genericeditor_test_nofactory_addon"),
                                        QStringLiteral("genericeditor_test_null_addon"),
                                        QStringLiteral("genericeditor_test_negative_addon"), kEditor});
    // Made without connecting, because the modules load during VST_MPConnect and the capture must
    // be in place before they report anything.
    CompIMPInitialise& component = make(false);
    JSTD::JDebug::Capture diagnostics;
    ASSERT_EQ(component.VST_MPConnect(), 0);
    ASSERT_EQ(component.addOnCount(), 1);
    // One line for each module skipped.
    const std::string text = diagnostics.text();
    std::size_t lines = 0;
    // Each search resumes one character past the start of the previous match, so every message is
    // counted once and the loop ends at npos.
    for (std::size_t at = text.find("generic editor: add-on"); at != std::string::npos;
         at = text.find("generic editor: add-on", at + 1))
        ++lines;
    EXPECT_EQ(lines, 4u) << text;
    // The add-on that counted -1 was let go at once.
    EXPECT_TRUE(journalHas("released other"));
    // Shows that the module's factory really ran, so its release above was not of something never
    // made.
    EXPECT_TRUE(journalHas("factory other"));
    EXPECT_NE(menuOf(component, QStringLiteral("&Edit")), nullptr);
    QWidget* window = nullptr;
    EXPECT_EQ(component.clientServices()->findExtensionWindow(kEditorId, 1, &window), 0);
    EXPECT_NE(window, nullptr);
}

// Sends real key clicks to the shown wrapper and reads from the journal which extension ran.
TEST_F(Host, AShortcutRunsItsExtensionWithOrWithoutAMenuEntry)
{
    CompIMPInitialise& component = make();
    CompIPropertyPage* page = new CompIPropertyPage();
    page->VST_SetObjects(&component);
    ASSERT_EQ(page->Activate(0, nullptr), 0);
    QWidget* wrapper = component.ui()->wrapper();
    // Qt delivers shortcuts only within the active window, so the clicks must wait until the
    // wrapper is active.
    QApplication::setActiveWindow(wrapper);
    ASSERT_TRUE(QTest::qWaitForWindowActive(wrapper));

    struct Case {
        QKeyCombination keys;
        std::string runs;
    };
    // Ctrl+K covers an extension without a menu path, whose action sits on the shortcut owner; the
    // other two go through menu actions, one for each add-on.
    const Case cases[] = {
        {Qt::CTRL | Qt::Key_K, "execute editor 9"}, // no menu entry
        {Qt::CTRL | Qt::Key_Z, "execute editor 2"}, // Edit > Undo
        {Qt::CTRL | Qt::Key_S, "execute setup 5"},  // File > Save, another add-on
    };
    for (const Case& each : cases) {
        // Cleared for each case, so the count of 1 belongs to this key alone and also catches a
        // shortcut that fires twice.
        TestJournal::clear();
        QTest::keyClick(wrapper, each.keys.key(), each.keys.keyboardModifiers());
        EXPECT_EQ(journalCount(each.runs), 1) << each.runs;
    }
    page->Release();
}

// Covers the extension whose window is created by connecting itself, without anyone opening it.
TEST_F(Host, TheWindowExtensionIsAttachedRestoredAndPlacedInTheContainer)
{
    CompIMPInitialise& component = make();
    IClientServices* services = component.clientServices();
    QWidget* window = nullptr;
    ASSERT_EQ(services->findExtensionWindow(kEditorId, 1, &window), 0);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->parentWidget(), component.ui()->mainWidget());
    EXPECT_EQ(window->pos(), QPoint(0, 0));
    // Asks about visibility relative to the container, since no page has shown the wrapper yet and
    // isVisible would be false.
    EXPECT_TRUE(window->isVisibleTo(component.ui()->mainWidget()));
    const long attach = journalAt("attach editor 1");
    const long restore = journalAt("restoreState editor 1 0");
    // journalAt gives -1 for a missing line. With attach known to be at 0 or later, the next check
    // proves both that restoreState happened and that it came after the attach.
    ASSERT_GE(attach, 0);
    EXPECT_GT(restore, attach);
    // Executed once, at the connection; no other extension ran.
    EXPECT_EQ(journalCount("execute editor 1"), 1);
    EXPECT_EQ(journalCount("execute editor 12"), 0);
    // Extension 2 is the Undo command, which has no window. The pointer still holds window 1 from
    // above, so the null below shows that a failed lookup clears it.
    EXPECT_EQ(services->findExtensionWindow(kEditorId, 2, &window), E_FAIL);
    EXPECT_EQ(window, nullptr);
}

// Follows a dialog through opening, a second opening and closing. The host must hand out the
// existing widget while it lives and forget it once it is deleted.
TEST_F(Host, OpeningAnOpenDialogRaisesItAndClosingDeletesIt)
{
    CompIMPInitialise& component = make();
    IClientServices* services = component.clientServices();
    QWidget* first = nullptr;
    QWidget* second = nullptr;
    ASSERT_EQ(services->openExtensionWindow(kEditorId, 12, &first), 0);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(journalHas("attach editor 12"));
    ASSERT_EQ(services->openExtensionWindow(kEditorId, 12, &second), 0);
    EXPECT_EQ(second, first);
    // A count of 1 after two openings means the second one did not execute the extension again.
    EXPECT_EQ(journalCount("execute editor 12"), 1);

    // A QPointer turns null when its widget is deleted, which the raw pointers cannot show.
    QPointer<QWidget> dialog = first;
    dialog->close();
    // Deferred deletion normally waits for the event loop, which does not run here, so the pending
    // delete events are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(services->findExtensionWindow(kEditorId, 12, &first), E_FAIL);

    // Unknown add-ons and extensions open nothing.
    EXPECT_EQ(services->openExtensionWindow(QUuid::createUuid(), 1, &first), E_FAIL);
    EXPECT_EQ(services->openExtensionWindow(kEditorId, 99, &first), E_FAIL);
    // Before the failing calls this variable held the address of the deleted dialog, so null
    // proves they cleared it.
    EXPECT_EQ(first, nullptr);
}

// Unlike openExtensionWindow, createExtensionWidget leaves the widget without parent and hidden;
// embedWidget then sets parent, position and visibility in one call.
TEST_F(Host, AnExtensionWidgetComesUnplacedAndIsEmbeddedWhereAsked)
{
    CompIMPInitialise& component = make();
    IClientServices* services = component.clientServices();
    const GUID editor = toGuid(kEditorId);
    QWidget* widget = nullptr;
    // Success is any non-negative result here, not only 0.
    ASSERT_GE(services->createExtensionWidget(&editor, 13, &widget, nullptr, false), 0);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->parentWidget(), nullptr);
    EXPECT_FALSE(widget->isVisible());
    EXPECT_TRUE(journalHas("attach editor 13"));

    // Embedding makes the widget a child of this local page, so it is deleted at the end of the
    // test body, before TearDown destroys the component.
    QWidget page;
    const QPoint at(12, 34);
    EXPECT_EQ(services->embedWidget(widget, &page, &at, true), 0);
    EXPECT_EQ(widget->parentWidget(), &page);
    EXPECT_EQ(widget->pos(), at);
    // The page itself is never shown, so only visibility relative to it can be true.
    EXPECT_TRUE(widget->isVisibleTo(&page));

    const GUID unknown = toGuid(QUuid::createUuid());
    QWidget* none = nullptr;
    // An unknown id and a null id both give a negative result and leave the output null.
    EXPECT_LT(services->createExtensionWidget(&unknown, 13, &none, nullptr, false), 0);
    EXPECT_LT(services->createExtensionWidget(nullptr, 13, &none, nullptr, false), 0);
    EXPECT_EQ(none, nullptr);
}

// Takes one page through its whole life: no page, a window of its own, deactivated, inside another
// widget, hidden and shown, released. The wrapper stays the same object throughout; only its
// parent and visibility change.
TEST_F(Host, ThePageShowsTheWrapperAloneOrInAWindowOfThisProcess)
{
    CompIMPInitialise& component = make();
    IClientServices* services = component.clientServices();
    QWidget* container = nullptr;
    EXPECT_EQ(services->hostWidget(&container), E_FAIL) << "no page yet";
    EXPECT_EQ(container, nullptr);

    CompIPropertyPage* page = new CompIPropertyPage();
    EXPECT_EQ(page->VST_SetObjects(&component), 0);
    const Rect rect{0, 0, 1014, 679};
    // A parent handle of 0 makes the wrapper a top-level window of the rectangle's size, and
    // nativeHandle is then its own window id.
    ASSERT_EQ(page->Activate(0, &rect), 0);
    CForeignWindowWrapper* wrapper = component.ui()->wrapper();
    ASSERT_NE(wrapper, nullptr);
    EXPECT_TRUE(wrapper->isVisible());
    EXPECT_TRUE(wrapper->isWindow());
    EXPECT_EQ(wrapper->size(), QSize(1014, 679));
    EXPECT_EQ(wrapper->nativeHandle(), wrapper->winId());
    ASSERT_EQ(services->hostWidget(&container), 0);
    // Add-ons are given the main widget, not the wrapper, which is that widget's parent.
    EXPECT_EQ(container, component.ui()->mainWidget());
    EXPECT_EQ(container->parentWidget(), wrapper);
    EXPECT_EQ(dynamic_cast<CForeignWindowWrapper*>(container->parentWidget()), wrapper);

    EXPECT_EQ(page->Deactivate(), 0);
    EXPECT_FALSE(wrapper->isVisible());
    // Deactivating stored the main window's state.
    EXPECT_EQ(component.ui()->state(0).toByteArray().size(), 92);

    QWidget host;
    host.resize(1100, 800);
    host.show();
    // The handle belongs to a widget of this process, so the wrapper becomes its ordinary Qt child
    // and nativeHandle reports the host's window instead of its own.
    ASSERT_EQ(page->Activate(host.winId(), &rect), 0);
    EXPECT_EQ(wrapper->parentWidget(), &host);
    EXPECT_EQ(wrapper->nativeHandle(), host.winId());
    EXPECT_TRUE(wrapper->isVisible());
    EXPECT_EQ(page->VST_SetEditorPosition(5, 7), 0);
    // As a child, the wrapper is placed relative to the host widget.
    EXPECT_EQ(wrapper->pos(), QPoint(5, 7));
    EXPECT_EQ(page->Show(SW_HIDE), 0);
    EXPECT_FALSE(wrapper->isVisible());
    EXPECT_EQ(page->Show(SW_SHOW), 0);
    EXPECT_TRUE(wrapper->isVisible());

    // Zero means this was the last reference, so the page is gone and hostWidget fails again
    // below.
    EXPECT_EQ(page->Release(), 0u);
    // The wrapper must have left the host by now: a Qt parent deletes its children, and host is
    // destroyed at the end of this test while the component still owns the wrapper.
    EXPECT_EQ(wrapper->parentWidget(), nullptr);
    EXPECT_FALSE(wrapper->isVisible());
    EXPECT_EQ(services->hostWidget(&container), E_FAIL);
}

// Off X11, a handle that is no window of this process is refused, and the wrapper stays hidden
// rather than appearing as a separate window.
TEST_F(Host, AForeignWindowNeedsTheX11Platform)
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        GTEST_SKIP() << "embeds for real under X11";
    CompIMPInitialise& component = make();
    CompIPropertyPage* page = new CompIPropertyPage();
    page->VST_SetObjects(&component);
    EXPECT_EQ(page->Activate(0x7fff1234, nullptr), E_FAIL);
    EXPECT_FALSE(component.ui()->wrapper()->isVisible());
    // After the refused Activate there is nothing to show, so Show fails too.
    EXPECT_EQ(page->Show(SW_SHOW), E_FAIL);
    page->Release();

    // A page that was never given its component refuses to activate, even with handle 0, which
    // needs no foreign window.
    CompIPropertyPage* unbound = new CompIPropertyPage();
    EXPECT_EQ(unbound->Activate(0, nullptr), E_FAIL);
    unbound->Release();
}

// Disconnecting removes the windows and the wrapper but leaves the add-ons loaded, ready for the
// next connection.
TEST_F(Host, DisconnectingAsksEachWindowForItsStateAndKeepsTheAddOns)
{
    CompIMPInitialise& component = make();
    QWidget* dialog = nullptr;
    ASSERT_EQ(component.clientServices()->openExtensionWindow(kSetupId, 7, &dialog), 0);
    // Cleared once everything is open, so each line read below comes from the disconnect or the
    // reconnect.
    TestJournal::clear();

    EXPECT_EQ(component.MPDisconnect(), 0);
    EXPECT_EQ(journalCount("saveState editor 1"), 1);
    EXPECT_EQ(journalCount("saveState setup 7"), 1);
    // The state must be asked for while the window still exists. The count above already proves
    // the saveState line is there, so a -1 cannot pass for an early position.
    EXPECT_LT(journalAt("saveState editor 1"), journalAt("gone editor 1"));
    EXPECT_FALSE(journalHas("released editor"));
    EXPECT_EQ(component.addOnCount(), 2);
    QWidget* window = nullptr;
    EXPECT_EQ(component.clientServices()->findExtensionWindow(kEditorId, 1, &window), E_FAIL);
    EXPECT_EQ(component.ui()->wrapper(), nullptr);

    // Connected again, the same add-ons serve without a second initialise.
    EXPECT_EQ(component.VST_MPConnect(), 0);
    // The journal has not been cleared since before the disconnect, so no initialise line means
    // neither step initialised the add-on again.
    EXPECT_FALSE(journalHas("initialize editor"));
    EXPECT_EQ(component.clientServices()->findExtensionWindow(kEditorId, 1, &window), 0);
    EXPECT_NE(menuOf(component, QStringLiteral("&Edit")), nullptr);
}

// Checks the answers of services that have little or nothing to offer: a wrong title, refreshes,
// manuals that cannot be shown, and a component without memory.
TEST_F(Host, ClientServicesAnswerForWhatTheyHave)
{
    CompIMPInitialise& component = make();
    IClientServices* services = component.clientServices();
    QMenu* menu = nullptr;
    // The menu's title is "&Edit", so the text without its mnemonic mark does not match.
    EXPECT_EQ(services->findHostMenu(QStringLiteral("Edit"), &menu), E_FAIL) << "titles compare exactly";
    EXPECT_EQ(menu, nullptr);
    EXPECT_EQ(services->refresh(true), 0);
    EXPECT_EQ(services->preparePortRefresh(), 0);
    // Only a plain name may name a manual, and there is none here.
    EXPECT_EQ(services->showManual(QStringLiteral("../../etc/passwd")), E_FAIL);
    // This name is plain and passes the rule above, but there is no such manual, so the result is
    // the same.
    EXPECT_EQ(services->showManual(QStringLiteral("VST_TIRN6_TIRN8")), E_FAIL);

    // Without a memory there is nothing to connect.
    CompIMPInitialise bare;
    // createMemAPI was never called on this second component, so connecting fails and there is no
    // persist stream to hand out.
    EXPECT_EQ(bare.VST_MPConnect(), E_FAIL);
    EXPECT_EQ(bare.persistStream(), nullptr);
}

} // namespace
