// The context menus: right-clicks (QContextMenuEvent) on widgets that carry
// the filters the panels install, on a real window over a factory-made
// memory; the menu is read from the active popup and closed with Escape.
#include "tests/support/PageHarness.h"

#include "addons/maineditor/CEventFilter.h"
#include "addons/maineditor/ColorHue.h"
#include "addons/maineditor/library/LibraryVoice.h"
#include "addons/maineditor/library/LibraryWave.h"
#include "addons/maineditor/mixer/CMixerPartSelect.h"
#include "addons/maineditor/mixer/MixerPartBar.h"
#include "platform/utilities/CMenuStyle.h"
#include "tests/support/ContextMenuProbe.h"
#include "widgets/CRadioButton.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using PageTesting::PageHarness;

const QString kSelectImage = QStringLiteral(":/img/mixer/hurv_nsw_mixr_select_s.png");

// Records which of the window's commands a menu row reached.
class RecordingWindow : public MainEditorIEditorExtensions {
    Q_OBJECT
public:
    // Every pointer the base takes is null here, so the window has no memory until a test calls
    // attach() on it.
    RecordingWindow()
        : MainEditorIEditorExtensions(false, nullptr, nullptr, nullptr, nullptr, Qt::WindowFlags())
    {
    }
    QStringList calls;
public slots:
    // Each slot appends its own name and does nothing else, so calls lists the commands in the
    // order the rows ran them, repeats included.
    void doUndo() { calls << QStringLiteral("doUndo"); }
    void doRedo() { calls << QStringLiteral("doRedo"); }
    void doGlobalStore() { calls << QStringLiteral("doGlobalStore"); }
    void doMultiStore() { calls << QStringLiteral("doMultiStore"); }
    void mixerMode() { calls << QStringLiteral("mixerMode"); }
    void editMode() { calls << QStringLiteral("editMode"); }
    void doMultiInitialize() { calls << QStringLiteral("doMultiInitialize"); }
};

// Each test calls bringUpOffline() before it touches window. Test widgets are locals parented to a
// window that outlives them, so they unregister from it as they go out of scope, and the filters
// parented to them go at the same time.
class EventFilters : public PageHarness {
protected:
    struct Menu {
        // Stays false, with rows empty, when the right-click brings up no menu.
        bool shown = false;
        // "-" a separator; a greyed row ends in " (off)".
        QStringList rows;
        bool flagDuring = false;
        // Stays -1 when the popup's style is not a CMenuStyle, which no normalised hue can equal.
        int hue = -1;
    };

    // Right-clicks widget at local and reads the menu it brings up.
    Menu rightClick(QWidget* widget, QPoint local = QPoint(2, 2), const std::function<void(QMenu*)>& inMenu = {})
    {
        Menu seen;
        // The lambda runs while the popup is open, the only time its style can be read. The hue is
        // taken before inMenu runs, because a callback may delete the filter behind the menu.
        const TirnTesting::ContextMenuSeen menu = TirnTesting::rightClickMenu(widget, local, [&](QMenu* open) {
            if (auto* style = qobject_cast<CMenuStyle*>(open->style()))
                seen.hue = style->hue;
            if (inMenu)
                inMenu(open);
        });
        // Checked on every right-click, so a filter that lets the event through fails the test
        // even when the rows look right.
        EXPECT_TRUE(menu.accepted);
        seen.shown = menu.shown;
        seen.rows = menu.rows;
        return seen;
    }
    // Takes the list by value because replaceInStrings edits in place. "&Copy (off)" becomes
    // "&Copy", so a test can ask whether a row exists without depending on whether it is enabled.
    static QStringList plain(QStringList rows) { return rows.replaceInStrings(QStringLiteral(" (off)"), QString()); }

    void setVoiceMode(bool on)
    {
        // Voice mode is stored as 0, the reverse of the bool. The write has to settle before
        // updateMode(), and the assertion then confirms that the window took the mode over. A
        // failed ASSERT leaves only this helper; the calling test runs on.
        write(QStringLiteral("00kEditorState/kMode"), on ? 0 : 1);
        settle();
        window->updateMode();
        ASSERT_EQ(window->isVoiceMode(), on);
    }
};

TEST_F(EventFilters, ARightClickOnAPartButtonSelectsThePartFirstThenShowsItsRows)
{
    ASSERT_TRUE(bringUpOffline());
    window->selectMultiCommon(true);
    // Rules out a part selection beforehand, so the kind of 1 found after the click must come from
    // the press.
    ASSERT_NE(window->selectionKind(), 1);
    QWidget panel(window.get());
    auto* button = new CMixerPartSelect(&panel, nullptr, QStringLiteral("5"), kSelectImage, 3, 184);
    bool flagAtClick = false;
    // The handler samples the flag before it selects the part. A true value shows that the filter
    // had raised the flag by the time the button's pressed signal went out, and so before the menu
    // was read.
    QObject::connect(button, &QAbstractButton::pressed, [&] {
        flagAtClick = window->contextMenuClick();
        window->selectMultiPart(4, false, false);
    });
    auto* filter = new CMixerRadioEventFilter(window.get(), &panel);
    button->installEventFilter(filter);
    panel.show();
    const Menu menu = rightClick(button);
    ASSERT_TRUE(menu.shown);
    EXPECT_TRUE(flagAtClick);
    EXPECT_EQ(window->currentPart(), 4);
    EXPECT_EQ(window->selectionKind(), 1);
    for (const char* row :
         {"&Copy", "&Paste", "I&nitialize Current Part Voice...", "&Store Voice...", "&Initialize Current Mixing..."})
        EXPECT_TRUE(plain(menu.rows).contains(QString::fromLatin1(row))) << row;
    EXPECT_FALSE(plain(menu.rows).contains(QStringLiteral("I&nitialize Current Voice...")));
    // Both the window's flag and the filter's open state must be dropped once the menu has closed,
    // or later clicks would still count as menu clicks.
    EXPECT_FALSE(window->contextMenuClick());
    EXPECT_FALSE(filter->isMenuOpen());
}

TEST_F(EventFilters, VoiceModeRenamesTheVoiceRowAndDropsTheMixingRow)
{
    ASSERT_TRUE(bringUpOffline());
    setVoiceMode(true);
    window->selectVoicePart(true);
    QWidget strip(window.get());
    strip.resize(100, 27);
    auto* bar = new CVoiceBarEventFilter(window.get(), &strip);
    bar->setStripFrame(&strip);
    strip.installEventFilter(bar);
    strip.show();
    const QStringList barRows = plain(rightClick(&strip).rows);
    EXPECT_TRUE(barRows.contains(QStringLiteral("I&nitialize Current Voice...")));
    EXPECT_FALSE(barRows.contains(QStringLiteral("I&nitialize Current Part Voice...")));
    EXPECT_FALSE(barRows.contains(QStringLiteral("&Initialize Current Mixing...")));
    // The window's own filter serves areas without one.
    const QStringList otherRows = plain(rightClick(window.get()).rows);
    // The two checks for missing rows would also pass on an empty list, so the menu must first be
    // shown to have rows.
    EXPECT_FALSE(otherRows.isEmpty());
    EXPECT_FALSE(otherRows.contains(QStringLiteral("&Initialize Current Mixing...")));
    EXPECT_FALSE(otherRows.contains(QStringLiteral("&Copy")));
}

TEST_F(EventFilters, MultiCommonTreeRadioMenuReadsUndoRedoStoresAndScreens)
{
    ASSERT_TRUE(bringUpOffline());
    window->selectMultiCommon(true);
    QWidget tree(window.get());
    auto* radio = new CRadioButton(&tree);
    // The right-click lands at (2, 2), so the button needs a size that contains that point.
    radio->resize(20, 20);
    auto* filter = new CTreeRadioEventFilter(window.get(), &tree);
    radio->installEventFilter(filter);
    tree.show();
    const Menu menu = rightClick(radio);
    ASSERT_TRUE(menu.shown);
    // Compares the whole list, so order and separators count as well as labels; plain() leaves the
    // "-" entries alone.
    EXPECT_EQ(plain(menu.rows),
              (QStringList{"&Undo", "&Redo", "-", "Store Global", "Store Mixing", "-", "&Mixer", "&Edit"}));
    EXPECT_FALSE(window->contextMenuClick());
}

TEST_F(EventFilters, EditPagesNeverCopyAndGreyedDrumKeyRows)
{
    ASSERT_TRUE(bringUpOffline());
    QWidget page(window.get());
    page.resize(50, 50);
    auto* edit = new CEditEventFilter(window.get(), &page);
    page.installEventFilter(edit);
    page.show();
    // One filter serves both passes, so the rows must follow the selection at the time of the
    // click. Kind 0 selects the common part and expects no "&Store Voice..."; kind 1 selects a
    // part and expects it.
    for (int kind : {0, 1}) {
        if (kind == 0)
            window->selectMultiCommon(true);
        else
            window->selectMultiPart(2, true, false);
        const QStringList rows = plain(rightClick(&page).rows);
        EXPECT_FALSE(rows.isEmpty());
        for (const char* never : {"&Copy", "&Paste", "&Initialize Current Mixing..."})
            EXPECT_FALSE(rows.contains(QString::fromLatin1(never))) << never;
        EXPECT_EQ(rows.contains(QStringLiteral("&Store Voice...")), kind == 1);
    }

    QWidget keyboard(window.get());
    keyboard.resize(50, 50);
    auto* keys = new CKeyboardEventFilter(window.get(), &keyboard);
    keyboard.installEventFilter(keys);
    keyboard.show();
    const Menu menu = rightClick(&keyboard);
    // Uses the raw rows, because the " (off)" endings are what is being tested.
    EXPECT_EQ(menu.rows, (QStringList{"Initialize key (off)", "Initialize key(with Wave) (off)"}));
}

TEST_F(EventFilters, TheLibraryMenuEndsByHostMode)
{
    ASSERT_TRUE(bringUpOffline());
    for (int host : {1, 2}) {
        // Set before the library and its filter are built. Both are local to the loop body, so
        // each host mode gets a fresh pair.
        connection.hostMode = host;
        LibraryVoice library(window.get(), window.get());
        library.resize(200, 200);
        auto* filter = new CVoiceLibraryEventFilter(memory, &library, &library);
        library.installEventFilter(filter);
        library.show();
        const QStringList rows = plain(rightClick(&library).rows);
        ASSERT_FALSE(rows.isEmpty()) << host;
        if (host == 1) {
            EXPECT_EQ(filter->rowCount(), MenuTables::kLibraryStandAloneRows);
            EXPECT_EQ(rows.last(), QStringLiteral("Clear All &Favorites"));
        } else {
            // In host mode 2 the last two entries must be a separator and the preset row; mid(size
            // - 2) cuts out just those.
            EXPECT_EQ(rows.mid(rows.size() - 2), (QStringList{"-", "&Save VST Preset"}));
        }
    }
    connection.hostMode = 2;
    LibraryWave wave(window.get(), window.get());
    wave.resize(200, 200);
    auto* filter = new CWaveARPLibraryEventFilter(memory, &wave, &wave);
    wave.installEventFilter(filter);
    wave.show();
    // Host mode is still 2, yet this menu must end at "&Bank" with no preset row.
    EXPECT_EQ(plain(rightClick(&wave).rows), (QStringList{"All &Open", "All C&lose", "-", "C&ategory", "&Bank"}));
}

TEST_F(EventFilters, ARowRunsItsSlotOnlyWhileItsTestHolds)
{
    ASSERT_TRUE(bringUpOffline());
    RecordingWindow recording;
    ASSERT_EQ(recording.attach(memory), 0);
    recording.show();
    settle();
    QWidget area(&recording);
    area.resize(50, 50);
    auto* filter = new CMixerOtherEventFilter(&recording, &area);
    area.installEventFilter(filter);
    area.show();
    QStringList enabled;
    QStringList disabled;
    // Greyed rows are triggered too, on purpose: any command they reached would turn up in calls
    // as an extra entry.
    rightClick(&area, QPoint(2, 2), [&](QMenu* menu) {
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            (action->isEnabled() ? enabled : disabled) << action->text();
            action->trigger();
        }
    });
    ASSERT_FALSE(enabled.isEmpty());
    // Every enabled row reached its slot, in order; no greyed one did.
    const QHash<QString, QString> slotOf = {
        {"&Undo", "doUndo"},
        {"&Redo", "doRedo"},
        {"Store Global", "doGlobalStore"},
        {"Store Mixing", "doMultiStore"},
        {"&Mixer", "mixerMode"},
        {"&Edit", "editMode"},
        {"&Initialize Current Mixing...", "doMultiInitialize"},
    };
    // Built from the enabled rows alone: "&Undo" and "&Mixer" would give doUndo, mixerMode. A
    // label not in the table yields an empty string, which no slot records, so an unknown enabled
    // row fails the comparison.
    QStringList expected;
    for (const QString& row : enabled)
        expected << slotOf.value(row);
    EXPECT_EQ(recording.calls, expected);
    // Without at least one greyed row, the test would say nothing about rows whose test fails.
    EXPECT_FALSE(disabled.isEmpty());
    delete filter;
}

TEST_F(EventFilters, ASecondRightClickDuringAMenuOpensNothingAndADeletedFilterIsNotTouched)
{
    ASSERT_TRUE(bringUpOffline());
    QWidget area(window.get());
    area.resize(50, 50);
    auto* filter = new CMixerOtherEventFilter(window.get(), &area);
    area.installEventFilter(filter);
    area.show();
    // -1 means the callback never ran, 0 that another popup or none was active after the second
    // click, and 1 that the first menu was still the active one.
    int nested = -1;
    rightClick(&area, QPoint(2, 2), [&](QMenu* menu) {
        EXPECT_TRUE(filter->isMenuOpen());
        QContextMenuEvent again(QContextMenuEvent::Mouse, QPoint(3, 3), area.mapToGlobal(QPoint(3, 3)));
        // sendEvent delivers synchronously, so the accepted state and the active popup can be
        // checked on the next lines, while the first menu is still open.
        QCoreApplication::sendEvent(&area, &again);
        EXPECT_TRUE(again.isAccepted());
        nested = QApplication::activePopupWidget() == menu ? 1 : 0;
        // Raised again just before the filter is deleted, so the final check shows that the flag
        // is lowered even when the filter does not outlive its menu.
        window->setContextMenuClick(true);
        // The filter goes while its menu runs.
        delete filter;
    });
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_FALSE(window->contextMenuClick());
}

TEST_F(EventFilters, RowsAreRecognisedByLabel)
{
    ASSERT_TRUE(bringUpOffline());
    CMainEditorEventFilter main(window.get(), nullptr);
    EXPECT_TRUE(main.rowIs(6, 6));
    EXPECT_FALSE(main.rowIs(6, 7));
    EXPECT_FALSE(main.rowIs(0, 15));
    connection.hostMode = 1;
    CLibraryEventFilter library(memory, nullptr, nullptr);
    EXPECT_TRUE(library.rowIs(11, 11));
    EXPECT_FALSE(library.rowIs(11, 13));
    CEventFilter* none = &main;
    // With an empty table even an index compared with itself must not match, so rowIs has to check
    // the range before it reads a label.
    none->setRows(nullptr, 0);
    EXPECT_FALSE(none->rowIs(0, 0));
}

TEST_F(EventFilters, TheNextMenuAfterAHueChangePaintsInTheNewHue)
{
    ASSERT_TRUE(bringUpOffline());
    QWidget panel(window.get());
    panel.resize(50, 50);
    auto* filter = new CMixerOtherEventFilter(window.get(), &panel);
    panel.installEventFilter(filter);
    panel.show();
    // Hues wrap into 0 to 359: -30 + 360 gives 330, and the later 725 - 2 * 360 gives 5. The
    // change must reach both the panel's filter and the window's own.
    applyColorConversionHue(window.get(), -30);
    EXPECT_EQ(filter->colorConversionHue(), 330);
    EXPECT_EQ(window->otherFilter()->colorConversionHue(), 330);
    EXPECT_EQ(rightClick(&panel).hue, 330);
    // Starts from the panel instead of the window, and the panel's filter must still pick up the
    // hue for its next menu.
    applyColorConversionHue(&panel, 725);
    EXPECT_EQ(rightClick(&panel).hue, 5);
    // Reached by name from add-ons that do not link the filters.
    EXPECT_TRUE(QMetaObject::invokeMethod(filter, "setColorConversionHue", Q_ARG(int, 40)));
    EXPECT_EQ(filter->colorConversionHue(), 40);
}

} // namespace

#include "EventFilterTest.moc"
