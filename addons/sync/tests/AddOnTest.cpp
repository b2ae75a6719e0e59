// The sync add-on's object and its extension-window wrapper on a
// factory-made memory: the descriptors by host mode, one dialog at a time,
// the kept selections, the modal state over the main editor window and the
// hue walk.

#include "addons/sync/ColorHue.h"
#include "addons/sync/InitMixing.h"
#include "addons/sync/SyncInitAddOn.h"
#include "addons/sync/SyncInitIEditorExtensions.h"
#include "addons/sync/tests/SyncFixture.h"
#include "core/memory/N4VQObject.h"
#include "widgets/CBgFrame.h"
#include "widgets/CExpress.h"

#include <QAction>
#include <QKeySequence>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <optional>

using SyncTesting::SyncFixture;

namespace {

// Written out as numbers rather than taken from AddOns, so that the tests pin the values
// themselves.
constexpr std::int32_t kFail = static_cast<std::int32_t>(0x80004005u);
constexpr std::int32_t kNotImplemented = static_cast<std::int32_t>(0x80004001u);

// Counts the key presses that reach the object it watches.
class KeyCounter final : public QObject {
public:
    int presses = 0;

protected:
    // Returning false lets the key go on to its receiver. The dialog's filters run before this
    // one, so a key they consume is not counted.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            ++presses;
        return false;
    }
};

// Stands for the library list and the event filter object, which live in
// a library this module does not link: reached by class name.
class HueByName : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Each call is recorded, so comparing the whole list checks the number of calls as well as the
    // value.
    Q_INVOKABLE void setColorConversionHue(int hue) { hues.push_back(hue); }
    std::vector<int> hues;
};
// Its own Q_OBJECT gives the class its own name in the meta-object; without it the name would be
// that of HueByName.
class CLibraryList final : public HueByName {
    Q_OBJECT
public:
    using HueByName::HueByName;
};
class CEventFilter final : public HueByName {
    Q_OBJECT
public:
    using HueByName::HueByName;
};

// The add-on is held by a plain pointer because its destructor is private: it is given up with
// Release, not deleted.
class AddOn : public SyncFixture {
protected:
    void SetUp() override
    {
        // The base goes first, as the add-on is initialised with the fixture's memory and host.
        SyncFixture::SetUp();
        addOn = static_cast<SyncInitAddOn*>(SyncInitAddOn::create());
        ASSERT_EQ(addOn->initialize(memory, &host), 0);
    }
    void TearDown() override
    {
        // The dialogs go with the outer window; the add-on after them.
        outer.reset();
        // Dialogs with an owner call keepSelection while they are destroyed, so the add-on has to
        // outlive the outer window.
        addOn->Release();
        SyncFixture::TearDown();
    }
    // Executes, attaches and shows extension id as the generic editor does.
    QWidget* open(std::uint32_t id)
    {
        // 1 is neither success nor kFail, so a call that forgets to write its result is noticed.
        // The other tests start from such a value too.
        std::int32_t result = 1;
        QWidget* window = addOn->executeExtension(id, &result);
        EXPECT_EQ(result, window != nullptr ? 0 : kFail);
        if (window == nullptr)
            return nullptr;
        std::int32_t queried = 1;
        IEditorExtensions* face = addOn->queryEditorExtensions(window, &queried);
        EXPECT_EQ(queried, 0);
        EXPECT_NE(face, nullptr);
        // Attaching comes before showing because showEvent locks the menu and suspends the notes
        // only when the window has its memory.
        if (face != nullptr)
            face->attach(memory);
        window->show();
        return window;
    }
    // Closing only schedules the deletion, and no event loop runs here to carry it out. The null
    // receiver covers the pending deletions of all objects.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    SyncInitAddOn* addOn = nullptr;
};

// An empty optional means that the descriptor's pointer must be null, which differs from pointing
// to an empty text.
struct DescriptorCase {
    std::uint32_t id;
    int hostMode; // 2: no connection
    std::optional<QString> menuPath;
    std::optional<QKeySequence> shortcut;
    std::int16_t group;
    std::int16_t order;
    std::uint16_t flags;
};

} // namespace

TEST_F(AddOn, DescriptorsFollowTheTableAndTheHostMode)
{
    const QString none;
    // Flags 0x0003 are the default bit 0x0001 with the separator bit 0x0002. Id 5 appears once for
    // each host mode and has a menu only in mode 0. The rows without a menu expect 2200 for group
    // and order, also for id 5, whose table row says 100 and 800.
    const DescriptorCase cases[] = {
        {1, 1, QStringLiteral("&Edit[/]&Initialize Current Mixing..."), QKeySequence(QStringLiteral("Ctrl+Delete")),
         200, 500, 0x0003},
        {2, 1, QStringLiteral("&Edit[/]I&nitialize Current Part Voice..."), QKeySequence(QStringLiteral("Delete")), 200,
         600, 0x0001},
        {3, 1, QStringLiteral("&File[/]Set&up..."), std::nullopt, 100, 600, 0x0003},
        {4, 1, QStringLiteral("&File[/]&Hardware Utility..."), std::nullopt, 100, 700, 0x0001},
        {5, 0, QStringLiteral("&File[/]&VSTi Setup..."), std::nullopt, 100, 800, 0x0001},
        {5, 1, std::nullopt, std::nullopt, 2200, 2200, 0x0001},
        {5, 2, std::nullopt, std::nullopt, 2200, 2200, 0x0001},
        {6, 0, QStringLiteral("&Bulk[/]&Data Sync..."), QKeySequence(QStringLiteral("Ctrl+D")), 300, 100, 0x0003},
        {7, 0, std::nullopt, std::nullopt, 2200, 2200, 0x0001},
        {7, 2, std::nullopt, std::nullopt, 2200, 2200, 0x0001},
    };
    for (const DescriptorCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << ", host mode " << c.hostMode);
        connection.hostMode = c.hostMode;
        memory->setHostConnection(c.hostMode == 2 ? nullptr : &connection);
        // Confirms that the memory reports the wanted mode, so a later mismatch points to the
        // descriptor and not to the set-up.
        ASSERT_EQ(memory->hostKind(), c.hostMode);
        std::int32_t result = 1;
        ExtensionDescriptor* descriptor = addOn->getExtensionDescriptor(c.id, &result);
        ASSERT_NE(descriptor, nullptr);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(descriptor->addOnId, kSyncInitAddOnId);
        ASSERT_NE(descriptor->caption, nullptr);
        EXPECT_EQ(*descriptor->caption, QStringLiteral("SyncInit"));
        // Presence is compared before content, so a missing menu path fails the test instead of
        // being dereferenced.
        EXPECT_EQ(descriptor->menuPath != nullptr, c.menuPath.has_value());
        if (descriptor->menuPath != nullptr && c.menuPath)
            EXPECT_EQ(*descriptor->menuPath, *c.menuPath);
        EXPECT_EQ(descriptor->shortcut != nullptr, c.shortcut.has_value());
        if (descriptor->shortcut != nullptr && c.shortcut)
            EXPECT_EQ(*descriptor->shortcut, *c.shortcut);
        EXPECT_EQ(descriptor->menuGroup, c.group);
        EXPECT_EQ(descriptor->menuOrder, c.order);
        EXPECT_EQ(descriptor->flags, c.flags);
        EXPECT_EQ(descriptor->hostValueA, 100);
        EXPECT_EQ(descriptor->hostFlag, 1);
        EXPECT_EQ(addOn->freeExtensionDescriptor(descriptor), 0);
    }
    // 0 and 8 lie just outside the valid range of 1 to 7. The result starts as success here, so
    // the failure must really be written.
    for (std::uint32_t id : {0u, 8u}) {
        std::int32_t result = 0;
        EXPECT_EQ(addOn->getExtensionDescriptor(id, &result), nullptr);
        EXPECT_EQ(result, kFail);
        result = 0;
        EXPECT_EQ(addOn->describeExtension(id, &result), nullptr);
        EXPECT_EQ(result, kFail);
    }
    std::int32_t result = 1;
    EXPECT_EQ(addOn->getExtensionCount(&result), 7);
    EXPECT_EQ(result, 0);
    // The result pointer is optional, and the count comes back without it.
    EXPECT_EQ(addOn->getExtensionCount(nullptr), 7);
    EXPECT_EQ(addOn->freeExtensionDescriptor(nullptr), kFail);
}

TEST_F(AddOn, AnotherMemoryGivesTheVstiSetupNoMenuEntry)
{
    // Leaves the add-on without a memory to ask, so host mode 0 on the connection below cannot
    // bring the menu entry back.
    addOn->initialize(nullptr, &host);
    connection.hostMode = 0;
    ExtensionDescriptor* descriptor = addOn->getExtensionDescriptor(SyncInitAddOn::kSetupVSTi, nullptr);
    ASSERT_NE(descriptor, nullptr);
    EXPECT_EQ(descriptor->menuPath, nullptr);
    EXPECT_EQ(descriptor->menuGroup, 2200);
    addOn->freeExtensionDescriptor(descriptor);
}

TEST_F(AddOn, OneDialogAtATime)
{
    showEditor();
    QPointer<QWidget> mixing = open(SyncInitAddOn::kInitMixing);
    ASSERT_FALSE(mixing.isNull());
    EXPECT_TRUE(mixing->isVisible());
    EXPECT_TRUE(mixing->inherits("InitMixing"));
    // The outer window is the parent of the host's widget, as hostParentWidget returns it.
    EXPECT_EQ(mixing->parentWidget(), outer.get());
    EXPECT_EQ(mixing->size(), QSize(1014, 655));
    EXPECT_FALSE(mixing->isWindow());

    QPointer<QWidget> part = open(SyncInitAddOn::kInitPart);
    ASSERT_FALSE(part.isNull());
    EXPECT_TRUE(part->inherits("InitPart"));
    // The first dialog was closed when the second was made, but its object goes only here.
    settle();
    EXPECT_TRUE(mixing.isNull()) << "the earlier dialog is closed and deleted";
    EXPECT_EQ(addOn->lastWindow(), part.data());

    for (std::uint32_t id : {0u, 8u}) {
        std::int32_t result = 0;
        // The open dialog is closed before the switch finds no case for the id.
        EXPECT_EQ(addOn->executeExtension(id, &result), nullptr);
        EXPECT_EQ(result, kFail);
        settle();
        EXPECT_TRUE(part.isNull()) << "a refused id closes the open dialog too";
    }
}

TEST_F(AddOn, TheLastSelectionIsKeptUntilTheNextInitialize)
{
    // The user's choice: GM, master and part 5 alone.
    QPointer<QWidget> first = open(SyncInitAddOn::kInitMixing);
    ASSERT_FALSE(first.isNull());
    auto* mixing = dynamic_cast<InitMixing*>(first.data());
    // Starts from an empty choice, so that the parts expected to be off below do not depend on the
    // dialog's defaults.
    mixing->clearClicked();
    mixing->lstTemplate->setValue(1);
    mixing->btnMaster->setChecked(true);
    mixing->btnsPart->setOn(true, 4);
    // Closing alone does not store the choice. The deletion in settle runs the wrapper's
    // destructor, which passes it to the add-on.
    first->close();
    settle();
    ASSERT_TRUE(first.isNull());

    QWidget* second = open(SyncInitAddOn::kInitMixing);
    ASSERT_NE(second, nullptr);
    InitMixingSelection shown;
    // saveSelection also serves to read what the dialog shows, here into a local copy that leaves
    // the add-on's own untouched.
    dynamic_cast<InitMixing*>(second)->saveSelection(shown);
    EXPECT_EQ(shown.templateIndex, 1);
    EXPECT_TRUE(shown.master);
    EXPECT_TRUE(shown.parts[4]);
    EXPECT_FALSE(shown.parts[0]);
    EXPECT_FALSE(shown.audioInput);
    // The destructor stores the selection again, so the add-on does hold one when initialize is
    // called next.
    delete second;

    addOn->initialize(memory, &host);
    QWidget* third = open(SyncInitAddOn::kInitMixing);
    ASSERT_NE(third, nullptr);
    dynamic_cast<InitMixing*>(third)->saveSelection(shown);
    // A fresh add-on keeps nothing: Normal, and the kept part 5 is gone.
    EXPECT_EQ(shown.templateIndex, 0);
    EXPECT_FALSE(shown.parts[4]);
}

TEST_F(AddOn, AShownDialogTakesKeysActionsAndMenuFromTheEditor)
{
    showEditor();
    KeyCounter counter;
    editor->installEventFilter(&counter);
    const QList<QAction*> actions = editor->actions();
    ASSERT_GE(actions.size(), 2);
    // An action that is already off must not be noted by the dialog, or leaving would switch it
    // on.
    actions[0]->setEnabled(false);
    QSignalSpy noteOff(memory->MAPI_qself(), SIGNAL(noteAllOff()));
    QSignalSpy compare(memory->MAPI_qself(), SIGNAL(cancelCompare()));
    QSignalSpy library(memory->MAPI_qself(), SIGNAL(cancelLibrary()));

    // Shows that the counter does see the editor's keys before any dialog is open, so the
    // unchanged count below means something.
    QTest::keyClick(editor, Qt::Key_A);
    EXPECT_EQ(counter.presses, 1);

    QPointer<QWidget> dialog = open(SyncInitAddOn::kSetup);
    ASSERT_FALSE(dialog.isNull());
    QTest::keyClick(editor, Qt::Key_A);
    EXPECT_EQ(counter.presses, 1) << "the dialog consumes the editor's keys";
    for (QAction* action : actions)
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    EXPECT_TRUE(memory->isMenuBarLocked());
    // noteAllOff is the visible sign that the note monitor was suspended.
    EXPECT_EQ(noteOff.count(), 1);
    EXPECT_EQ(compare.count(), 1);
    EXPECT_EQ(library.count(), 1);

    dialog->hide();
    settle();
    EXPECT_TRUE(dialog.isNull()) << "hiding closes the dialog, which deletes itself";
    QTest::keyClick(editor, Qt::Key_A);
    // One press from before the dialog and one from after it; the press in between never arrived.
    EXPECT_EQ(counter.presses, 2);
    EXPECT_FALSE(actions[0]->isEnabled()) << "disabled before the dialog, so it stays so";
    // Starts at 1 because action 0 was disabled by the test itself.
    for (qsizetype i = 1; i < actions.size(); ++i)
        EXPECT_TRUE(actions[i]->isEnabled()) << actions[i]->objectName().toStdString();
    EXPECT_FALSE(memory->isMenuBarLocked());

    // The note monitor came back: suspending it again announces it again.
    open(SyncInitAddOn::kUtility);
    EXPECT_EQ(noteOff.count(), 2);
}

TEST_F(AddOn, ADialogDeletedWhileShownGivesTheEditorBack)
{
    showEditor();
    const QList<QAction*> actions = editor->actions();
    QWidget* dialog = open(SyncInitAddOn::kBulk);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(memory->isMenuBarLocked());
    // An action of the editor that goes while the dialog is shown.
    delete actions.last();
    // Deleted without being closed first, so the wrapper's destructor has to undo the modal state.
    // Its list holds guarded pointers, which lets it pass over the action that has just gone.
    delete dialog;
    EXPECT_FALSE(memory->isMenuBarLocked());
    // Stops one short: the last pointer in this copy belongs to the deleted action and must not be
    // followed.
    for (qsizetype i = 0; i + 1 < actions.size(); ++i)
        EXPECT_TRUE(actions[i]->isEnabled());
    KeyCounter counter;
    // Installed after the dialog is gone, so a counted press shows that no filter of the dialog is
    // left on the editor.
    editor->installEventFilter(&counter);
    QTest::keyClick(editor, Qt::Key_A);
    EXPECT_EQ(counter.presses, 1);
}

TEST_F(AddOn, WithoutAHostWidgetOnlyTheCancelsRun)
{
    // With no host widget the dialog gets no parent, and showEvent skips the block that suspends
    // notes, filters windows and locks the menu. The two cancel signals are sent outside that
    // block.
    host.widget = nullptr;
    QSignalSpy compare(memory->MAPI_qself(), SIGNAL(cancelCompare()));
    QSignalSpy noteOff(memory->MAPI_qself(), SIGNAL(noteAllOff()));
    std::unique_ptr<QWidget> dialog(addOn->executeExtension(SyncInitAddOn::kUtility, nullptr));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parentWidget(), nullptr);
    // The unique_ptr owns this parentless dialog, so closing must not delete it a second time.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    addOn->queryEditorExtensions(dialog.get(), nullptr)->attach(memory);
    dialog->show();
    EXPECT_EQ(compare.count(), 1);
    EXPECT_EQ(noteOff.count(), 0);
    EXPECT_FALSE(memory->isMenuBarLocked());
}

TEST_F(AddOn, TheWindowFaceAnswersAsAWindowOfNoAddOn)
{
    QWidget* window = open(SyncInitAddOn::kSync);
    ASSERT_NE(window, nullptr);
    IEditorExtensions* face = addOn->queryEditorExtensions(window, nullptr);
    ASSERT_NE(face, nullptr);
    // Begins as another add-on, so the null written by getAddOn can be told from a value left
    // alone.
    IGenericEditorPluginInterface* owner = editorAddOn;
    EXPECT_EQ(face->getAddOn(&owner), kFail);
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(face->getAddOn(nullptr), kFail);
    EXPECT_EQ(face->saveState(nullptr), 0);
    EXPECT_EQ(face->restoreState(nullptr), 0);
    EXPECT_EQ(face->reserved(), kNotImplemented);

    QWidget plain;
    std::int32_t result = 1;
    // A widget without the extension face is an ordinary answer: null, but with a success result.
    EXPECT_EQ(addOn->queryEditorExtensions(&plain, &result), nullptr);
    EXPECT_EQ(result, 0);
}

TEST_F(AddOn, TheHueReachesEveryKindByItsOwnOperation)
{
    QWidget root;
    auto* frame = new CBgFrame(&root);
    // A plain widget in between, so the walk has to go deeper than the root's direct children to
    // find the text and the library.
    auto* nested = new QWidget(frame);
    auto* text = new CExpress(nested);
    auto* library = new CLibraryList(nested);
    auto* filter = new CEventFilter(&root);
    // Has the same invokable method as the two above but another class name, so it must be left
    // out.
    auto* other = new HueByName(&root);

    // Hues are brought into the circle of 360: -30 becomes 330, and 725 below loses two full turns
    // and becomes 5.
    applyColorHue(&root, -30);
    EXPECT_EQ(frame->colorConversionHue(), 330);
    EXPECT_EQ(text->colorConversionHue(), 330);
    EXPECT_EQ(library->hues, std::vector<int>{330});
    EXPECT_EQ(filter->hues, std::vector<int>{330});
    EXPECT_TRUE(other->hues.empty()) << "only the kinds that paint with the hue";

    applyColorHue(&root, 725);
    EXPECT_EQ(frame->colorConversionHue(), 5);
}

TEST_F(AddOn, AttachGivesTheDialogTheEditorsHue)
{
    // The hue is stored before the dialog exists, so the dialog can get it only by reading the
    // parameter in attach.
    ASSERT_EQ(memory->MAPI_setIndParam(SyncWindows::kEditorStateBlock, SyncWindows::kColorHueParam, 0, 120,
                                       memory->MAPI_dirtyAllFlags(nullptr), IMemAPI::ePostNotify),
              0);
    QWidget* window = addOn->executeExtension(SyncInitAddOn::kSetup, nullptr);
    ASSERT_NE(window, nullptr);
    // Added before attach, because the hue is applied to the widgets that are in the dialog at
    // that moment.
    auto* frame = new CBgFrame(window);
    addOn->queryEditorExtensions(window, nullptr)->attach(memory);
    EXPECT_EQ(frame->colorConversionHue(), 120);
    // Equal limits mean that the size is fixed, as attach does with the size the dialog has by
    // then.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_TRUE(window->acceptDrops());
}

#include "AddOnTest.moc"
