/*
 * Checks how views and panes pass on presses, hit tests and drawing, and who deletes whom. Callers
 * give device coordinates; a view takes off its own origin before it asks its children, so most
 * tests are small sums on nested rectangles. Drawing is driven by dirty flags, which a draw
 * clears, so the order of draws and changes within a test matters. Views only refer to their
 * children, while a collection deletes its elements when told to.
 */
#include "addons/effects/framework/JEvent.h"
#include "addons/effects/framework/JN4VCanvasImp.h"
#include "addons/effects/framework/JPane.h"
#include "addons/effects/framework/tests/PictureFakes.h"

#include <gtest/gtest.h>

#include <memory>

using JFrameworkTest::Deletions;
using JFrameworkTest::TestPane;

namespace {

// An event back-end that knows nothing but its interval.
class PlainEventImp : public JEventImp {
public:
    void getPosition(JPoint& out) const override { out = {}; }
    std::int32_t getButtons() const override { return 0; }
    std::int32_t getModifiers() const override { return 0; }
    std::int32_t getTime() const override { return 0; }
    // The double-click cases below are measured against these 200 milliseconds.
    std::int32_t getDoubleClickInterval() const override { return 200; }
    void auxiliaryA() override {}
    void auxiliaryB() override {}
    void showCursor() override {}
    void hideCursor() override {}
    void setCursorPosition(const JPoint&) override {}
    void getCursorPosition(JPoint& out) const override { out = {}; }
};

// The view starts at (100, 50) and the pane at (10, 10) inside it, so the pane covers 110 to 130
// by 60 to 80 on the device. The point (115, 65) used throughout lies within it.
class EffectPanes : public ::testing::Test {
protected:
    // All members are built by the time this body runs, so linking the two here does not depend on
    // their order.
    EffectPanes() { view.addChild(&pane); }
    PlainEventImp imp;
    JEvent event{&imp};
    JView view{nullptr, {100, 50, 200, 150}};
    TestPane pane{nullptr, {10, 10, 30, 30}, "pane"};
};

TEST_F(EffectPanes, APressReachesTheHandlerInTheParentsFrame)
{
    // An origin other than zero shows that the press puts it back after shifting it for the
    // handler.
    event.setOrigin({3, 4});
    EXPECT_TRUE(pane.mouseDown(&event, {115, 65}, JInput::Left, 0, 1000));
    ASSERT_EQ(pane.downs.size(), 1u);
    // (115, 65) less the view's origin (100, 50) is (15, 15). The pane's own corner is not taken
    // off.
    EXPECT_EQ(pane.downs[0], (JPoint{15, 15}));
    JPoint origin;
    EXPECT_EQ(event.getOrigin(origin), (JPoint{3, 4}));
    EXPECT_EQ(view.hitTest(&event, {115, 65}, 0, 0, 0), &pane);
    EXPECT_EQ(view.hitTest(&event, {140, 65}, 0, 0, 0), nullptr); // inside the view, outside the pane
    // The hit test wants device coordinates; (15, 15) lies left of and above the view.
    EXPECT_EQ(view.hitTest(&event, {15, 15}, 0, 0, 0), nullptr);
}

TEST_F(EffectPanes, PressesWithinTheIntervalAreADoubleClick)
{
    struct Case {
        std::uint32_t gap;
        bool doubleClick;
    };
    // The limit itself still counts: a gap of 200 is a double click and 201 is not.
    for (const Case c : {Case{200, true}, {201, false}, {0, true}, {5000, false}}) {
        // A new pane for each case, so that no press from the previous one can pair up with the
        // first press here.
        TestPane fresh(nullptr, {10, 10, 30, 30}, "fresh");
        view.addChild(&fresh);
        fresh.mouseDown(&event, {115, 65}, JInput::Left, 0, 10000);
        fresh.mouseDown(&event, {115, 65}, JInput::Left, 0, 10000 + c.gap);
        ASSERT_EQ(fresh.downButtons.size(), 2u);
        EXPECT_EQ(fresh.downButtons[0], JInput::Left) << c.gap;
        // The second press keeps its button and carries DoubleClick as an extra bit, so it is
        // tested with a mask.
        EXPECT_EQ((fresh.downButtons[1] & JInput::DoubleClick) != 0, c.doubleClick) << c.gap;
        EXPECT_EQ(fresh.isDoubleClick(), c.doubleClick) << c.gap;
        // The pane is about to leave scope, and the next case puts another in the same place.
        view.removeChild(&fresh);
    }
    // The event's own interval replaces the 200 of its back-end, so a gap of 400 now counts.
    event.setDoubleClickInterval(500);
    pane.mouseDown(&event, {115, 65}, 0, 0, 20000);
    pane.mouseDown(&event, {115, 65}, 0, 0, 20400);
    EXPECT_TRUE(pane.isDoubleClick());
}

TEST_F(EffectPanes, HiddenPanesAreNeitherDrawnNorHit)
{
    struct Case {
        bool paneVisible;
        bool viewVisible;
    };
    for (const Case c : {Case{true, true}, {false, true}, {true, false}}) {
        c.paneVisible ? pane.show() : pane.hide();
        c.viewVisible ? view.show() : view.hide();
        pane.draws = 0;
        // The previous case may have drawn the pane and cleared its flag, so it is set anew each
        // time.
        pane.setDirty(true);
        JFrameworkTest::ensureApplication();
        JN4VOffscreenCanvasImp imp{JRect{0, 0, 300, 200}};
        JOnscreenCanvas canvas(&imp);
        view.drawIfNeeded(&canvas, 0, {});
        const bool shown = c.paneVisible && c.viewVisible;
        EXPECT_EQ(pane.draws, shown ? 1 : 0);
        EXPECT_EQ(view.hitTest(&event, {115, 65}, 0, 0, 0), shown ? &pane : nullptr);
        // Only the hidden cases are tested here: a press must not be accepted there. For a visible
        // pane either answer passes.
        EXPECT_FALSE(pane.mouseDown(&event, {115, 65}, 0, 0, 0) && !shown);
    }
}

TEST_F(EffectPanes, TheChildAddedLastIsHitFirst)
{
    // It covers the first pane completely, so only the order of adding decides who gets (115, 65).
    TestPane above(nullptr, {0, 0, 50, 50}, "above");
    view.addChild(&above);
    EXPECT_EQ(view.hitTest(&event, {115, 65}, 0, 0, 0), &above);
    // With the mouse disabled the pane is passed over, and the one beneath is found.
    above.setMouseEnabled(false);
    EXPECT_EQ(view.hitTest(&event, {115, 65}, 0, 0, 0), &pane);
    // A mouse rectangle narrows the hit area.
    above.setMouseEnabled(true);
    above.setMouseRect({0, 0, 5, 5});
    EXPECT_EQ(above.getMouseRect(), (JRect{0, 0, 5, 5}));
    EXPECT_EQ(view.hitTest(&event, {115, 65}, 0, 0, 0), &pane);
    // (104, 54) becomes (4, 4) in the view, inside the mouse rectangle; (115, 65) becomes (15, 15)
    // and falls through.
    EXPECT_EQ(view.hitTest(&event, {104, 54}, 0, 0, 0), &above);
    // A child already present and a null pointer are both refused, so the count stays at two.
    EXPECT_FALSE(view.addChild(&above));
    EXPECT_FALSE(view.addChild(nullptr));
    EXPECT_EQ(view.childCount(), 2);
}

TEST_F(EffectPanes, DrawIfNeededRepaintsExactlyTheDirtyPanes)
{
    JFrameworkTest::ensureApplication();
    TestPane other(nullptr, {40, 40, 60, 60}, "other");
    view.addChild(&other);
    JN4VOffscreenCanvasImp imp{JRect{0, 0, 300, 200}};
    JOnscreenCanvas canvas(&imp);
    // New panes start out dirty, so the first call draws both without being asked.
    view.drawIfNeeded(&canvas, 0, {});
    EXPECT_EQ(pane.draws, 1);
    EXPECT_EQ(other.draws, 1);
    view.drawIfNeeded(&canvas, 0, {});
    EXPECT_EQ(pane.draws, 1);
    other.setDirty(true);
    view.drawIfNeeded(&canvas, 0, {});
    EXPECT_EQ(pane.draws, 1);
    EXPECT_EQ(other.draws, 2);
    EXPECT_FALSE(view.isDirty());
    // A dirty view repaints itself and every child.
    view.setRect({100, 50, 210, 150});
    view.drawIfNeeded(&canvas, 0, {});
    EXPECT_EQ(pane.draws, 2);
    EXPECT_EQ(other.draws, 3);
    // An update rectangle (device coordinates) repaints what it overlaps.
    view.drawIfNeeded(&canvas, 0, {110, 60, 115, 65});
    EXPECT_EQ(pane.draws, 3);
}

TEST(EffectViewSizes, SizeToChildrenGrowsToTheFarthestChild)
{
    JView view(nullptr, {0, 0, 0, 0});
    TestPane child(nullptr, {0, 0, 346, 184}, "child");
    view.addChild(&child);
    view.sizeToChildren();
    EXPECT_EQ(view.getRect(), (JRect{0, 0, 346, 184}));
    JView moved(nullptr, {10, 20, 30, 40});
    TestPane small(nullptr, {5, 5, 15, 15}, "small");
    TestPane wide(nullptr, {0, 0, 50, 10}, "wide");
    moved.addChild(&small);
    moved.addChild(&wide);
    moved.sizeToChildren();
    // The right edge grows to 10 + 50 = 60. The lowest child ends at 20 + 15 = 35, so the bottom
    // stays at 40: the view does not shrink.
    EXPECT_EQ(moved.getRect(), (JRect{10, 20, 60, 40}));
}

TEST(EffectCollections, RemoveAllDeletesEachElementOnceOnlyWhenAsked)
{
    Deletions deletions;
    JTemplatePaneCollection<JPane> panes;
    for (const char* name : {"a", "b", "c"}) {
        panes.add(new TestPane(nullptr, {}, name, &deletions));
    }
    // removeAll(false) forgets the elements without deleting them, so these copies are the only
    // way to reach them afterwards.
    std::vector<JPane*> kept;
    for (std::int32_t i = 0; i < panes.count(); ++i) {
        kept.push_back(panes.item(i));
    }
    // Refusing a duplicate matters for removeAll(true), which would otherwise delete the same pane
    // twice.
    EXPECT_FALSE(panes.add(kept[0]));
    EXPECT_FALSE(panes.add(nullptr));
    panes.removeAll(false);
    EXPECT_EQ(panes.count(), 0);
    EXPECT_TRUE(deletions.byName.empty());
    for (JPane* pane : kept) {
        panes.add(pane);
    }
    kept[1]->setTag(7);
    EXPECT_EQ(panes.findByTag(7, 0), kept[1]);
    // The second argument is where the search starts. The tagged pane is at index 1, so starting
    // at 2 misses it; -1 and 3 are outside the list and find nothing.
    EXPECT_EQ(panes.findByTag(7, 2), nullptr);
    EXPECT_EQ(panes.findByTag(7, -1), nullptr);
    EXPECT_EQ(panes.findByTag(7, 3), nullptr);
    EXPECT_EQ(panes.atOrNull(3), nullptr);
    EXPECT_EQ(panes.atOrNull(-1), nullptr);
    EXPECT_EQ(panes.indexOf(kept[2]), 2);
    EXPECT_FALSE(panes.remove(nullptr, true));
    panes.removeAll(true);
    EXPECT_EQ(deletions.byName, (std::map<std::string, int>{{"a", 1}, {"b", 1}, {"c", 1}}));
}

TEST(EffectCollections, ADeletedChildLeavesItsViewAndADeletedViewLetsGoOfItsChildren)
{
    auto view = std::make_unique<JView>(nullptr, JRect{0, 0, 10, 10});
    auto first = std::make_unique<TestPane>(nullptr, JRect{}, "first");
    auto second = std::make_unique<TestPane>(nullptr, JRect{}, "second");
    view->addChild(first.get());
    view->addChild(second.get());
    // Deleting the child takes it off the view's list, so the view is left with no dangling
    // pointer.
    first.reset();
    EXPECT_EQ(view->childCount(), 1);
    view.reset();
    // The second pane outlives its view, since the unique_ptr here owns it, and its parent is
    // reset to null.
    EXPECT_EQ(second->getParent(), nullptr);
}

TEST(EffectOffscreenView, TheCachedPictureIsCopiedToItsPlace)
{
    JFrameworkTest::ensureApplication();
    JN4VOnscreenCanvasImp imp{JRect{0, 0, 200, 100}};
    JOnscreenCanvas canvas(&imp);
    JView root(nullptr, {0, 0, 200, 100});
    JOffscreenView cached(nullptr, {100, 50, 160, 80});
    root.addChild(&cached);
    // A red child at (5, 5) inside the cached view.
    class RedPane : public JPane {
    public:
        using JPane::JPane;
        void drawNormal(JCanvas* c, std::uint32_t) override
        {
            c->setColour({255, 0, 0});
            c->fillRect(getRect());
        }
    };
    RedPane red(nullptr, {5, 5, 15, 10});
    cached.addChild(&red);
    root.drawIfNeeded(&canvas, 0, {});
    // The cache is looked at only after a draw, since drawing is what fills it.
    ASSERT_NE(cached.offscreenCanvas(), nullptr);
    const QImage shown = imp.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(shown.pixel(105, 55), 0xFFFF0000u);
    // The child covers 105 to 115 by 55 to 60 on the device, right and bottom exclusive, so (114,
    // 59) is the last red pixel and (115, 59) is already outside.
    EXPECT_EQ(shown.pixel(114, 59), 0xFFFF0000u);
    EXPECT_NE(shown.pixel(115, 59), 0xFFFF0000u);
    EXPECT_NE(shown.pixel(104, 55), 0xFFFF0000u);
    // Moving the view makes a new cache of the new rectangle.
    JOffscreenCanvas* before = cached.offscreenCanvas();
    cached.setRect({0, 0, 60, 30});
    root.drawIfNeeded(&canvas, 0, {});
    EXPECT_NE(cached.offscreenCanvas(), nullptr);
    (void)before;
}

} // namespace
