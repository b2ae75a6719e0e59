/*
 * Checks the menu model behind effect popups: its item list, marks, selection, text copying and
 * the point where a popup opens. Nearly all of it works on a menu without a window, since an empty
 * menu answers 0 from show. Indices outside the list are the recurring case, and insertion,
 * selection and the setters each treat them differently.
 */
#include "addons/effects/framework/JMatrixMenu.h"
#include "addons/effects/framework/JN4VWrapper.h"
#include "addons/effects/framework/tests/PictureFakes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The length passed is 255 for 256 bytes, because the terminator is written in addition to it.
std::vector<std::string> texts(const JMatrixMenuImp& menu)
{
    std::vector<std::string> out;
    char buffer[256];
    for (std::int32_t i = 0; i < menu.itemCount(); ++i) {
        menu.getItemText(i, buffer, 255);
        out.emplace_back(buffer);
    }
    return out;
}

TEST(EffectMenu, ANewMenuIsEmptyUnselectedAndOpensBelowRight)
{
    JN4VMatrixMenuImp menu;
    EXPECT_EQ(menu.itemCount(), 0);
    EXPECT_EQ(menu.getSelected(), -1);
    EXPECT_EQ(menu.getPlacement(), 4);
    // There is no item 0 yet, so the selection stays at -1.
    menu.select(0);
    EXPECT_EQ(menu.getSelected(), -1);
    EXPECT_EQ(menu.show(), 0);
    EXPECT_EQ(menu.showAt({1, 2}), 0);
    EXPECT_EQ(menu.itemCount(), 0);
}

TEST(EffectMenu, ItemsAreInsertedBeforeTheirIndexOrAppended)
{
    JN4VMatrixMenuImp menu;
    for (const char* text : {"one", "two", "three"}) {
        EXPECT_TRUE(menu.appendItem(text));
    }
    EXPECT_TRUE(menu.insertItem(1, "new"));
    // Index 7 is past the four items present and -1 is negative; both append instead of failing.
    EXPECT_TRUE(menu.insertItem(7, "last"));
    EXPECT_TRUE(menu.insertItem(-1, "after"));
    EXPECT_EQ(texts(menu), (std::vector<std::string>{"one", "new", "two", "three", "last", "after"}));
    EXPECT_TRUE(menu.isItemEnabled(1));
    EXPECT_FALSE(menu.isItemChecked(1));
    // Six items have indices 0 to 5, so 6 is refused; removal does not fall back to the end as
    // insertion does.
    EXPECT_FALSE(menu.removeItem(6));
    EXPECT_TRUE(menu.removeItem(0));
    EXPECT_EQ(menu.itemCount(), 5);
    EXPECT_TRUE(menu.removeAllItems());
    EXPECT_EQ(menu.itemCount(), 0);
}

TEST(EffectMenu, CheckOnlyLeavesOneMark)
{
    JN4VMatrixMenuImp menu;
    for (int i = 0; i < 4; ++i) {
        menu.appendItem("item");
    }
    // Marking everything first makes checkOnly prove that it clears the other marks too.
    menu.setAllChecked(true);
    menu.checkOnly(2);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(menu.isItemChecked(i), i == 2) << i;
    }
    // Ignored, since there is no item 9; the query then answers false.
    menu.setItemChecked(9, true);
    EXPECT_FALSE(menu.isItemChecked(9));
    menu.setAllEnabled(false);
    menu.setItemEnabled(3, true);
    EXPECT_FALSE(menu.isItemEnabled(0));
    EXPECT_TRUE(menu.isItemEnabled(3));
}

TEST(EffectMenu, TextsAreCutAndCopiedOutWithinTheirLength)
{
    JN4VMatrixMenuImp menu;
    const std::string longText(400, 'x');
    menu.appendItem(longText.c_str());
    // A null text still adds an item, with an empty text.
    menu.appendItem(nullptr);
    menu.select(0);
    char buffer[300];
    ASSERT_TRUE(menu.getSelectedText(buffer, 299));
    // The stored text is cut from 400 to 255 characters, although the buffer had room for 299.
    EXPECT_EQ(std::string(buffer).size(), 255u);
    std::memset(buffer, '#', sizeof buffer);
    // Length 3 writes three characters and a terminator at index 3, so index 4 keeps its filler.
    ASSERT_TRUE(menu.getItemText(0, buffer, 3));
    EXPECT_STREQ(buffer, "xxx");
    EXPECT_EQ(buffer[4], '#');
    EXPECT_TRUE(menu.setSelectedText("chosen"));
    EXPECT_EQ(texts(menu), (std::vector<std::string>{"chosen", ""}));
    EXPECT_FALSE(menu.getItemText(5, buffer, 10));
    EXPECT_FALSE(menu.setItemText(-1, "x"));
    // A bad index clears the earlier selection of item 0 rather than keeping it.
    menu.select(7);
    EXPECT_EQ(menu.getSelected(), -1);
}

TEST(EffectMenu, ThePopupOpensAtTheCornerThePlacementNames)
{
    JView view(nullptr, {100, 50, 300, 200});
    JFrameworkTest::TestControl owner(nullptr, {10, 20, 30, 60}, 0);
    view.addChild(&owner);
    JN4VMatrixMenuImp menu;
    menu.setOwner(&owner);
    struct Case {
        std::int32_t placement;
        JPoint at;
    };
    // The owner's edges plus the view's origin (100, 50) give left 110, top 70, right 130 and
    // bottom 110. Placements 5 and 6 use the horizontal middle, 120. For 0 and 9 the point passed
    // in comes back unchanged.
    const Case cases[] = {{1, {110, 70}}, {2, {110, 110}}, {3, {130, 70}}, {4, {130, 110}},
                          {5, {120, 70}}, {6, {120, 110}}, {0, {7, 8}},    {9, {7, 8}}};
    for (const Case& c : cases) {
        menu.setPlacement(c.placement);
        JPoint out;
        EXPECT_EQ(menu.popupPosition({7, 8}, out), c.at) << c.placement;
    }
}

TEST(EffectMenu, TheWrapperHandsOutTheQtVariant)
{
    JN4VWrapper wrapper(nullptr);
    // The caller owns the returned menu, so it goes straight into a unique_ptr.
    std::unique_ptr<JMatrixMenuImp> menu(wrapper.createMatrixMenuImp());
    ASSERT_NE(dynamic_cast<JN4VMatrixMenuImp*>(menu.get()), nullptr);
    EXPECT_EQ(menu->show(), 0);
}

} // namespace
