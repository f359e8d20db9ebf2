/*
 * Checks where a layout puts its children, in exact coordinates. The helpers build a layout of one
 * type, add children and fill in the parameter that each child received on being added;
 * sortAllChildren() then places them at once, without drawing a frame. Expected values are
 * positions of the child's anchor point, so its size and anchor enter the sums along with gravity
 * or alignment and margins.
 */
#include <gtest/gtest.h>

#include "extensions/widgets/Layout.h"
#include "extensions/widgets/LayoutParameter.h"
#include "support/scene_test_support.h"
#include "extensions/widgets/widget_test_support.h"

using namespace engine;
using namespace engine::ui;
using widgettest::box;

namespace {

class LayoutPlacementTest : public scene_test::SceneTest {
protected:
    Layout* layout(int type, float width, float height) {
        Layout* l = box<Layout>("layout", 0, 0, width, height, false);
        l->setLayoutType(type);
        return l;
    }
    // A child of the given size and anchor, added to the layout.
    Widget* child(Layout* parent, float width, float height, CCPoint anchor, float x = 0, float y = 0) {
        Widget* w = box("child", x, y, width, height, false);
        w->setAnchorPoint(anchor);
        parent->addChild(w);
        return w;
    }
    // The child must already be in a linear layout, since adding it there is what gives it the
    // parameter fetched here; the result is used without a null check.
    LinearLayoutParameter* linear(Widget* w, int gravity, Margin margin = Margin()) {
        auto* p = static_cast<LinearLayoutParameter*>(w->getLayoutParameter(LAYOUT_PARAMETER_LINEAR));
        p->setGravity(gravity);
        p->setMargin(margin);
        return p;
    }
    // Siblings find each other by the name stored in this parameter, not by the widget's own name,
    // which is "child" for all of them.
    RelativeLayoutParameter* relative(Widget* w, int align, const char* name, const char* to,
                                      Margin margin = Margin()) {
        auto* p = static_cast<RelativeLayoutParameter*>(w->getLayoutParameter(LAYOUT_PARAMETER_RELATIVE));
        p->setAlign(align);
        p->setRelativeName(name);
        p->setRelativeToWidgetName(to);
        p->setMargin(margin);
        return p;
    }
};

void expectAt(Widget* w, float x, float y) {
    EXPECT_FLOAT_EQ(w->getPosition().x, x);
    EXPECT_FLOAT_EQ(w->getPosition().y, y);
}

TEST_F(LayoutPlacementTest, VerticalStacksFromTheTopByGravityAndMargins) {
    Layout* column = layout(LAYOUT_LINEAR_VERTICAL, 100, 300);
    Widget* first = child(column, 50, 100, ccp(0.5f, 0.5f));
    Widget* second = child(column, 50, 100, ccp(0.5f, 0.5f));
    Widget* right = child(column, 20, 10, ccp(0, 0));
    linear(right, LINEAR_GRAVITY_RIGHT, Margin(4, 6, 9, 2));
    Widget* centred = child(column, 20, 10, ccp(0, 0));
    linear(centred, LINEAR_GRAVITY_CENTER_HORIZONTAL);
    column->sortAllChildren();
    // The first child hangs from the top: 300 - 100 / 2 = 250. The second follows 100 lower.
    expectAt(first, 25, 250);
    expectAt(second, 25, 150);
    // x is 100 - 20 + the left margin 4 = 84. y starts at 100, the bottom of the second child, and
    // loses the top margin 6 and the height 10.
    expectAt(right, 84, 84); // the right margin does not pull it in
    // The bottom margin 2 of the child before counts here: 84 - 2 - 10 = 72.
    expectAt(centred, 40, 72);
}

TEST_F(LayoutPlacementTest, HorizontalRowsFromTheLeftAndOnlyTheTopMarginMovesVertically) {
    Layout* row = layout(LAYOUT_LINEAR_HORIZONTAL, 300, 100);
    Widget* bottom = child(row, 40, 20, ccp(0, 0));
    linear(bottom, LINEAR_GRAVITY_BOTTOM, Margin(0, 5, 7, 11));
    Widget* middle = child(row, 30, 10, ccp(0.5f, 0.5f));
    linear(middle, LINEAR_GRAVITY_CENTER_VERTICAL, Margin(3, 0, 0, 0));
    Widget* top = child(row, 20, 20, ccp(0, 0));
    row->sortAllChildren();
    // The top margin 5 pushes the child below the row, and the bottom margin 11 has no effect.
    expectAt(bottom, 0, -5);
    // The cursor is at 40 + 7 after the first child; the left margin 3 and half the width 15 make
    // 65.
    expectAt(middle, 65, 50);
    // The middle child ends at 50 + 30 = 80. Without a gravity of its own the child sits at the
    // top, 100 - 20.
    expectAt(top, 80, 80);
}

TEST_F(LayoutPlacementTest, RelativeAlignmentsAndTheirMargins) {
    // Parent 200 x 100; the target r is centred (80..120 by 40..60); the child is 10 x 8, anchor
    // (0.2, 0.25), margin left 1, top 2, right 3, bottom 4.
    struct Case {
        int align;
        float x, y;
    };
    // The anchor lies (2, 2) inside the child. Alignment 3 gives x = 200 - 10 - 3 + 2 = 189, and
    // 10, above the target, gives y = 60 + 4 + 2 = 66. On a centred axis the margins do not count:
    // 5 gives 95 + 2 = 97. Alignment 22 ends at the origin, without anchor or margin.
    const Case cases[] = {{0, 3, 92},   {1, 3, 92},    {2, 97, 92},   {3, 189, 92},  {4, 3, 48},
                          {5, 97, 48},  {6, 189, 48},  {7, 3, 6},     {8, 97, 6},    {9, 189, 6},
                          {10, 83, 66}, {11, 97, 66},  {12, 109, 66}, {13, 69, 52},  {14, 69, 48},
                          {15, 69, 46}, {16, 123, 52}, {17, 123, 48}, {18, 123, 46}, {19, 83, 32},
                          {20, 97, 32}, {21, 109, 32}, {22, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        Layout* parent = layout(LAYOUT_RELATIVE, 200, 100);
        Widget* target = child(parent, 40, 20, ccp(0, 0));
        relative(target, RELATIVE_CENTER_IN_PARENT, "r", "");
        // The start at (50, 50) matches no expected place, so a child that was never moved is
        // noticed.
        Widget* k = child(parent, 10, 8, ccp(0.2f, 0.25f), 50, 50);
        relative(k, c.align, "", "r", Margin(1, 2, 3, 4));
        parent->sortAllChildren();
        expectAt(target, 80, 40);
        expectAt(k, c.x, c.y);
    }
}

TEST_F(LayoutPlacementTest, RelativeTargetsArePlacedFirstAndCyclesEnd) {
    // A target name that matches no sibling places against nothing: the margin only.
    Layout* parent = layout(LAYOUT_RELATIVE, 200, 100);
    Widget* alone = child(parent, 10, 10, ccp(0, 0), 50, 50);
    relative(alone, RELATIVE_LOCATION_ABOVE_LEFTALIGN, "", "missing", Margin(10, 0, 0, 5));
    parent->sortAllChildren();
    expectAt(alone, 10, 5);

    // b comes first but waits for a, which comes later.
    parent = layout(LAYOUT_RELATIVE, 200, 100);
    Widget* b = child(parent, 20, 10, ccp(0, 0));
    relative(b, RELATIVE_LOCATION_BELOW_CENTER, "b", "a");
    Widget* a = child(parent, 40, 20, ccp(0, 0), 0, 0);
    relative(a, RELATIVE_CENTER_IN_PARENT, "a", "");
    parent->sortAllChildren();
    expectAt(a, 80, 40);
    // b is centred under a: x = 80 + 20 - 10 = 90, y = 40 - 10 = 30. Placed before a, it would
    // have used a's old place at the origin.
    expectAt(b, 90, 30);

    // Two children naming each other keep their places; a third is still placed.
    parent = layout(LAYOUT_RELATIVE, 200, 100);
    Widget* x = child(parent, 10, 10, ccp(0, 0), 1, 2);
    relative(x, RELATIVE_LOCATION_BELOW_CENTER, "x", "y");
    Widget* y = child(parent, 10, 10, ccp(0, 0), 3, 4);
    relative(y, RELATIVE_LOCATION_ABOVE_CENTER, "y", "x");
    Widget* free = child(parent, 10, 10, ccp(0, 0), 5, 6);
    relative(free, RELATIVE_ALIGN_PARENT_RIGHT_BOTTOM, "", "");
    parent->sortAllChildren();
    // Neither child can go first, so both stay where they were created. The distinct start values
    // show that, and the third child's 190 shows that the pass goes on and ends.
    expectAt(x, 1, 2);
    expectAt(y, 3, 4);
    expectAt(free, 190, 0);
}

TEST_F(LayoutPlacementTest, AbsoluteLayoutsLeaveChildrenWhereTheyAre) {
    Layout* parent = layout(LAYOUT_ABSOLUTE, 200, 100);
    Widget* w = child(parent, 10, 10, ccp(0, 0), 7, 8);
    parent->sortAllChildren();
    expectAt(w, 7, 8);
}

} // namespace
