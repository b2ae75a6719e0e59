// The mode and sync strip in the main window on a factory-made memory: its
// form read as a table, the mode buttons writing the mode, a held mode
// button holding the strip's repaint, and the compare veils.

#include "addons/maineditor/ModeSync.h"
#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "addons/maineditor/mainEditorAddOn.h"
#include "addons/maineditor/tests/AddOnFixture.h"
#include "tests/support/FormTree.h"

#include <QLabel>
#include <QTest>

#include <cstdlib>

using AddOnTesting::AddOnFixture;
using TirnTesting::FormRow;

namespace {

class ModeSyncPanel : public AddOnFixture {
protected:
    void SetUp() override
    {
        // The base goes first, as it provides the memory and the host used below.
        AddOnFixture::SetUp();
        addOn = mainEditorAddOn::create();
        addOn->initialize(memory, &host);
        window = std::make_unique<MainEditorIEditorExtensions>(false, static_cast<mainEditorAddOn*>(addOn), &host,
                                                               nullptr, nullptr, Qt::WindowFlags());
        ASSERT_EQ(window->attach(memory), 0);
        panel = window->modeSync();
        ASSERT_NE(panel, nullptr);
    }
    void TearDown() override
    {
        // The window was given pointers to the add-on, the host and the memory, so it goes first,
        // then the add-on, and the base's objects last.
        window.reset();
        addOn->Release();
        AddOnFixture::TearDown();
    }
    // Reads the parameter the three mode buttons write: 0 for voice, 2 for pattern and 3 for song.
    int mode() const { return memory->MAPI_getIndParam(202, 1, 0); }
    // A translucent picture keeps its colours premultiplied: one step off.
    static bool near(const QColor& a, const QColor& b)
    {
        // At alpha 128 a green of 170 is stored as 170 * 128 / 255, about 85, and comes back as 85
        // * 255 / 128, about 169. An exact comparison would fail on that rounding.
        return std::abs(a.red() - b.red()) <= 1 && std::abs(a.green() - b.green()) <= 1 &&
               std::abs(a.blue() - b.blue()) <= 1 && std::abs(a.alpha() - b.alpha()) <= 1;
    }

    // Held by a plain pointer and given back with Release() in TearDown().
    IGenericEditorPluginInterface* addOn = nullptr;
    std::unique_ptr<MainEditorIEditorExtensions> window;
    // Belongs to the window and is not to be used after window.reset().
    ModeSync* panel = nullptr;
};

TEST_F(ModeSyncPanel, TheFormIsTheStripOfSixWidgets)
{
    EXPECT_EQ(panel->geometry(), QRect(0, 3, 223, 15));
    EXPECT_EQ(panel->objectName(), QStringLiteral("ModeSync"));
    EXPECT_EQ(panel->focusPolicy(), Qt::ClickFocus);
    // The three radio buttons share this one parameter and differ only in the value each stands
    // for, checked further down.
    const QString mode = QStringLiteral("00kEditorState/kMode");
    const QList<FormRow> expected = {
        {QStringLiteral("bgMode"), QStringLiteral("CBgFrame"), QString(), QRect(0, 0, 144, 15)},
        {QStringLiteral("btnVoice"), QStringLiteral("CRadioButton"), mode, QRect(2, 0, 48, 15)},
        {QStringLiteral("btnSong"), QStringLiteral("CRadioButton"), mode, QRect(57, 0, 35, 15)},
        {QStringLiteral("btnPattern"), QStringLiteral("CRadioButton"), mode, QRect(94, 0, 49, 15)},
        {QStringLiteral("bgOnline"), QStringLiteral("CBgFrame"), QString(), QRect(147, 0, 76, 15)},
        {QStringLiteral("btnOnline"), QStringLiteral("COnOffButton"), QString(), QRect(0, 0, 76, 15)},
        {QStringLiteral("compareVeil"), QStringLiteral("QLabel"), QString(), QRect(0, 0, 223, 15)},
    };
    // Compares the whole list, so an added, missing or reordered widget fails as well as a moved
    // one. Positions are relative to the parent: btnOnline at 0 fills bgOnline, which itself
    // starts at 147.
    EXPECT_EQ(TirnTesting::formRows(*panel), expected);
    const struct {
        CRadioButton* button;
        int onValue;
        QRect drawRect;
    } buttons[] = {
        {panel->btnVoice, 0, QRect(QPoint(1, 3), QPoint(47, 11))},
        {panel->btnSong, 3, QRect(QPoint(1, 3), QPoint(33, 11))},
        {panel->btnPattern, 2, QRect(QPoint(1, 3), QPoint(47, 11))},
    };
    for (const auto& row : buttons) {
        SCOPED_TRACE(row.button->objectName().toStdString());
        EXPECT_EQ(row.button->onValue(), row.onValue);
        // A QRect made of two points includes both corners, so (1, 3) to (47, 11) is 47 wide and 9
        // high.
        EXPECT_EQ(row.button->radioDrawWidgetRect(), row.drawRect);
        EXPECT_EQ(row.button->nSubImages(), 2);
    }
    EXPECT_FALSE(panel->bgOnline->backgroundPixmap().isNull()) << "a row of the online pictures";
}

TEST_F(ModeSyncPanel, AModeButtonWritesTheModeAndHoldsTheStripWhilePressed)
{
    // The window has to be on screen before the mouse events below are sent.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QTest::mousePress(panel->btnSong, Qt::LeftButton);
    EXPECT_FALSE(panel->bgMode->updatesEnabled()) << "no repaint while held";
    QTest::mouseRelease(panel->btnSong, Qt::LeftButton);
    EXPECT_TRUE(panel->bgMode->updatesEnabled());
    // The write may arrive after the release has returned, so the mode is polled for.
    QTRY_COMPARE(mode(), 3);
    // The mode is 3 by now, so reading 0 afterwards shows that this click wrote it.
    QTest::mouseClick(panel->btnVoice, Qt::LeftButton);
    QTRY_COMPARE(mode(), 0);
}

TEST_F(ModeSyncPanel, ACompareLaysItsTintedVeil)
{
    window->selectMultiPart(2, true, false);
    memory->MAPI_setIndParam(201, 1, 0, 1, memory->MAPI_dirtyAllFlags(nullptr), IMemAPI::ePostNotify);
    memory->MAPI_setIndParam(201, 4, 2, 1, memory->MAPI_dirtyAllFlags(nullptr), IMemAPI::ePostNotify);
    QLabel* veil = panel->compareVeil();
    EXPECT_TRUE(veil->isHidden());
    // Takes the picture afresh at each call, so every check sees the tint of the compare then
    // running.
    const auto colour = [&] { return veil->pixmap().toImage().pixelColor(5, 5); };

    window->doVoiceCompare();
    ASSERT_TRUE(window->isVoiceCompare());
    EXPECT_FALSE(veil->isHidden());
    EXPECT_TRUE(near(colour(), QColor(125, 170, 255, 128))) << "light blue";
    // Starts while the voice compare is still on: the same veil stays up and changes its tint.
    window->doMultiCompare();
    ASSERT_TRUE(window->isMixingCompare());
    EXPECT_FALSE(veil->isHidden());
    EXPECT_TRUE(near(colour(), QColor(255, 255, 255, 128))) << "white";
    // The second call ends the compare. The veil then goes altogether and does not return to the
    // blue of the earlier voice compare.
    window->doMultiCompare();
    EXPECT_TRUE(veil->isHidden());
}

} // namespace
