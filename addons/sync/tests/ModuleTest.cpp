// The real sync module loaded by the generic editor beside the main editor
// add-on: its menu entries, and a dialog opened through the client services
// standing over the main editor window.

#include "core/memory/N4VIMemAPI.h"
#include "genericeditor/CForeignWindowWrapper.h"
#include "genericeditor/CompIMPInitialise.h"
#include "genericeditor/CompIPropertyPage.h"
#include "platform/memapi/IClientServices.h"
#include "tests/support/FakeHostConnection.h"
#include "tests/support/SettingsSandbox.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QWheelEvent>

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

// Deletes the application after the last test, while main is still running, instead of leaving it
// to the end of the process. gtest owns the environment object.
class ApplicationEnd final : public ::testing::Environment {
public:
    void TearDown() override { delete QApplication::instance(); }
};
// Registered by a static initialiser, so it is in place before the tests are started.
const auto* const s_application = ::testing::AddGlobalTestEnvironment(new ApplicationEnd);

// {E3D8C25A-D22E-4F31-BC92-EB36645B1D80}
const QUuid kSyncAddOn(0xE3D8C25A, 0xD22E, 0x4F31, 0xBC, 0x92, 0xEB, 0x36, 0x64, 0x5B, 0x1D, 0x80);

// Counts the events that reach the object it is installed on, and lets them pass. An event
// swallowed earlier on its way is not counted, which is how the tests see that a dialog blocks the
// window behind it.
class KeyCounter final : public QObject {
public:
    int presses = 0;
    // Mouse presses and wheel turns.
    int mice = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            ++presses;
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Wheel)
            ++mice;
        // False hands the event on, so the watched widget behaves as usual.
        return false;
    }
};

// Fixture that builds the component with both modules, connects it and opens its property page, as
// a host would. wrapper is the top window with the menu bar, and the container inside it holds the
// main editor.
class Module : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (QApplication::instance() == nullptr) {
            // Static, because QApplication keeps referring to argc and argv for as long as it
            // lives.
            static int argc = 1;
            static char name[] = "sync_module_tests";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
    }
    void SetUp() override
    {
        // The list belongs to the class and not to one component. It is set before the component
        // is made, and TearDown puts the default back so that other tests do not inherit it.
        CompIMPInitialise::setAddOnModules(
            {QStringLiteral("vst_tirn6_tirn8_mainEditor_addon"), QStringLiteral("vst_tirn6_tirn8_sync_addon")});
        component = std::make_unique<CompIMPInitialise>();
        ASSERT_EQ(component->createMemAPI(), 0);
        memory = dynamic_cast<N4VIMemAPI*>(component->memAPI());
        ASSERT_NE(memory, nullptr);
        connection.hostMode = 1;
        memory->setHostConnection(&connection);
        ASSERT_EQ(component->VST_MPConnect(), 0);
        page = new CompIPropertyPage();
        page->VST_SetObjects(component.get());
        ASSERT_EQ(page->Activate(0, nullptr), 0);
        wrapper = component->ui()->wrapper();
        QApplication::setActiveWindow(wrapper);
    }
    void TearDown() override
    {
        // TearDown also runs when an ASSERT ended SetUp early, hence the null checks. The page
        // goes before the component it was given.
        if (page != nullptr)
            page->Release();
        // The connection is detached while memory is still valid; the pointer dangles after the
        // reset below.
        if (memory != nullptr)
            memory->setHostConnection(nullptr);
        component.reset();
        CompIMPInitialise::setAddOnModules(CompIMPInitialise::defaultAddOnModules());
    }
    // The window's class lives in a loaded module, so it is looked up by its class name. Looks at
    // direct children alone and gives null if none fits.
    QWidget* mainEditorWindow() const
    {
        for (QObject* child : component->ui()->mainWidget()->children()) {
            if (child->inherits("MainEditorIEditorExtensions"))
                return qobject_cast<QWidget*>(child);
        }
        return nullptr;
    }

    // Declared first, so it is there before the other members and is destroyed after them.
    SettingsSandbox settings;
    FakeHostConnection connection;
    std::unique_ptr<CompIMPInitialise> component;
    N4VIMemAPI* memory = nullptr;
    CompIPropertyPage* page = nullptr;
    QWidget* wrapper = nullptr;
};

} // namespace

TEST_F(Module, TheDialogsStandOverTheEditorWhileShown)
{
    ASSERT_EQ(component->addOnCount(), 2);
    QWidget* editor = mainEditorWindow();
    ASSERT_NE(editor, nullptr);
    KeyCounter counter;
    editor->installEventFilter(&counter);

    QWidget* opened = nullptr;
    // Success is 0 and the window comes back through the last argument. Extension 3 is the setup
    // dialog, 6 below the data sync dialog.
    ASSERT_EQ(memory->MAPI_cs()->openExtensionWindow(kSyncAddOn, 3, &opened), 0);
    QPointer<QWidget> dialog = opened;
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(dialog->inherits("Setup"));
    EXPECT_TRUE(dialog->isVisible());
    // The dialog is a sibling of the main widget and not its child, so it can stand over it.
    EXPECT_EQ(dialog->parentWidget(), component->ui()->mainWidget()->parentWidget());
    EXPECT_TRUE(memory->isMenuBarLocked());
    // The key is sent straight to the editor. That it still does not arrive shows that it is held
    // back, and not merely that the focus is elsewhere.
    QTest::keyClick(editor, Qt::Key_A);
    EXPECT_EQ(counter.presses, 0);

    // The next dialog of the add-on takes the place of the first.
    QWidget* next = nullptr;
    ASSERT_EQ(memory->MAPI_cs()->openExtensionWindow(kSyncAddOn, 6, &next), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->inherits("BulkDialog"));
    // The lock has to outlast the change of dialogs: the end of the first must not undo what the
    // second needs.
    EXPECT_TRUE(memory->isMenuBarLocked());

    next->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(memory->isMenuBarLocked());
    // The same key as before now arrives, so the count of 0 above was due to the dialog.
    QTest::keyClick(editor, Qt::Key_A);
    EXPECT_EQ(counter.presses, 1);
}

// A dialog stands centred on the main window's container, below the menu
// bar; while it is shown nothing of the window behind it takes a click.
TEST_F(Module, ADialogStandsCentredOnTheContainerAndTheWindowBehindTakesNoClick)
{
    QWidget* editor = mainEditorWindow();
    ASSERT_NE(editor, nullptr);
    QWidget* container = component->ui()->mainWidget();
    wrapper->show();
    // Positions on the screen and visibility can be relied on once the window is really exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wrapper));
    auto* arpeggio = editor->findChild<QAbstractButton*>(QStringLiteral("btnArpSw"));
    ASSERT_NE(arpeggio, nullptr);

    for (int extension : {3, 7}) {
        SCOPED_TRACE(extension);
        QWidget* opened = nullptr;
        ASSERT_EQ(memory->MAPI_cs()->openExtensionWindow(kSyncAddOn, extension, &opened), 0);
        QPointer<QWidget> dialog = opened;
        ASSERT_FALSE(dialog.isNull());
        // Both rectangles are in screen coordinates, since the dialog is not a child of the
        // container and their own coordinates do not compare.
        const QRect area(container->mapToGlobal(QPoint(0, 0)), container->size());
        const QRect shown(dialog->mapToGlobal(QPoint(0, 0)), dialog->size());
        // One pixel of play, because an odd difference in size cannot be halved: 399 spare pixels
        // split into 199 and 200.
        EXPECT_LE(std::abs(shown.center().x() - area.center().x()), 1) << "centred across the container";
        EXPECT_LE(std::abs(shown.center().y() - area.center().y()), 1) << "centred down the container";
        EXPECT_GE(shown.top(), area.top()) << "below the menu bar";

        // The keyboard panel's arpeggio switch, behind the dialog.
        ASSERT_TRUE(arpeggio->isVisible());
        const bool before = arpeggio->isChecked();
        KeyCounter presses;
        arpeggio->installEventFilter(&presses);
        QTest::mouseClick(arpeggio, Qt::LeftButton);
        // One notch of a mouse wheel, which is 120 in Qt's units.
        QWheelEvent wheel(QPointF(2, 2), arpeggio->mapToGlobal(QPointF(2, 2)), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(arpeggio, &wheel);
        EXPECT_EQ(arpeggio->isChecked(), before) << "the click behind the dialog did nothing";
        // The state alone would not show a press that arrived without switching anything, so the
        // events are counted as well.
        EXPECT_EQ(presses.mice, 0);

        dialog->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(dialog.isNull());
        QTest::mouseClick(arpeggio, Qt::LeftButton);
        EXPECT_EQ(presses.mice, 1) << "with the dialog gone the switch takes clicks again";
        arpeggio->removeEventFilter(&presses);
        // Puts the switch back for the next turn. It is compared first, as a click that had not
        // changed it would need no second one.
        if (arpeggio->isChecked() != before)
            QTest::mouseClick(arpeggio, Qt::LeftButton);
    }
}

// The entries offered enabled all do something: Hardware Utility only
// online, no Store placeholder, and no Manual where none ships.
TEST_F(Module, OnlyEntriesThatDoSomethingAreEnabled)
{
    QWidget* editor = mainEditorWindow();
    ASSERT_NE(editor, nullptr);
    // Finds an entry by the exact titles, ampersands included, and gives null if there is none.
    // The return type is spelled out because the two returns would otherwise have different types.
    const auto entry = [&](const QString& menuTitle, const QString& text) -> QAction* {
        for (QAction* menu : static_cast<QMainWindow*>(wrapper)->menuBar()->actions())
            if (menu->menu() != nullptr && menu->text() == menuTitle)
                for (QAction* action : menu->menu()->actions())
                    if (action->text() == text)
                        return action;
        return nullptr;
    };
    // Writes the online parameter as the dialog tests do, then has the editor refresh its menus.
    // The method is called by name because the class lives in the loaded module; on the same
    // thread it has finished when the call returns.
    const auto setOnline = [&](int state) {
        memory->MAPI_setIndParam(202, 3, 0, state, memory->MAPI_dirtyAllFlags(nullptr), IMemAPI::ePostNotify);
        QCoreApplication::processEvents();
        QMetaObject::invokeMethod(editor, "updateMenuEnable", Q_ARG(bool, true));
    };
    QAction* utility = entry(QStringLiteral("&File"), QStringLiteral("&Hardware Utility..."));
    ASSERT_NE(utility, nullptr);
    setOnline(0);
    EXPECT_FALSE(utility->isEnabled()) << "offline the dialog would close at once";
    // 2 counts as online here, just as 1 does in the dialog tests.
    setOnline(2);
    EXPECT_TRUE(utility->isEnabled());
    // Checked while online, so being offline cannot be the reason that these entries are disabled.
    for (const char* store : {"Store Global", "Store Mixing", "Store Voice"}) {
        QAction* placeholder = entry(QStringLiteral("&Edit"), QString::fromLatin1(store));
        ASSERT_NE(placeholder, nullptr) << store;
        EXPECT_FALSE(placeholder->isEnabled()) << store << " runs nothing";
    }
    setOnline(0);

    // No manual ships beside the component: no Manual entry, no F1.
    EXPECT_EQ(entry(QStringLiteral("&Help"), QStringLiteral("&Manual")), nullptr);
    // Looks through all actions below the window, since a shortcut could work without an entry in
    // the Help menu.
    for (QAction* action : wrapper->findChildren<QAction*>())
        EXPECT_NE(action->shortcut(), QKeySequence(Qt::Key_F1)) << action->text().toStdString();
}
