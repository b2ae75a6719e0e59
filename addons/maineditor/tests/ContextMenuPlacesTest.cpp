// The context menus where a musician meets them: a real main window over a
// factory-made memory, with its own mixers, trees, pages, keyboard panel
// and the library windows it opens itself. Each right-click goes to the
// widget the window holds, as the platform sends it; the rows expected are
// the menus the editor is meant to show for the area and the state.
#include "tests/support/PageHarness.h"

#include "addons/maineditor/CEventFilter.h"
#include "addons/maineditor/ModeSync.h"
#include "addons/maineditor/element/ElementOscillatorPitch.h"
#include "addons/maineditor/keyboard/Keyboard.h"
#include "addons/maineditor/library/LibraryArpeggio.h"
#include "addons/maineditor/library/LibraryVoice.h"
#include "addons/maineditor/library/LibraryWave.h"
#include "addons/maineditor/mixer/CMixerPartSelect.h"
#include "addons/maineditor/mixer/MixerADpNETBar.h"
#include "addons/maineditor/mixer/MixerADpNETPanel.h"
#include "addons/maineditor/mixer/MixerPartBar.h"
#include "addons/maineditor/mixer/MixerPartPanel.h"
#include "addons/maineditor/mixer/MixerVoicePanel.h"
#include "addons/maineditor/partcommon/PartCommonArpeggiator.h"
#include "addons/maineditor/partcommon/PartCommonGeneral.h"
#include "addons/maineditor/tree/TreeAndInfo.h"
#include "addons/maineditor/tree/TreeMultiCommon.h"
#include "addons/maineditor/tree/TreePart.h"
#include "platform/utilities/CMenuStyle.h"
#include "tests/support/ContextMenuProbe.h"
#include "widgets/CDial.h"
#include "widgets/CExpress.h"
#include "widgets/CKeyboard.h"
#include "widgets/CNameEditor.h"
#include "widgets/COnOffButton.h"
#include "widgets/CRadioButton.h"
#include "widgets/CVPopup.h"

#include <QAction>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTest>

#include <functional>

namespace {

using PageTesting::PageHarness;
using Area = MainEditorIEditorExtensions::Area;

// The menus, row for row; "-" is a separator.
// Editor pages and tree frames with a part selected, in multi mode.
const QStringList kEditPart = {"&Undo",
                               "&Redo",
                               "-",
                               "I&nitialize Current Part Voice...",
                               "-",
                               "Store Global",
                               "Store Mixing",
                               "&Store Voice...",
                               "-",
                               "&Mixer",
                               "&Edit"};
// The same in voice mode.
const QStringList kEditVoice = {
    "&Undo", "&Redo",  "-",    "I&nitialize Current Voice...", "-", "Store Global", "Store Mixing", "&Store Voice...",
    "-",     "&Mixer", "&Edit"};
// Nothing part-bound: the edit, item and tree menus with Multi Common
// selected, and the panels' menu in voice mode.
const QStringList kNoPart = {"&Undo", "&Redo", "-", "Store Global", "Store Mixing", "-", "&Mixer", "&Edit"};
// The panels' menu in multi mode; a strip's menu with Multi Common selected.
const QStringList kMixing = {
    "&Undo", "&Redo",  "-",    "&Initialize Current Mixing...", "-", "Store Global", "Store Mixing",
    "-",     "&Mixer", "&Edit"};
// Item buttons and copyable buttons with a part selected.
const QStringList kItemPart = {
    "&Undo", "&Redo",        "&Copy",        "&Paste",          "-", "I&nitialize Current Part Voice...",
    "-",     "Store Global", "Store Mixing", "&Store Voice...", "-", "&Mixer",
    "&Edit"};
// Item, copyable and strip menus in voice mode with the voice part.
const QStringList kItemVoice = {
    "&Undo",        "&Redo",           "&Copy", "&Paste", "-",    "I&nitialize Current Voice...", "-", "Store Global",
    "Store Mixing", "&Store Voice...", "-",     "&Mixer", "&Edit"};
// A part strip or its select button with a part selected, multi mode.
const QStringList kStripPart = {"&Undo",
                                "&Redo",
                                "&Copy",
                                "&Paste",
                                "-",
                                "&Initialize Current Mixing...",
                                "I&nitialize Current Part Voice...",
                                "-",
                                "Store Global",
                                "Store Mixing",
                                "&Store Voice...",
                                "-",
                                "&Mixer",
                                "&Edit"};
// Shown for the keys of a drum voice in place of the mixing menu that the same keyboard gives for
// a normal voice.
const QStringList kDrumKeys = {"Initialize key", "Initialize key(with Wave)"};
// The stand-alone list below with a separator and the preset row added at its end.
const QStringList kVoiceLibraryDaw = {"All &Open", "All C&lose",      "-", "C&ategory", "&Bank", "-",
                                      "&Copy",     "&Paste",          "-", "&Rename",   "-",     "Clear All &Favorites",
                                      "-",         "&Save VST Preset"};
const QStringList kVoiceLibraryStandAlone = {"All &Open", "All C&lose", "-",     "C&ategory",
                                             "&Bank",     "-",          "&Copy", "&Paste",
                                             "-",         "&Rename",    "-",     "Clear All &Favorites"};
// Has no copy, paste, rename or favourites rows, and is expected in both kinds of host.
const QStringList kWaveArpLibrary = {"All &Open", "All C&lose", "-", "C&ategory", "&Bank"};

// The clipboard format expected after copying the Arpeggiator page from its tree entry.
const char* const kArpeggiatorPageType = "application/x-corvel-vst_tirn6_tirn8-part-common-arpeggiator";

// The rows as one line of text, for comparing and printing.
std::string text(const QStringList& rows)
{
    // Joined into one string, a failed comparison prints both menus in full, so a missing or
    // misplaced row can be read off directly.
    return rows.join(QStringLiteral(" | ")).toStdString();
}

QStringList plain(QStringList rows)
{
    // Greyed rows are reported with a trailing mark, so "&Paste (off)" becomes "&Paste". The
    // argument is a copy, which leaves the caller's rows with their marks for checks on the greyed
    // state.
    return rows.replaceInStrings(QStringLiteral(" (off)"), QString());
}

// The shown row with this label, or null.
QAction* rowOf(QMenu* menu, const QString& label)
{
    // The label is compared with the action's own text, so it includes the ampersand but not the
    // "(off)" mark, which is found only in the reported rows.
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && action->text() == label)
            return action;
    return nullptr;
}

// Chooses a row as the musician does: it becomes the active row and Return
// takes it; the menu closes.
void choose(QMenu* menu, const char* label)
{
    QAction* action = rowOf(menu, QString::fromLatin1(label));
    ASSERT_NE(action, nullptr) << label;
    // A greyed row is reported as a failure at this point, before the key press.
    ASSERT_TRUE(action->isEnabled()) << label;
    // Return acts on the active row, so the row has to be made active first.
    menu->setActiveAction(action);
    QTest::keyClick(menu, Qt::Key_Return);
}

// The harness brings up the window and memory; this class adds the steps that lead to a state and
// the right-click that reads a menu. Helpers that change the window settle it and then assert the
// new state, so a test does not click in a window that is still on its way.
class ContextMenuPlaces : public PageHarness {
protected:
    // What one right-click brought up. The rows keep their "(off)" marks, and the hue stays -1 if
    // no menu opened or its style is not a CMenuStyle.
    struct Seen {
        bool shown = false;
        QStringList rows;
        int hue = -1;
    };

    // A right-click at local (the centre when not given) on widget; inMenu
    // runs while the menu is open.
    Seen rightClick(QWidget* widget, QPoint local = QPoint(-1, -1), const std::function<void(QMenu*)>& inMenu = {})
    {
        Seen seen;
        if (widget == nullptr) {
            ADD_FAILURE() << "no widget";
            return seen;
        }
        // The point (-1, -1) is the sign for "not given", so it cannot be used as a real position.
        if (local == QPoint(-1, -1))
            local = widget->rect().center();
        const TirnTesting::ContextMenuSeen menu = TirnTesting::rightClickMenu(widget, local, [&](QMenu* open) {
            // The hue is read while the menu is open, since the menu is at hand only inside this
            // callback. It comes before inMenu, which may choose a row and close the menu.
            if (auto* style = qobject_cast<CMenuStyle*>(open->style()))
                seen.hue = style->hue;
            if (inMenu)
                inMenu(open);
        });
        EXPECT_TRUE(menu.accepted) << widget->objectName().toStdString();
        seen.shown = menu.shown;
        seen.rows = menu.rows;
        // A chosen row may have started something, so the window is settled before the caller
        // looks at it.
        settle();
        return seen;
    }

    TreePart* partTree() const { return window->treeAndInfo()->partTree(); }
    TreeMultiCommon* multiCommonTree() const { return window->treeAndInfo()->multiCommonTree(); }

    void editScreen(bool on)
    {
        // The assertion below ends only this helper. A caller that must not go on has to look at
        // HasFatalFailure, as the loop over the states does.
        window->screenShift(on, MainEditorIEditorExtensions::PageArea);
        settle();
        ASSERT_EQ(window->isEditScreen(), on);
    }

    void selectPart(int part)
    {
        // The part tab is brought forward before the part is chosen, because a test may have left
        // the input-part tab open.
        window->selectPartTab(true);
        window->selectMultiPart(part, true, false);
        settle();
        // The kinds used in these tests are 0 for Multi Common, 1 for a part and 2 for the input
        // part.
        ASSERT_EQ(window->selectionKind(), 1);
        ASSERT_EQ(window->currentPart(), part);
    }

    void setVoiceMode(bool on)
    {
        // Voice mode is stored as 0 and multi mode as 1. The window is settled once so that the
        // write has arrived before updateMode, and once more for what updateMode itself sets off.
        ASSERT_TRUE(write(QStringLiteral("00kEditorState/kMode"), on ? 0 : 1));
        settle();
        window->updateMode();
        settle();
        ASSERT_EQ(window->isVoiceMode(), on);
    }

    // The part's voice becomes a drum voice (type 1) or a normal one, as a
    // voice change ends.
    void setVoiceType(int part, int type)
    {
        // The type is written before the voice change is announced, so whoever reacts to the
        // announcement already finds the new type. Both writes name the same part.
        memory->MAPI_setIndParam(48, 2, static_cast<std::int16_t>(part), type, memory->MAPI_dirtyAllFlags(nullptr),
                                 IMemAPI::ePostNotify);
        ASSERT_TRUE(write(QStringLiteral("FEkEditorState/kVoiceChange"), 0, part));
        settle();
    }

    // A control of a page that the musician turns: its first visible dial,
    // or its first visible popup.
    static QWidget* controlOf(QWidget* page)
    {
        if (page == nullptr)
            return nullptr;
        // Dials are tried before popups. Visibility is judged relative to the page, so controls
        // hidden inside it are passed over even if the page itself is not on the screen.
        for (CDial* dial : page->findChildren<CDial*>())
            if (dial->isVisibleTo(page))
                return dial;
        for (CVPopup* popup : page->findChildren<CVPopup*>())
            if (popup->isVisibleTo(page))
                return popup;
        return nullptr;
    }

    // Opens a library as its command does (0 voice, 1 arpeggio, 2 wave) and
    // waits for the slide.
    LibraryProgram* openLibrary(int kind)
    {
        if (kind == 0)
            window->voiceLibrary();
        else if (kind == 1)
            window->arpeggioLibrary(0);
        else
            window->waveLibrary(0);
        // Null comes back if the slide has not ended within five seconds, and also if the open
        // window is not a LibraryProgram, so callers assert the result.
        if (!QTest::qWaitFor([&] { return !window->isSliding(); }, 5000))
            return nullptr;
        settle();
        return qobject_cast<LibraryProgram*>(window->openLibrary());
    }

    void closeLibrary()
    {
        // The pointer has to be taken before the cancel, after which the window no longer reports
        // an open library. It turns null when the widget is destroyed, and that is what the wait
        // looks for.
        QPointer<QWidget> library = window->openLibrary();
        window->cancelLibrary();
        EXPECT_TRUE(QTest::qWaitFor([&] { return library.isNull(); }, 5000));
        settle();
    }

    QPoint keyCentre(int note) const
    {
        QRect upper, lower;
        window->keyboard()->keyboardInstrument->getKeyRectangles(note, upper, lower);
        // The lower rectangle is preferred, and the upper one serves for a key that has no valid
        // lower one.
        return (lower.isValid() ? lower : upper).center();
    }

    // Each library the window opens: its own menu on the list and on the
    // title, from the filter the window made for it.
    void checkLibraryMenus(const QStringList& voiceRows)
    {
        // A part is selected first so that the libraries have a part to work on. The caller passes
        // only the voice rows, because the menus of the other two do not depend on the host.
        selectPart(1);
        for (int kind : {0, 1, 2}) {
            SCOPED_TRACE(kind);
            LibraryProgram* library = openLibrary(kind);
            ASSERT_NE(library, nullptr);
            ASSERT_NE(window->libraryFilter(), nullptr);
            // The window must own the filter. Counting the filters later looks at direct children
            // of the window only and depends on this.
            EXPECT_EQ(window->libraryFilter()->parent(), window.get());
            const QStringList expected = kind != 0 ? kWaveArpLibrary : voiceRows;
            // The list, and the title: a picture the window draws itself.
            const std::pair<QWidget*, QPoint> places[] = {
                {library->currentList(), library->currentList()->rect().center()},
                {library, library->titleLabel()->geometry().center()},
            };
            for (const auto& [where, at] : places) {
                const Seen seen = rightClick(where, at);
                ASSERT_TRUE(seen.shown);
                EXPECT_EQ(text(plain(seen.rows)), text(expected)) << where->objectName().toStdString();
            }
            // Closed before the next kind is opened, so the next round finds a filter made for its
            // own library and not one left from this round.
            closeLibrary();
            EXPECT_EQ(window->openLibrary(), nullptr);
        }
    }

    void openAndCloseRepeatedly(int kind);

    int libraryFiltersInWindow() const
    {
        // Only direct children are counted, which is where the window keeps the filters it makes.
        return static_cast<int>(window->findChildren<CLibraryEventFilter*>(Qt::FindDirectChildrenOnly).size());
    }
};

// One area of the window in one state: where the right-click goes and the
// menu it must bring up; then what the click must have made current.
struct Place {
    const char* area;
    // A function and not a pointer, because the page or button may come into being only through
    // the click of an earlier place.
    std::function<QWidget*()> widget;
    QStringList rows;
    // May be left empty when the click is not expected to change what is current.
    std::function<bool()> after = {};
    // The point in the widget; its centre when not given.
    std::function<QPoint()> at = {};
};

// The state is entered once and its places are then clicked in order without a reset, so a
// selection made by one place is still there for the next. Reordering the places can change the
// menus they meet.
struct State {
    const char* name;
    std::function<void()> enter;
    std::vector<Place> places;
};

TEST_F(ContextMenuPlaces, EveryAreaOfTheWindowShowsTheMenuOfItsPlaceForTheState)
{
    connection.hostMode = 2;
    ASSERT_TRUE(bringUpOffline());
    Keyboard* keys = window->keyboard();
    ASSERT_NE(keys, nullptr);
    // Evaluated at the click, since right-clicks on tree entries and element tabs change the
    // current page between places.
    const auto page = [&] { return static_cast<QWidget*>(window->currentPage()); };
    const auto byName = [](QWidget* root, const char* name) {
        // A name that is not found gives null, which the loop below reports as a failure of that
        // place.
        return root->findChild<QFrame*>(QString::fromLatin1(name));
    };

    std::vector<State> states = {
        {"part 3, multi mode",
         [&] {
             // The states run one after another in the same window, so each one sets the mode,
             // screen or selection it depends on and does not count on the state before it.
             setVoiceMode(false);
             editScreen(true);
             selectPart(3);
             // The group is chosen before its General entry, so that the General page is current
             // when the first page places are clicked.
             partTree()->selectNormalPartCommon->click();
             partTree()->selectPartCommonGeneral->click();
             settle();
         },
         {
             {"top panel", [&] { return static_cast<QWidget*>(window->modeSync()); }, kMixing},
             {"editor frame", [&] { return static_cast<QWidget*>(window->editorFrame()); }, kMixing},
             {"tree and info frame", [&] { return static_cast<QWidget*>(window->treeAndInfo()); }, kEditPart},
             {"part tree frame", [&] { return static_cast<QWidget*>(partTree()); }, kEditPart},
             {"General page background", page, kEditPart,
              [&] { return qobject_cast<PartCommonGeneral*>(window->currentPage()) != nullptr; }},
             {"General page control", [&] { return controlOf(page()); }, kEditPart},
             {"part tree entry", [&] { return static_cast<QWidget*>(partTree()->selectPartCommonArpeggiator); },
              kItemPart, [&] { return qobject_cast<PartCommonArpeggiator*>(window->currentPage()) != nullptr; }},
             {"arpeggio SF button",
              [&] {
                  // The button exists on the Arpeggiator page, which is current only because the
                  // place before this one right-clicked its tree entry. On another page the result
                  // is null and the place fails.
                  auto* arp = qobject_cast<PartCommonArpeggiator*>(window->currentPage());
                  return arp != nullptr ? static_cast<QWidget*>(arp->btnArp2) : nullptr;
              },
              kItemPart},
             {"element tab", [&] { return static_cast<QWidget*>(partTree()->selectElementOscillatorPitch); }, kItemPart,
              [&] { return qobject_cast<ElementOscillatorPitch*>(window->currentPage()) != nullptr; }},
             {"Osc/Pitch page control", [&] { return controlOf(page()); }, kEditPart},
             {"part strip 5", [&] { return static_cast<QWidget*>(window->mixerPartS()->strip(5)); }, kStripPart,
              [&] { return window->currentPart() == 5; }},
             {"part 6 select button", [&] { return static_cast<QWidget*>(window->mixerPartS()->partButton(6)); },
              kStripPart, [&] { return window->currentPart() == 6 && !window->contextMenuClick(); }},
             {"keyboard knob", [&] { return static_cast<QWidget*>(keys->dialCutoff); }, kMixing},
             {"keyboard panel", [&] { return static_cast<QWidget*>(keys); }, kMixing},
             {"keys of a normal voice", [&] { return static_cast<QWidget*>(keys->keyboardInstrument); }, kMixing},
             {"Multi Common strip",
              [&] { return static_cast<QWidget*>(byName(window->mixerPartS(), "frameMultiCommon")); }, kMixing,
              [&] { return window->selectionKind() == 0; }},
         }},
        {"Multi Common, multi mode",
         [&] {
             editScreen(true);
             // Selecting a part first makes the step to Multi Common a real change of selection,
             // whatever the state before left behind.
             selectPart(1);
             window->selectMultiCommon(true);
             settle();
         },
         {
             {"Multi Common tree entry",
              [&] {
                  return static_cast<QWidget*>(multiCommonTree()->findChild<CRadioButton*>("selectMultiCommonEffect"));
              },
              kNoPart, [&] { return window->selectionKind() == 0; }},
             {"Multi Common tree frame", [&] { return static_cast<QWidget*>(multiCommonTree()); }, kNoPart},
             {"Multi Common page control", [&] { return controlOf(page()); }, kNoPart},
             {"tree and info frame", [&] { return static_cast<QWidget*>(window->treeAndInfo()); }, kNoPart},
             {"top panel", [&] { return static_cast<QWidget*>(window->modeSync()); }, kMixing},
             {"keyboard knob", [&] { return static_cast<QWidget*>(keys->dialCutoff); }, kMixing},
             {"Multi Common select button",
              [&] { return static_cast<QWidget*>(window->mixerPartS()->multiCommonButton()); }, kMixing},
             {"part 2 select button", [&] { return static_cast<QWidget*>(window->mixerPartS()->partButton(2)); },
              kStripPart, [&] { return window->currentPart() == 2 && window->selectionKind() == 1; }},
         }},
        {"voice mode",
         [&] {
             setVoiceMode(true);
             editScreen(true);
             // Starting from Multi Common lets the first place prove something: its click on the
             // voice button has to bring the selection back to kind 1.
             window->selectMultiCommon(true);
             settle();
         },
         {
             {"voice select button", [&] { return static_cast<QWidget*>(window->mixerVoiceS()->voiceButton()); },
              kItemVoice, [&] { return window->selectionKind() == 1; }},
             {"voice strip", [&] { return static_cast<QWidget*>(byName(window->mixerVoiceS(), "frameVoicePart")); },
              kItemVoice},
             {"part tree entry", [&] { return static_cast<QWidget*>(partTree()->selectPartCommonGeneral); },
              kItemVoice},
             {"General page control", [&] { return controlOf(page()); }, kEditVoice},
             {"part tree frame", [&] { return static_cast<QWidget*>(partTree()); }, kEditVoice},
             {"keyboard knob", [&] { return static_cast<QWidget*>(keys->dialCutoff); }, kNoPart},
             {"top panel", [&] { return static_cast<QWidget*>(window->modeSync()); }, kNoPart},
             {"Multi Common strip",
              [&] { return static_cast<QWidget*>(byName(window->mixerVoiceS(), "frameMultiCommon")); }, kNoPart,
              [&] { return window->selectionKind() == 0; }},
         }},
        {"part 2 on a drum voice",
         [&] {
             // The mode goes back to multi and the part is selected before its type changes,
             // because the keyboard follows the voice of the current part.
             setVoiceMode(false);
             selectPart(2);
             setVoiceType(2, 1);
             ASSERT_TRUE(keys->isDrumVoice());
         },
         {
             {"drum keys", [&] { return static_cast<QWidget*>(keys->keyboardInstrument); }, kDrumKeys},
             {"keyboard knob", [&] { return static_cast<QWidget*>(keys->dialCutoff); }, kMixing},
         }},
        {"input-part tab, Multi Common",
         [&] {
             // Part 2 gets its normal voice back, which the state before had turned into a drum
             // voice.
             setVoiceType(2, 0);
             editScreen(true);
             window->selectADpNETTab(true);
             window->selectMultiCommon(true);
             settle();
             // Tab 2 is the input-part tab. The library states that follow have to bring the part
             // tab back themselves.
             ASSERT_EQ(window->activeTab(), 2);
         },
         {
             {"input strip", [&] { return static_cast<QWidget*>(window->mixerInputS()->strip()); }, kMixing,
              [&] { return window->selectionKind() == 2; }},
             {"input-part tree entry",
              [&] {
                  return static_cast<QWidget*>(
                      window->treeAndInfo()->inputPartTree()->findChild<COnOffButton*>("selectADpNET"));
              },
              kNoPart},
             {"input Multi Common button",
              [&] { return static_cast<QWidget*>(window->mixerInputS()->multiCommonButton()); }, kMixing,
              [&] { return window->selectionKind() == 0; }},
             {"input-part button", [&] { return static_cast<QWidget*>(window->mixerInputS()->inputPartButton(0)); },
              kMixing, [&] { return window->selectionKind() == 2; }},
         }},
    };
    // The library windows the window opens, each on its list and on its
    // title (a picture the window draws itself).
    const struct {
        const char* name;
        int kind;
        QStringList rows;
    } libraries[] = {
        {"voice library", 0, kVoiceLibraryDaw},
        {"arpeggio library", 1, kWaveArpLibrary},
        {"wave library", 2, kWaveArpLibrary},
    };
    for (const auto& entry : libraries) {
        // Copied into a variable of its own because the lambdas below capture it by value and run
        // only after this loop has ended.
        const int kind = entry.kind;
        states.push_back(State{entry.name,
                               [this, kind] {
                                   // Nothing closes the library at the end of a state, so the one
                                   // from the previous library state is still open here. For the
                                   // voice library, the first of the three, there is none.
                                   if (window->openLibrary() != nullptr)
                                       closeLibrary();
                                   window->selectPartTab(true);
                                   selectPart(1);
                                   ASSERT_NE(openLibrary(kind), nullptr);
                               },
                               {
                                   {"library list",
                                    [this] {
                                        auto* library = qobject_cast<LibraryProgram*>(window->openLibrary());
                                        return library != nullptr ? static_cast<QWidget*>(library->currentList())
                                                                  : nullptr;
                                    },
                                    entry.rows},
                                   {"library title",
                                    [this] { return window->openLibrary(); },
                                    entry.rows,
                                    {},
                                    [this] {
                                        // Called only after the widget of this place was found to
                                        // be there, so the library is open at this point.
                                        auto* library = qobject_cast<LibraryProgram*>(window->openLibrary());
                                        return library->titleLabel()->geometry().center();
                                    }},
                               }});
    }

    for (const State& state : states) {
        SCOPED_TRACE(state.name);
        state.enter();
        // A failed assertion inside enter leaves only that lambda. Without this check the places
        // would be clicked in a state that was not reached.
        if (HasFatalFailure())
            return;
        for (const Place& place : state.places) {
            SCOPED_TRACE(place.area);
            QWidget* widget = place.widget();
            ASSERT_NE(widget, nullptr);
            // A place with a point of its own uses it. The keyboard is clicked on note 38, one of
            // the drum keys, because its menu depends on the key under the pointer. Any other
            // widget is clicked in its centre.
            const QPoint at = place.at                             ? place.at()
                              : widget == keys->keyboardInstrument ? keyCentre(38)
                                                                   : widget->rect().center();
            const Seen seen = rightClick(widget, at);
            ASSERT_TRUE(seen.shown);
            // The marks for greyed rows are removed, so labels and order are compared and not
            // whether a row can be chosen. That is the business of the tests further down.
            EXPECT_EQ(text(plain(seen.rows)), text(place.rows));
            if (place.after) {
                EXPECT_TRUE(place.after());
            }
        }
    }
}

TEST_F(ContextMenuPlaces, InADawTheLibraryWindowsTheWindowOpensShowTheirOwnMenuOnListAndTitle)
{
    // The host kind is set before the window comes up. Kind 2 leads to the longer voice library
    // menu.
    connection.hostMode = 2;
    ASSERT_TRUE(bringUpOffline());
    checkLibraryMenus(kVoiceLibraryDaw);
}

TEST_F(ContextMenuPlaces, InTheStandAloneHostTheVoiceLibraryMenuEndsWithTheFavourites)
{
    // Kind 1 is the stand-alone host, where the voice library has no row for saving a preset.
    connection.hostMode = 1;
    ASSERT_TRUE(bringUpOffline());
    checkLibraryMenus(kVoiceLibraryStandAlone);
}

TEST_F(ContextMenuPlaces, TheScreenRowsFollowTheScreenAndMixerSlidesToTheMixer)
{
    ASSERT_TRUE(bringUpOffline());
    selectPart(0);
    editScreen(true);
    QWidget* control = controlOf(window->currentPage());
    ASSERT_NE(control, nullptr);
    // The row is chosen from inside the callback while the menu is open. The reported rows are
    // then checked for the state before the choice: Edit greyed because its screen is the current
    // one.
    const Seen onEdit = rightClick(control, control->rect().center(), [&](QMenu* menu) { choose(menu, "&Mixer"); });
    EXPECT_TRUE(onEdit.rows.contains(QStringLiteral("&Mixer")));
    EXPECT_TRUE(onEdit.rows.contains(QStringLiteral("&Edit (off)")));
    // The change of screen is a slide, so the screen is asked for only after it has ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isSliding(); }, 5000));
    EXPECT_FALSE(window->isEditScreen());

    const Seen onMixer = rightClick(window->modeSync());
    EXPECT_TRUE(onMixer.rows.contains(QStringLiteral("&Mixer (off)")));
    EXPECT_TRUE(onMixer.rows.contains(QStringLiteral("&Edit")));
}

TEST_F(ContextMenuPlaces, TheCategoryAndBankRowsFollowTheViewAndSwitchIt)
{
    ASSERT_TRUE(bringUpOffline());
    selectPart(0);
    for (int kind : {0, 2}) {
        SCOPED_TRACE(kind);
        LibraryProgram* library = openLibrary(kind);
        ASSERT_NE(library, nullptr);
        // Puts the library in the category view whatever view it opened in, so that the Bank row
        // is one that can be chosen.
        library->doCategory();
        const Seen category =
            rightClick(library->currentList(), QPoint(-1, -1), [&](QMenu* menu) { choose(menu, "&Bank"); });
        EXPECT_TRUE(category.rows.contains(QStringLiteral("C&ategory (off)")));
        EXPECT_TRUE(category.rows.contains(QStringLiteral("&Bank")));
        // 2 is the bank view, reached through the menu row alone.
        EXPECT_EQ(library->viewMode(), 2);
        const Seen bank = rightClick(library->currentList());
        EXPECT_TRUE(bank.rows.contains(QStringLiteral("C&ategory")));
        EXPECT_TRUE(bank.rows.contains(QStringLiteral("&Bank (off)")));
        closeLibrary();
    }
}

TEST_F(ContextMenuPlaces, RenameOpensOverAUserVoicesNameAndPasteOnlyAfterACopyOntoAUserBank)
{
    ASSERT_TRUE(bringUpOffline());
    selectPart(0);
    // Emptied so that the greyed Paste row in the first menu comes from an empty clipboard and not
    // from something copied earlier.
    QApplication::clipboard()->clear();
    auto* library = qobject_cast<LibraryVoice*>(openLibrary(0));
    ASSERT_NE(library, nullptr);
    library->doBank();
    CLibraryList* list = library->bankList();
    // The row is looked up by bank and number and is -1 if the list does not hold the voice, which
    // the assertions below catch. Bank 0 serves as the preset bank and bank 9 as the user bank.
    const int preset = static_cast<int>(library->bankRows().indexOf(LibraryVoice::VoiceRef{0, 0}));
    const int user = static_cast<int>(library->bankRows().indexOf(LibraryVoice::VoiceRef{9, 4}));
    ASSERT_GE(preset, 0);
    ASSERT_GE(user, 0);

    // Over a preset voice's name: no rename; nothing copied: no paste.
    list->showItem(preset);
    // The item was shown first, so the rectangle of its name lies in the visible part of the list
    // and the click lands on it.
    Seen seen = rightClick(list, list->itemNameRect(preset).center());
    EXPECT_TRUE(seen.rows.contains(QStringLiteral("&Rename (off)")));
    EXPECT_TRUE(seen.rows.contains(QStringLiteral("&Paste (off)")));
    // The preset voice is copied from its menu.
    seen = rightClick(list, list->itemNameRect(preset).center(), [&](QMenu* menu) { choose(menu, "&Copy"); });
    // From this point the clipboard holds a voice, so a Paste row that is still greyed is greyed
    // because of the preset bank.
    ASSERT_NE(QApplication::clipboard()->mimeData(), nullptr);
    ASSERT_FALSE(QApplication::clipboard()->mimeData()->formats().isEmpty());
    // Still on the preset bank: nowhere to paste.
    seen = rightClick(list, list->itemNameRect(preset).center());
    EXPECT_TRUE(seen.rows.contains(QStringLiteral("&Paste (off)")));

    // On a user voice: paste, and rename over its name.
    list->showItem(user);
    seen = rightClick(list, list->itemNameRect(user).center(), [&](QMenu* menu) { choose(menu, "&Rename"); });
    EXPECT_TRUE(seen.rows.contains(QStringLiteral("&Paste")));
    EXPECT_TRUE(seen.rows.contains(QStringLiteral("&Rename")));
    ASSERT_NE(library->nameEditor(), nullptr);
    EXPECT_TRUE(library->nameEditor()->isVisible());
    QString text;
    ASSERT_EQ(memory->voiceName(9, 4, &text), 0);
    const QString name = LibraryVoice::displayName(text);
    // A voice shown as "---" may open with an empty editor, so both texts are accepted in that
    // case.
    EXPECT_TRUE(library->nameEditor()->text() == name ||
                (name == QLatin1String("---") && library->nameEditor()->text().isEmpty()));
    // The rectangle of the name is relative to the list, so it is moved by the list's position
    // before it is compared with the editor's geometry.
    EXPECT_TRUE(library->nameEditor()->geometry().intersects(list->itemNameRect(user).translated(list->pos())));
    // The edit is given up before the library closes, so the test does not end with a name still
    // being typed.
    library->nameEditorAbort();
    closeLibrary();
}

TEST_F(ContextMenuPlaces, ATreeEntryIsShownFirstAndCopyPutsItsPageOnTheClipboard)
{
    ASSERT_TRUE(bringUpOffline());
    selectPart(3);
    // On the mixer screen the entry is chosen, and the screen stays.
    editScreen(false);
    Seen seen = rightClick(partTree()->selectPartCommonControlSet);
    EXPECT_TRUE(seen.shown);
    // Page 2 is the Control Set page, so the right-click moved the selection in the tree although
    // the page itself is not on the screen.
    EXPECT_EQ(partTree()->partCommonPage(), 2);
    EXPECT_FALSE(window->isEditScreen());
    EXPECT_FALSE(window->isSliding());
    // The flag must be down again once the menu has closed, or later ordinary clicks could be
    // taken for part of a right-click.
    EXPECT_FALSE(window->contextMenuClick());

    editScreen(true);
    // Starts on another page, so that finding the Arpeggiator page later can only be the work of
    // the right-click.
    partTree()->selectPartCommonGeneral->click();
    settle();
    QApplication::clipboard()->clear();
    CRadioButton* entry = partTree()->selectPartCommonArpeggiator;
    bool shownFirst = false;
    seen = rightClick(entry, entry->rect().center(), [&](QMenu* menu) {
        // Looked at while the menu is open: the page must have changed before the menu appears,
        // and not merely by the time it closes.
        shownFirst = qobject_cast<PartCommonArpeggiator*>(window->currentPage()) != nullptr;
        choose(menu, "&Copy");
    });
    EXPECT_TRUE(shownFirst);
    EXPECT_TRUE(seen.rows.contains(QStringLiteral("&Paste (off)"))) << "nothing copied yet";
    EXPECT_TRUE(window->isEditScreen());
    EXPECT_FALSE(window->contextMenuClick());
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat(QString::fromLatin1(kArpeggiatorPageType)));
    // The same entry again, now with its own page on the clipboard, which turns the greyed Paste
    // row into one that can be chosen.
    seen = rightClick(entry);
    EXPECT_TRUE(seen.rows.contains(QStringLiteral("&Paste"))) << "the copied page can go back";
}

TEST_F(ContextMenuPlaces, TheDrumKeyMenuInitialisesTheKeyUnderThePointerAlone)
{
    ASSERT_TRUE(bringUpOffline());
    selectPart(2);
    Keyboard* keys = window->keyboard();
    CKeyboard* keyboard = keys->keyboardInstrument;
    // The menu stays the drum keys' through normal and drum changes.
    for (int type : {1, 0, 1, 0, 1})
        setVoiceType(2, type);
    // The loop ends with type 1, so the keyboard must be in its drum state after the back and
    // forth.
    ASSERT_TRUE(keys->isDrumVoice());

    // Note 100 has no drum key of its own, so the menu still opens but both rows are greyed.
    Seen seen = rightClick(keyboard, keyCentre(100));
    EXPECT_EQ(text(seen.rows), text({"Initialize key (off)", "Initialize key(with Wave) (off)"}))
        << "beyond the drum keys";

    const QString level = QStringLiteral("FCkVoiceElementParam8/kElementLevel");
    // Key 38 belongs to element 14, so its neighbours 13 and 15 are watched as well. 13 keeps
    // whatever it had, while 14 and 15 get the marks 11 and 12.
    const int untouched13 = value(level, 2, 13);
    ASSERT_TRUE(write(level, 11, 2, 14));
    ASSERT_TRUE(write(level, 12, 2, 15));
    settle();
    seen = rightClick(keyboard, keyCentre(38), [&](QMenu* menu) { choose(menu, "Initialize key"); });
    EXPECT_EQ(text(seen.rows), text(kDrumKeys));
    EXPECT_EQ(value(QStringLiteral("00kEditorState/kSelectElement")), 14);
    // After the command the mark 11 is gone from element 14, while 12 is still in element 15,
    // which shows that just one key was initialised.
    EXPECT_NE(value(level, 2, 14), 11);
    EXPECT_EQ(value(level, 2, 15), 12);
    EXPECT_EQ(value(level, 2, 13), untouched13);
    // A result of 0 means that an undo is possible, so a negative one shows that the command left
    // no step behind.
    EXPECT_LT(memory->MAPI_canUndoRedo(true), 0) << "the undo history is empty";

    // During a Mixing compare (of a mixing whose part 2 holds the drum
    // voice too) the rows are greyed.
    ASSERT_EQ(memory->captureCompareBaselines(), 0);
    ASSERT_TRUE(write(level, 20, 2, 16));
    settle();
    window->doMultiCompare();
    settle();
    ASSERT_TRUE(window->isMixingCompare());
    ASSERT_TRUE(keys->isDrumVoice());
    seen = rightClick(keyboard, keyCentre(38));
    EXPECT_EQ(text(seen.rows), text({"Initialize key (off)", "Initialize key(with Wave) (off)"}));
    // The same command ends the compare, so that the last check meets the normal voice without a
    // compare running.
    window->doMultiCompare();
    settle();

    // A normal voice has no drum-key menu.
    setVoiceType(2, 0);
    seen = rightClick(keyboard, keyCentre(38));
    EXPECT_EQ(text(plain(seen.rows)), text(kMixing));
}

// Opened and closed again and again (closed at once while it slides in),
// and once slid in and out to the end: no filter of it stays behind.
void ContextMenuPlaces::openAndCloseRepeatedly(int kind)
{
    ASSERT_TRUE(bringUpOffline());
    selectPart(0);
    // A filter left behind in one round would make the count 2 in the next, so the repetition also
    // catches what a single open and close would miss.
    for (int round = 0; round < 100; ++round) {
        if (kind == 0)
            window->voiceLibrary();
        else if (kind == 1)
            window->arpeggioLibrary(0);
        else
            window->waveLibrary(0);
        ASSERT_NE(window->openLibrary(), nullptr) << round;
        ASSERT_EQ(libraryFiltersInWindow(), 1) << round;
        window->cancelLibrary();
        // The window must give up the library at once, even though it was cancelled in the middle
        // of its slide.
        ASSERT_EQ(window->openLibrary(), nullptr) << round;
        QCoreApplication::processEvents();
    }
    settle();
    EXPECT_EQ(libraryFiltersInWindow(), 0);
    // A guarded pointer, because the library is destroyed by the close below and the wait has to
    // notice it. This time openLibrary waits for the slide to end.
    QPointer<LibraryProgram> library = openLibrary(kind);
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(libraryFiltersInWindow(), 1);
    // Closes from the side of the library and not through the window's cancel, so the filter must
    // go on this way as well.
    library->externalClose();
    ASSERT_TRUE(QTest::qWaitFor([&] { return library.isNull(); }, 5000));
    EXPECT_EQ(libraryFiltersInWindow(), 0);
}

TEST_F(ContextMenuPlaces, NoVoiceLibraryFilterOutlivesItsWindow)
{
    openAndCloseRepeatedly(0);
}

TEST_F(ContextMenuPlaces, NoArpeggioLibraryFilterOutlivesItsWindow)
{
    openAndCloseRepeatedly(1);
}

TEST_F(ContextMenuPlaces, NoWaveLibraryFilterOutlivesItsWindow)
{
    openAndCloseRepeatedly(2);
}

TEST_F(ContextMenuPlaces, ALibraryOpenedAfterAHueChangeDrawsItsMenuInThatHue)
{
    ASSERT_TRUE(bringUpOffline());
    selectPart(0);
    // Written before the library is opened, so the filter made for it starts with the new hue and
    // does not have to follow a change.
    ASSERT_TRUE(write(QStringLiteral("00kEditorState/kColorHue"), 200));
    settle();
    LibraryProgram* library = openLibrary(0);
    ASSERT_NE(library, nullptr);
    // A result of -1 would mean that the menu did not open or was not drawn by a CMenuStyle.
    EXPECT_EQ(rightClick(library->currentList()).hue, 200);
    closeLibrary();
}

} // namespace
