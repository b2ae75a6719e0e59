// The main editor window's veils, host menus and title on a factory-made
// memory: the sync bar drawn from its percentage, its end and errors, a
// sync stopped short, the instrument's lock over the add-on windows, the
// initial error, menu updates coalesced, the host menus while a library
// is slid in and the stand-alone title.

#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "addons/maineditor/mainEditorAddOn.h"
#include "addons/maineditor/tests/AddOnFixture.h"
#include "core/midi/SyncManager.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QUuid>

#include <functional>

using AddOnTesting::AddOnFixture;

namespace {

class KeyCounter final : public QWidget {
public:
    using QWidget::QWidget;
    int presses = 0;

protected:
    // The event is not passed to QWidget, whose own handler would ignore it and let it travel on
    // to the parent, so a counted key stays accepted here.
    void keyPressEvent(QKeyEvent*) override { ++presses; }
};

// SetUp builds the add-on but no window, because the host kind has to be in place first: each test
// calls setHostKind() and then make(). With kind 0, for example, the initial error is already up
// when make() returns.
class Overlays : public AddOnFixture {
protected:
    void SetUp() override
    {
        AddOnFixture::SetUp();
        addOn = mainEditorAddOn::create();
        addOn->initialize(memory, &host);
    }
    void TearDown() override
    {
        // The window goes first, while the add-on, host, container and memory it was given still
        // exist; the add-on is released before the base fixture is torn down.
        window.reset();
        addOn->Release();
        AddOnFixture::TearDown();
    }
    // A second call constructs the new window before the assignment destroys the old one, so a
    // test that must not have two at once resets the window in between.
    MainEditorIEditorExtensions& make(bool attached = true)
    {
        window = std::make_unique<MainEditorIEditorExtensions>(false, static_cast<mainEditorAddOn*>(addOn), &host,
                                                               &container, nullptr, Qt::WindowFlags());
        if (attached) {
            // EXPECT rather than ASSERT, since a fatal assertion cannot return from a function
            // with a result; a failed attach is reported and the test runs on.
            EXPECT_EQ(window->attach(memory), 0);
        }
        return *window;
    }
    // Reads one pixel on the bar's middle row, with x in the veil's coordinates rather than the
    // bar's. The veil must be up, as the pointer is used unchecked.
    QColor barPixel(int x) const
    {
        return window->syncOverlay()->pixmap().toImage().pixelColor(x,
                                                                    MainEditorIEditorExtensions::kBarRect.center().y());
    }

    // Owned by hand: create() in SetUp is paired with Release() in TearDown.
    IGenericEditorPluginInterface* addOn = nullptr;
    std::unique_ptr<MainEditorIEditorExtensions> window;
};

TEST_F(Overlays, TheSyncBarFillsByItsPercentage)
{
    setHostKind(2);
    make();
    window->waitSync(true);
    ASSERT_NE(window->syncOverlay(), nullptr);
    EXPECT_TRUE(memory->isMenuBarLocked());
    const QRect bar = MainEditorIEditorExtensions::kBarRect;
    ASSERT_EQ(bar.size(), QSize(571, 35));
    const int left = bar.left() + 2;
    // QRect::right() is left + width - 1, so with a width of 571 this is offset 566 of 0 to 570.
    const int right = bar.right() - 4; // inside both outlines
    const QColor empty(0, 0, 0, 128);
    // Alpha 102 is lower than the empty part's 128. Painting the fill over the empty colour with
    // ordinary blending could only raise the alpha, so this value shows that the filled part holds
    // the fill alone.
    const QColor filled(255, 0, 30, 102);

    window->progressSync(0);
    EXPECT_EQ(barPixel(left), empty);
    EXPECT_EQ(barPixel(right), empty);
    window->progressSync(100);
    EXPECT_EQ(barPixel(left), filled);
    EXPECT_EQ(barPixel(right), filled);
    // Going back from 100 to 50 checks that the bar is drawn afresh from the percentage: pixels
    // filled a moment ago must turn empty again.
    window->progressSync(50);
    // Half of 571 is 285.5, so offset 284 must be filled and 286 empty; 285 is left out because
    // its result depends on rounding.
    EXPECT_EQ(barPixel(bar.left() + 284), filled);
    EXPECT_EQ(barPixel(bar.left() + 286), empty);
}

TEST_F(Overlays, CompleteShowsItselfThenTheVeilGoes)
{
    setHostKind(2);
    make();
    window->waitSync(true);
    window->progressSync(40);
    const QImage before = window->syncOverlay()->pixmap().toImage();
    window->completeSync(100);
    EXPECT_NE(window->syncOverlay()->pixmap().toImage(), before);
    EXPECT_EQ(barPixel(MainEditorIEditorExtensions::kBarRect.right() - 4), QColor(255, 0, 30, 102));
    // The veil outlives completeSync() and goes only once the event loop has run, which this macro
    // does while it waits.
    QTRY_VERIFY_WITH_TIMEOUT(window->syncOverlay() == nullptr, 5000);
    EXPECT_FALSE(window->isSyncOverlay());
    EXPECT_FALSE(memory->isMenuBarLocked());

    // Nothing happens to a veil that is not up.
    window->completeSync(100);
    // Late progress must not bring a veil back: only waitSync() puts one up.
    window->progressSync(10);
    EXPECT_EQ(window->syncOverlay(), nullptr);
}

TEST_F(Overlays, AnErrorShowsItselfAndTheVeilGoesLater)
{
    setHostKind(2);
    make();
    // Both errors read "Synchronize Error"; a time-out has its own text.
    QList<QImage> pictures;
    // Each pass waits until its veil is gone, so the next waitSync() starts from none and the
    // three pictures are independent.
    for (Bulk::Error error : {Bulk::ChecksumError, Bulk::BrokenOff, Bulk::TimeOut}) {
        window->waitSync(true);
        window->errorSync(error);
        ASSERT_NE(window->syncOverlay(), nullptr);
        // The bar's background of an error, with its text inside.
        EXPECT_EQ(barPixel(MainEditorIEditorExtensions::kBarRect.left() + 4), QColor(0, 0, 0, 128));
        pictures << window->syncOverlay()->pixmap().toImage();
        // The end of the run that follows the error leaves the error up.
        window->completeSync(99);
        ASSERT_NE(window->syncOverlay(), nullptr);
        EXPECT_EQ(window->syncOverlay()->pixmap().toImage(), pictures.last());
        QTRY_VERIFY_WITH_TIMEOUT(window->syncOverlay() == nullptr, 10000);
        EXPECT_FALSE(memory->isMenuBarLocked());
    }
    EXPECT_EQ(pictures.at(0), pictures.at(1));
    EXPECT_NE(pictures.at(0), pictures.at(2));
}

TEST_F(Overlays, ASyncStoppedShortLeavesNoVeilNoConnectionAndFreeMenus)
{
    setHostKind(2);
    make();
    CSyncManager* manager = memory->autoSyncManager();
    ASSERT_NE(manager, nullptr);
    window->connectSyncManager(manager);
    window->waitSync(true);
    emit manager->syncProgress(40);
    ASSERT_NE(window->syncOverlay(), nullptr);
    // No event loop runs between this emit and the checks, so the abort has to be handled inside
    // the emit itself; a queued connection would fail here.
    emit manager->syncAbort(40);
    EXPECT_EQ(window->syncOverlay(), nullptr);
    EXPECT_FALSE(window->isSyncManagerConnected());
    EXPECT_FALSE(memory->isMenuBarLocked());
}

TEST_F(Overlays, TheInstrumentsLockCoversTheAddOnWindowsUntilBothFlagsGo)
{
    setHostKind(2);
    make();
    container.resize(1014, 679);
    // A child widget counts as visible only when its parents are shown, so the veil's isVisible()
    // check below depends on this.
    container.show();
    auto* disabledBefore = new QAction(window.get());
    disabledBefore->setEnabled(false);
    window->addAction(disabledBefore);
    auto* other = new KeyCounter(&container); // not an add-on window

    window->selfCompare(true);
    window->selfAudition(true);
    // Two flags hold the lock: compare, then compare and audition, and now audition alone. The
    // veil must stay until the last one clears.
    window->selfCompare(false);
    EXPECT_TRUE(window->isLockOverlay());
    ASSERT_NE(window->lockOverlay(), nullptr);
    EXPECT_TRUE(window->lockOverlay()->isVisible());
    EXPECT_EQ(window->lockOverlay()->geometry(), container.rect());
    for (QAction* action : window->actions())
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    QAction* partUp = window->findChild<QAction*>(QStringLiteral("Ctrl+Up"));
    ASSERT_NE(partUp, nullptr);
    // Starting from part 3 rather than 0 means an unchanged part cannot be mistaken for a step
    // that stopped at the lower end.
    window->selectMultiPart(3, false, false);
    QTest::keyClick(window.get(), Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(window->currentPart(), 3) << "the add-on window takes no keys";
    QTest::keyClick(other, Qt::Key_A);
    EXPECT_EQ(other->presses, 1) << "other widgets are not add-on windows";

    window->selfAudition(false);
    EXPECT_FALSE(window->isLockOverlay());
    // Unlike the sync veil, whose pointer becomes null, the lock veil is hidden and its object
    // kept.
    EXPECT_FALSE(window->lockOverlay()->isVisible());
    EXPECT_TRUE(partUp->isEnabled());
    EXPECT_FALSE(disabledBefore->isEnabled()) << "disabled before the veil, disabled after";
    EXPECT_FALSE(memory->isMenuBarLocked());
}

TEST_F(Overlays, TheInitialErrorComesWithoutAudioPortsAndGoesOnAnEmptyMessage)
{
    setHostKind(0);
    make();
    ASSERT_NE(window->initialErrorOverlay(), nullptr) << "no audio port connection";
    EXPECT_TRUE(memory->isMenuBarLocked());
    // An empty message removes the veil at once, whatever the time given; the 5000 plays no part.
    window->initialError(5000, QString());
    EXPECT_EQ(window->initialErrorOverlay(), nullptr);
    EXPECT_FALSE(memory->isMenuBarLocked());

    // Its own timer takes it down too.
    window->initialError(20, QStringLiteral("Port Open Error"));
    // Checked before the event loop turns, so the 20 ms timer cannot have fired yet.
    ASSERT_NE(window->initialErrorOverlay(), nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(window->initialErrorOverlay() == nullptr, 5000);
    EXPECT_FALSE(memory->isMenuBarLocked());
}

TEST_F(Overlays, MenuUpdatesOfOneTurnComeAsOneAndFollowThePredicates)
{
    // Entries that run an extension, as the host marks them; the Store
    // Global entry is a placeholder.
    QMenu edit;
    // Entries are found by position: 0 is Undo, 9 Store Global, 10 Store Mixing and 11 Store
    // Voice. Entry 9 alone gets no data, which marks it as a placeholder.
    for (int k = 0; k < 15; ++k) {
        QAction* entry = edit.addAction(QStringLiteral("entry %1").arg(k));
        if (k != 9)
            entry->setData(QVariantList{QUuid::createUuid(), k + 1});
    }
    host.editMenu = &edit;
    setHostKind(2);
    make();
    // Lets updates left over from building the window run first, so that the count taken next is a
    // steady base.
    QCoreApplication::processEvents();
    const int before = window->menuUpdates();
    // With false the update is only requested: ten calls leave the count as it was, and one update
    // follows when the event loop turns. With true, as used below, the menu is up to date on
    // return.
    for (int k = 0; k < 10; ++k)
        window->updateMenuEnable(false);
    EXPECT_EQ(window->menuUpdates(), before);
    QTRY_COMPARE(window->menuUpdates(), before + 1);
    // One more turn would bring out a second update if the ten requests had not been merged.
    QCoreApplication::processEvents();
    EXPECT_EQ(window->menuUpdates(), before + 1);

    EXPECT_FALSE(edit.actions().at(0)->isEnabled()) << "nothing to undo";
    EXPECT_FALSE(edit.actions().at(9)->isEnabled()) << "Store Global offline";
    EXPECT_TRUE(edit.actions().at(11)->isEnabled()) << "Store Voice offline";
    window->muteAll();
    window->updateMenuEnable(true);
    EXPECT_TRUE(edit.actions().at(0)->isEnabled());
    memory->MAPI_setIndParam(202, 3, 0, 2, memory->MAPI_dirtyAllFlags(nullptr), IMemAPI::ePostNotify);
    QCoreApplication::processEvents();
    window->updateMenuEnable(true);
    EXPECT_TRUE(edit.actions().at(10)->isEnabled()) << "Store Mixing online";
    EXPECT_FALSE(edit.actions().at(9)->isEnabled()) << "a placeholder runs nothing, online too";
}

TEST_F(Overlays, WithTheArpeggioLibrarySlidInEveryFileEditAndBulkItemIsOff)
{
    // Host menus as the stand-alone program lays them out: separators
    // counted, submenus inside.
    QMenu file, edit, bulk;
    // Separators take up positions: with 10 entries they stand at 2 and 6, with 15 also at 10 and
    // 14. The submenu is added after them, so entry 0 stays Undo.
    const auto fill = [](QMenu& menu, int entries) {
        for (int k = 0; k < entries; ++k) {
            if (k % 4 == 2)
                menu.addSeparator();
            else
                menu.addAction(QStringLiteral("entry %1").arg(k));
        }
        menu.addMenu(QStringLiteral("more"))->addAction(QStringLiteral("inner"));
    };
    fill(file, 10);
    fill(edit, 15);
    fill(bulk, 6);
    host.fileMenu = &file;
    host.editMenu = &edit;
    host.bulkMenu = &bulk;
    setHostKind(2);
    make();
    // Offline (the memory is not connected) and no compare.
    ASSERT_FALSE(window->isMixingCompare() || window->isVoiceCompare());
    window->muteAll(); // something to undo
    window->selectMultiPart(2, false, false);
    window->updateMenuEnable(true);
    // Shows that an item was on beforehand; otherwise the all-off check could pass on a menu that
    // had never been enabled.
    ASSERT_TRUE(edit.actions().at(0)->isEnabled()) << "Undo is on without a library";

    window->arpeggioLibrary(0);
    QTRY_VERIFY_WITH_TIMEOUT(window->isLibraryShown(), 5000);
    window->updateMenuEnable(true);
    // A std::function because the lambda calls itself for submenus. A submenu's own entry must be
    // off as well as the items inside it.
    std::function<void(QMenu&)> allOff = [&](QMenu& menu) {
        for (QAction* action : menu.actions()) {
            if (action->isSeparator())
                continue;
            EXPECT_FALSE(action->isEnabled()) << menu.title().toStdString() << ": " << action->text().toStdString();
            if (QMenu* sub = action->menu())
                allOff(*sub);
        }
    };
    allOff(file);
    allOff(edit);
    allOff(bulk);
}

TEST_F(Overlays, TheStandAloneTitleNamesTheFile)
{
    for (int kind : {0, 1, 2}) {
        SCOPED_TRACE(kind);
        setHostKind(kind);
        make();
        window->updateWindowTitle(QStringLiteral("/songs/my song.t8m"));
        // Only kind 1 sets a title. The directory is dropped and the trailing space is part of the
        // text: "/songs/my song.t8m" gives "my song.t8m - TIRN6/TIRN8 Editor ".
        EXPECT_EQ(window->windowTitleSet(),
                  kind == 1 ? QStringLiteral("my song.t8m - TIRN6/TIRN8 Editor ") : QString());
        if (kind == 1) {
            // Without a file the dash goes too, leaving just the program's name.
            window->updateWindowTitle(QString());
            EXPECT_EQ(window->windowTitleSet(), QStringLiteral("TIRN6/TIRN8 Editor "));
        }
        window.reset();
    }
}

} // namespace
