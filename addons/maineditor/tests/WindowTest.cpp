// The main editor window on a factory-made memory: its frame, attach once,
// the shortcuts and the document's signals, the filter operations, the
// resource guard and the hue pass.

#include "addons/maineditor/ColorHue.h"
#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "addons/maineditor/mainEditorAddOn.h"
#include "addons/maineditor/tests/AddOnFixture.h"
#include "core/memory/N4VQObject.h"
#include "core/midi/TimerThreads.h"
#include "platform/memapi/IMemAPI.h"
#include "platform/utilities/DialogSeam.h"
#include "platform/utilities/GuiResources.h"
#include "widgets/CBgFrame.h"
#include "widgets/CExpress.h"

#include <QAction>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using AddOnTesting::AddOnFixture;

namespace {

// Answers in place of the real dialogs, so nothing waits for a user: save questions get Discard,
// file names come back empty, and warning texts are kept for a test to count and read.
class WarningSeam final : public NS_Utilities::DialogSeam {
public:
    Answer askSaveChanges(QWidget*, const QString&) override { return Discard; }
    QString openFileName(QWidget*, const QString&, const QString&) override { return {}; }
    QString saveFileName(QWidget*, const QString&, const QString&) override { return {}; }
    void warning(const QWidget*, const QString&, const QString& text) override { warnings << text; }
    QStringList warnings;
};

// Counts the key presses that reach it.
class KeyCounter final : public QWidget {
public:
    using QWidget::QWidget;
    int presses = 0;

protected:
    // The press is not passed on to QWidget, whose handler would ignore it and let it travel to
    // the parent. Nested counters therefore count only what is sent to them.
    void keyPressEvent(QKeyEvent*) override { ++presses; }
};

// Records every hue it is given.
class HueFrame final : public CBgFrame {
public:
    using CBgFrame::CBgFrame;
    void setColorConversionHue(int hue) override
    {
        // Noted as it arrives, before the base class sees it, so the list shows what the pass
        // delivered and how often.
        hues.push_back(hue);
        CBgFrame::setColorConversionHue(hue);
    }
    std::vector<int> hues;
};

// A frame that is a text item too: two listed kinds in one object.
class FrameAndText final : public CBgFrame, public CExpress {
public:
    FrameAndText()
        : CBgFrame(nullptr)
        , CExpress(nullptr)
    {
    }
    void setColorConversionHue(int hue) override
    {
        // Only the frame half is recorded and forwarded here. The test reads the hue of the text
        // half separately, through CExpress.
        hues.push_back(hue);
        CBgFrame::setColorConversionHue(hue);
    }
    std::vector<int> hues;
};

// Looks a value up by name and reads it through the first variant of the parsed address. The
// channel in the address counts from firstChannel, hence the sum. EXPECT does not leave the
// function, so the check for an empty list is what keeps first() from running on nothing; the
// caller then gets -1.
int valueAt(IMemAPI& memory, const QString& name)
{
    IMemAPI::TCompleteAddress address;
    EXPECT_EQ(memory.MAPI_parse(address, &name), 0);
    if (address.variants.isEmpty())
        return -1;
    const IMemAPI::TSingleAddress& single = address.variants.first();
    return memory.MAPI_getIndParam(single.block, single.param, single.channel + single.firstChannel);
}

} // namespace

// Adds an initialised add-on to the base fixture's memory and host. The window is left to make(),
// so a test can set the host kind before there is one.
class WindowTest : public AddOnFixture {
protected:
    void SetUp() override
    {
        AddOnFixture::SetUp();
        addOn = mainEditorAddOn::create();
        addOn->initialize(memory, &host);
    }
    void TearDown() override
    {
        // The window goes first because it was built with the add-on and the host, then the
        // add-on, and the base fixture's own things last. The resource override and the dialog
        // seam are set through free functions and would otherwise carry over into the next test.
        window.reset();
        addOn->Release();
        NS_Utilities::overrideGuiResources(std::nullopt, std::nullopt);
        NS_Utilities::setDialogSeam(nullptr);
        AddOnFixture::TearDown();
    }
    MainEditorIEditorExtensions& make()
    {
        // A second call replaces the window, so a reference from an earlier call must not be used
        // again. The new window is complete before the assignment destroys the old one.
        window = std::make_unique<MainEditorIEditorExtensions>(false, static_cast<mainEditorAddOn*>(addOn), &host,
                                                               nullptr, nullptr, Qt::WindowFlags());
        return *window;
    }
    // Obtained from create() and given back with Release(), not deleted.
    IGenericEditorPluginInterface* addOn = nullptr;
    std::unique_ptr<MainEditorIEditorExtensions> window;
};

TEST_F(WindowTest, ANewWindowIsTheFixedFrameWithTheEditorFrameOnTheRight)
{
    MainEditorIEditorExtensions& w = make();
    EXPECT_EQ(w.size(), QSize(1014, 655));
    ASSERT_NE(w.editorFrame(), nullptr);
    // The frame runs to x 1528 (811 + 718 - 1) in a window 1014 wide, so only its first 203
    // columns lie inside the window.
    EXPECT_EQ(w.editorFrame()->geometry(), QRect(811, 3, 718, 540));
    EXPECT_EQ(w.editorFrame()->palette().color(QPalette::Inactive, QPalette::Window), QColor(51, 51, 51));
    EXPECT_TRUE(w.editorFrame()->autoFillBackground());
    EXPECT_FALSE(w.isAttached());
    EXPECT_EQ(w.memAPI(), nullptr);
    // Asks isHidden, not isVisible: the window is never shown here, so isVisible would be false
    // for a label nobody had hidden.
    for (const char* name : {"mixerSnapshot", "frameSnapshot", "librarySnapshot"})
        EXPECT_TRUE(w.findChild<QLabel*>(QString::fromLatin1(name))->isHidden()) << name;
    for (int entry : w.noteTable())
        EXPECT_EQ(entry, -1);
    // The codes have their top bit set and are negative as 32-bit results, so the unsigned
    // literals need the cast to compare equal.
    EXPECT_EQ(w.getAddOn(nullptr), static_cast<std::int32_t>(0x80004005u));
    EXPECT_EQ(w.reserved(), static_cast<std::int32_t>(0x80004001u));
    EXPECT_STREQ(w.metaObject()->className(), "MainEditorIEditorExtensions");
}

TEST_F(WindowTest, AttachBindsOnceAndRefusesAnotherMemory)
{
    MainEditorIEditorExtensions& w = make();
    EXPECT_EQ(w.attach(memory), 0);
    EXPECT_TRUE(w.isAttached());
    // Compares the two selections with each other, not with a fixed part. Two failed look-ups
    // would both give -1, but valueAt reports those itself.
    EXPECT_EQ(valueAt(*memory, QStringLiteral("00kEditorState/kSelectPart")),
              valueAt(*memory, QStringLiteral("00kPartSoloParam8/kCurrentSelectPart")));
    const int actions = w.actions().size();
    // Four arrow keys, eight element digits, the library key and Escape.
    EXPECT_EQ(actions, 14);
    EXPECT_EQ(w.attach(memory), 0) << "the same memory again";
    EXPECT_EQ(w.actions().size(), actions);

    // A second, valid memory, so the refusal below can only come from the window being bound
    // already.
    CompIMPInitialise other;
    ASSERT_EQ(other.createMemAPI(), 0);
    EXPECT_EQ(w.attach(other.memAPI()), static_cast<std::int32_t>(0x80004005u));
    EXPECT_EQ(w.memAPI(), memory);
    EXPECT_EQ(w.actions().size(), actions) << "no second set of shortcuts";
}

TEST_F(WindowTest, EachShortcutReachesItsSlot)
{
    MainEditorIEditorExtensions& w = make();
    ASSERT_EQ(w.attach(memory), 0);
    // Shortcuts are answered only in the active window, so the test stops here if the window never
    // becomes active.
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const struct {
        QKeyCombination key;
        const char* name;
        const char* slot;
    } rows[] = {
        {Qt::CTRL | Qt::Key_Up, "Ctrl+Up", SLOT(partUp())},
        {Qt::CTRL | Qt::Key_Down, "Ctrl+Down", SLOT(partDown())},
        {Qt::CTRL | Qt::Key_Left, "Ctrl+Left", SLOT(editMode())},
        {Qt::CTRL | Qt::Key_Right, "Ctrl+Right", SLOT(mixerMode())},
        {Qt::CTRL | Qt::Key_1, "Ctrl+1", SLOT(element1OnOff())},
        {Qt::CTRL | Qt::Key_2, "Ctrl+2", SLOT(element2OnOff())},
        {Qt::CTRL | Qt::Key_3, "Ctrl+3", SLOT(element3OnOff())},
        {Qt::CTRL | Qt::Key_4, "Ctrl+4", SLOT(element4OnOff())},
        {Qt::CTRL | Qt::Key_5, "Ctrl+5", SLOT(element5OnOff())},
        {Qt::CTRL | Qt::Key_6, "Ctrl+6", SLOT(element6OnOff())},
        {Qt::CTRL | Qt::Key_7, "Ctrl+7", SLOT(element7OnOff())},
        {Qt::CTRL | Qt::Key_8, "Ctrl+8", SLOT(element8OnOff())},
        {Qt::CTRL | Qt::Key_L, "Ctrl+L", SLOT(voiceLibrary())},
        {QKeyCombination(Qt::Key_Escape), "Escape", SLOT(cancel())},
    };
    // The slots really run, so each row starts from whatever state the rows before it left behind.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto* action = w.findChild<QAction*>(QString::fromLatin1(row.name));
        ASSERT_NE(action, nullptr);
        QSignalSpy triggered(action, &QAction::triggered);
        QTest::keyClick(&w, row.key.key(), row.key.keyboardModifiers());
        // If two enabled actions of the window shared the key, Qt would call the shortcut
        // ambiguous and trigger neither, and the count would be 0.
        EXPECT_EQ(triggered.count(), 1) << "one action answers the key";
        // The connection to the slot exists exactly once.
        EXPECT_TRUE(QObject::disconnect(action, SIGNAL(triggered()), &w, row.slot));
        EXPECT_FALSE(QObject::disconnect(action, SIGNAL(triggered()), &w, row.slot));
    }
}

TEST_F(WindowTest, TheDocumentSignalsReachTheWindowByHostKind)
{
    for (int kind : {0, 1, 2}) {
        SCOPED_TRACE(kind);
        // Set before the window is made and attached, since the connections made by attach depend
        // on it.
        setHostKind(kind);
        MainEditorIEditorExtensions& w = make();
        ASSERT_EQ(w.attach(memory), 0);
        QObject* document = memory->MAPI_qself();
        // disconnect returns true only if there was a connection to break, which makes it a probe.
        // It also removes what it finds, so a signal can be asked about once per window. Kind 1
        // has the title signal, kind 0 the port signal and kind 2 neither; the other three signals
        // are there for every kind.
        const bool titled = QObject::disconnect(document, SIGNAL(setWindowTitleWithFileName(QString)), &w,
                                                SLOT(updateWindowTitle(QString)));
        EXPECT_EQ(titled, kind == 1);
        const bool reconfigured =
            QObject::disconnect(document, SIGNAL(portReconfigured()), &w, SLOT(initialErrorAbort()));
        EXPECT_EQ(reconfigured, kind == 0);
        EXPECT_TRUE(QObject::disconnect(document, SIGNAL(cancelCompare()), &w, SLOT(cancelCompare())));
        EXPECT_TRUE(QObject::disconnect(document, SIGNAL(noteAllOff()), &w, SLOT(allNoteOff())));
        EXPECT_TRUE(QObject::disconnect(document, SIGNAL(bulkEnd(bool)), &w, SLOT(refresh())));
        // Destroyed here and not by the next make(), which would build the new window while this
        // one still existed on the same document.
        window.reset();
    }
}

TEST_F(WindowTest, FilterInAreaServesOnlyWidgetsWhollyInsideIt)
{
    MainEditorIEditorExtensions& w = make();
    // Each widget is declared after its parent, so it is destroyed first and the parent never
    // tries to delete an object on the stack.
    KeyCounter panel(&w);
    panel.setGeometry(0, 21, 805, 522);
    KeyCounter top(&panel);
    top.setGeometry(10, 10, 100, 100);
    KeyCounter reachesBelow(&panel);
    reachesBelow.setGeometry(10, 450, 100, 60); // bottom edge y 509
    KeyCounter inner(&reachesBelow);
    inner.setGeometry(0, 0, 10, 10);
    KeyCounter edge(&panel);
    edge.setGeometry(200, 400, 100, 107); // bottom edge y 506

    struct Case {
        const char* what;
        QRect area;
        // top, reachesBelow, inner, edge, panel
        std::array<bool, 5> filtered;
    };
    // A QRect ends at top + height - 1, so the area 507 high ends at y 506. The widget edge just
    // fits (400 + 107 - 1 = 506) and reachesBelow does not (450 + 60 - 1 = 509), yet its child
    // inner is filtered all the same: a widget left out does not shield its children. Positions
    // count from the panel; with the panel's own offset of 21 added, edge would fall outside.
    const Case cases[] = {
        {"the compare area", QRect(0, 0, 805, 507), {true, false, true, true, false}},
        {"an invalid area: everything", QRect(QPoint(10, 10), QPoint(0, 0)), {true, true, true, true, true}},
    };
    KeyCounter* widgets[] = {&top, &reachesBelow, &inner, &edge, &panel};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w.setEventFilterInArea(&panel, true, c.area);
        for (int k = 0; k < 5; ++k) {
            widgets[k]->presses = 0;
            QTest::keyClick(widgets[k], Qt::Key_A);
            EXPECT_EQ(widgets[k]->presses, c.filtered[k] ? 0 : 1) << k;
        }
        // The corners are swapped, which makes this area invalid too, so the removal reaches every
        // widget whichever area the filter was installed with.
        w.setEventFilterInArea(&panel, false, QRect(QPoint(1, 1), QPoint(0, 0)));
        for (KeyCounter* widget : widgets) {
            widget->presses = 0;
            QTest::keyClick(widget, Qt::Key_A);
            EXPECT_EQ(widget->presses, 1) << "removed again";
        }
    }
    // A null root does nothing.
    w.setEventFilterInArea(nullptr, true, QRect());
    MainEditorIEditorExtensions::installEventFilterTree(nullptr, &w);
}

TEST_F(WindowTest, InstallEventFilterTreeReachesEveryWidgetAndTheRoot)
{
    MainEditorIEditorExtensions& w = make();
    // The root is not part of the window, which serves here only as the filter object.
    KeyCounter root;
    KeyCounter child(&root);
    KeyCounter grandChild(&child);
    MainEditorIEditorExtensions::installEventFilterTree(&root, &w);
    for (KeyCounter* widget : {&root, &child, &grandChild}) {
        QTest::keyClick(widget, Qt::Key_A);
        EXPECT_EQ(widget->presses, 0);
    }
}

TEST_F(WindowTest, TheGuardFailsAtQuotaLessTheReserveAndSaysSo)
{
    MainEditorIEditorExtensions& w = make();
    WarningSeam seam;
    NS_Utilities::setDialogSeam(&seam);
    EXPECT_TRUE(w.hasGuiResources()) << "Linux counts nothing";
    EXPECT_TRUE(w.checkGuiResources());
    // Either count alone closes the guard: 3999 passes and 4000 does not. With both at 4500 there
    // is still one warning, not two.
    const struct {
        unsigned gdi;
        unsigned user;
        bool room;
    } rows[] = {{3999, 0, true}, {4000, 0, false}, {0, 3999, true}, {0, 4000, false}, {4500, 4500, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.gdi) + " " + std::to_string(row.user));
        NS_Utilities::overrideGuiResources(NS_Utilities::GuiObjectCounts{row.gdi, row.user}, std::nullopt);
        seam.warnings.clear();
        // hasGuiResources only answers, while checkGuiResources also warns. Both run before the
        // count, so a warning from the first would show up as a second entry.
        EXPECT_EQ(w.hasGuiResources(), row.room);
        EXPECT_EQ(w.checkGuiResources(), row.room);
        EXPECT_EQ(seam.warnings.size(), row.room ? 0 : 1);
    }
    // The last row was refused, so its message is still in the list. value(0) would give an empty
    // string for an empty list, where an index would be out of range.
    EXPECT_EQ(seam.warnings.value(0), QStringLiteral("No more editor windows can be opened at this time.\n"
                                                     "Please try closing other windows, and try again."));
}

TEST_F(WindowTest, HuePassNormalisesAndReachesChildrenOfUnlistedObjects)
{
    // Hues wrap into 0 to 359: -30 + 360 = 330, and 725 - 2 * 360 = 5. The negative row matters
    // because % keeps the sign in C++.
    const struct {
        int given;
        int applied;
    } rows[] = {{-30, 330}, {360, 0}, {725, 5}, {0, 0}, {359, 359}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.given);
        // A plain widget takes no hue itself but must be walked through, and holder puts a child
        // that is no widget in the way. The frames belong to plain and are deleted with it after
        // each row.
        QWidget plain;
        QObject holder(&plain);
        auto* frame = new HueFrame(nullptr);
        frame->setParent(&plain);
        auto* deep = new HueFrame(nullptr);
        deep->setParent(frame);
        applyColorConversionHue(&plain, row.given);
        // A list with one element also proves that no frame is visited twice.
        EXPECT_EQ(frame->hues, std::vector<int>{row.applied});
        EXPECT_EQ(deep->hues, std::vector<int>{row.applied});
    }
    applyColorConversionHue(nullptr, 10);
}

TEST_F(WindowTest, HuePassGivesAnObjectOfTwoKindsTheHueForEach)
{
    FrameAndText both;
    // The pass is entered through the frame base, and the text half must still get its hue.
    applyColorConversionHue(static_cast<CBgFrame*>(&both), 725);
    EXPECT_EQ(both.hues, std::vector<int>{5}) << "as a frame, once";
    EXPECT_EQ(both.CExpress::colorConversionHue(), 5) << "and as a text item";
}

TEST_F(WindowTest, TheSyncDialogHoldIsCalledOffOnceAfterTheLastShow)
{
    // A static setting, so it is shortened before the window exists and put back at the end for
    // the tests that follow.
    MainEditorIEditorExtensions::setSyncDialogHoldMs(30);
    MainEditorIEditorExtensions& w = make();
    ASSERT_EQ(w.attach(memory), 0);
    QSignalSpy timeOut(w.syncDialogHold(), SIGNAL(timeOut()));
    // The second show comes well within the 30 ms of the first, so two separate holds would give
    // two signals where one is expected.
    w.show();
    w.hide();
    w.show();
    QTRY_COMPARE_WITH_TIMEOUT(timeOut.count(), 1, 5000);
    // Nothing more without another show.
    QTest::qWait(150);
    EXPECT_EQ(timeOut.count(), 1);
    MainEditorIEditorExtensions::setSyncDialogHoldMs(15000);
}
