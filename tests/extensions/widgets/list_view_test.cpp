/*
 * Exercises a scrolling list widget in a headless scene, from stacking and scrolling to selection
 * and cloning. A test changes a list, calls frame() so that the layout is worked out, and only
 * then reads positions and container sizes; item counts, indexes and parents are read straight
 * after the call. Touch tests put the list in a touch group, drive it with begin, move and end,
 * and read the reported events from a log. Vertical positions count upwards, so the first item has
 * the highest top.
 */
#include <gtest/gtest.h>

#include <vector>

#include "cocoa/CCArray.h"
#include "extensions/widgets/LayoutParameter.h"
#include "extensions/widgets/ListView.h"
#include "extensions/widgets/TouchGroup.h"
#include "support/touch_test_support.h"
#include "extensions/widgets/widget_test_support.h"

using namespace engine;
using namespace engine::ui;
using widgettest::box;

namespace {

using Events = std::vector<int>;

// Keeps the list's events in the order they arrive. take() hands them over and empties the log, so
// each check sees just what came since the last one.
class ListLog : public widgettest::EventLog<ListViewEventType> {
public:
    void watch(ListView* list) {
        list->addEventListenerListView(this, listvieweventselector(ListLog::onEvent));
    }
};

class ListViewTest : public touchtest::TouchSceneTest {
protected:
    void SetUp() override {
        TouchSceneTest::SetUp();
        frame(); // the scene runs from the first frame on
    }
    // A vertical list of 200 x 300 at (50, 50), in the scene.
    ListView* list() {
        ListView* l = box<ListView>("list", 50, 50, 200, 300);
        scene->addChild(l);
        return l;
    }
    // As wide as the list, so that only the height matters to the stacking.
    Widget* item(const char* name, float height) { return box<Layout>(name, 0, 0, 200, height, false); }
    // Top edges in item order. They are compared exactly, which works because the heights and
    // margins used are whole numbers.
    std::vector<float> tops(ListView* l) {
        std::vector<float> out;
        CCObject* object = nullptr;
        CCARRAY_FOREACH(l->getItems(), object) {
            out.push_back(static_cast<Widget*>(object)->getTopInParent());
        }
        return out;
    }
    // The cast result is used without a null check, so the item must already carry a linear layout
    // parameter. The tests ask after a frame().
    int gravityOf(Widget* w) {
        return static_cast<LinearLayoutParameter*>(w->getLayoutParameter(LAYOUT_PARAMETER_LINEAR))
            ->getGravity();
    }
};

TEST_F(ListViewTest, ItemsStackFromTheTopWithTheMarginBetween) {
    ListView* l = list();
    EXPECT_EQ(l->getDescription(), "ListView");
    l->setItemsMargin(10);
    for (const char* name : {"a", "b", "c"}) {
        l->pushBackCustomItem(item(name, 50));
    }
    frame();
    EXPECT_TRUE(l->getInnerContainerSize().equals(CCSize(200, 300)));
    // Each top is the one before less a height and a margin: 300 - 50 - 10 = 240, then 180.
    EXPECT_EQ(tops(l), (std::vector<float>{300, 240, 180}));

    // Taller than the view: the container takes the total and the list scrolls.
    l->insertCustomItem(item("first", 200), 0);
    frame();
    // 200 + 3 x 50 for the items and 3 x 10 for the margins make 380.
    EXPECT_FLOAT_EQ(l->getInnerContainerSize().height, 380);
    EXPECT_EQ(tops(l), (std::vector<float>{380, 170, 110, 50}));
    // The container overhangs at the bottom: its top stays level with the view's top at 300, so
    // its lower edge is at -80 until the jump brings it to 0.
    EXPECT_FLOAT_EQ(l->getInnerContainer()->getTopInParent(), 300);
    l->jumpToBottom();
    EXPECT_FLOAT_EQ(l->getInnerContainer()->getPosition().y, 0);

    l->removeItem(0);
    l->removeLastItem();
    // The two items left need 50 + 10 + 50 = 110, less than the view, so the container goes back
    // to 300 high and the first top with it.
    frame();
    EXPECT_EQ(l->getItems()->count(), 2u);
    EXPECT_EQ(l->getChildrenCount(), 2u);
    EXPECT_EQ(tops(l), (std::vector<float>{300, 240}));
}

TEST_F(ListViewTest, AHorizontalListRowsItsItemsFromTheLeft) {
    ListView* l = list();
    l->setDirection(SCROLLVIEW_DIR_HORIZONTAL);
    l->setGravity(LISTVIEW_GRAVITY_BOTTOM);
    l->setItemsMargin(5);
    Widget* a = box<Layout>("a", 0, 0, 150, 40, false);
    Widget* b = box<Layout>("b", 0, 0, 150, 40, false);
    l->pushBackCustomItem(a);
    l->pushBackCustomItem(b);
    frame();
    EXPECT_EQ(l->getInnerContainer()->getLayoutType(), LAYOUT_LINEAR_HORIZONTAL);
    // 150 + 5 + 150 = 305 is wider than the 200 of the view, while the height stays that of the
    // view.
    EXPECT_TRUE(l->getInnerContainerSize().equals(CCSize(305, 300)));
    EXPECT_FLOAT_EQ(a->getPosition().x, 0);
    EXPECT_FLOAT_EQ(b->getPosition().x, 155);
    EXPECT_FLOAT_EQ(b->getPosition().y, 0);
}

TEST_F(ListViewTest, RefusalsLeaveTheListAsItWas) {
    ListView* l = list();
    l->pushBackDefaultItem(); // no model
    l->insertDefaultItem(0);
    EXPECT_EQ(l->getItems()->count(), 0u);
    l->setItemModel(item("model", 30));
    // A null model does not clear the one already set: the two default items pushed next are still
    // made from it.
    l->setItemModel(nullptr);
    l->pushBackDefaultItem();
    l->pushBackDefaultItem();
    l->pushBackCustomItem(nullptr);
    // Indexes outside 0..count are ignored, for default and custom items alike.
    Widget* stray = item("stray", 30);
    l->insertCustomItem(stray, -1);
    // With two items, 3 is past the end but 2 is a valid place to insert, meaning append, as the
    // later insert shows. For removal 2 is already out of range.
    l->insertCustomItem(stray, 3);
    l->insertDefaultItem(-1);
    l->insertDefaultItem(3);
    // A refused item gets no parent, which leaves it free to be inserted further down.
    EXPECT_EQ(stray->getParent(), nullptr);
    l->removeItem(-1);
    l->removeItem(2);
    EXPECT_EQ(l->getItems()->count(), 2u);
    EXPECT_EQ(l->getChildrenCount(), 2u);
    EXPECT_EQ(l->getItem(2), nullptr);
    EXPECT_EQ(l->getIndex(stray), -1);
    EXPECT_STREQ(l->getItem(1)->getName(), "model");
    l->insertCustomItem(stray, 2);
    EXPECT_EQ(l->getIndex(stray), 2);

    // A direction of both ways leaves the list vertical.
    l->setDirection(SCROLLVIEW_DIR_BOTH);
    EXPECT_EQ(l->getDirection(), SCROLLVIEW_DIR_VERTICAL);
    // A gravity of the other axis keeps the items' gravity.
    l->setGravity(LISTVIEW_GRAVITY_RIGHT);
    frame();
    EXPECT_EQ(gravityOf(stray), LINEAR_GRAVITY_RIGHT);
    // Top belongs to a horizontal list, so the right gravity set before must survive it.
    l->setGravity(LISTVIEW_GRAVITY_TOP);
    frame();
    EXPECT_EQ(gravityOf(stray), LINEAR_GRAVITY_RIGHT);

    l->removeAllItems();
    EXPECT_EQ(l->getItems()->count(), 0u);
    EXPECT_EQ(l->getChildrenCount(), 0u);
}

TEST_F(ListViewTest, ATouchInsideAnItemSelectsIt) {
    TouchGroup* group = TouchGroup::create();
    scene->addChild(group);
    ListView* l = box<ListView>("list", 50, 50, 200, 300);
    ListLog log;
    log.watch(l);
    // Three rows of 100 fill the list from 350 down to 50 on the screen, so a covers 250..350 and
    // b 150..250.
    for (const char* name : {"a", "b", "c"}) {
        Layout* row = box<Layout>(name, 0, 0, 200, 100, false);
        // A button in the middle of each row.
        row->addChild(box(name, 100, 50, 40, 40));
        l->pushBackCustomItem(row);
    }
    group->addWidget(l);
    frame();

    // The second row spans 150..250 on the screen.
    begin(150, 200);
    EXPECT_EQ(log.take(), (Events{LISTVIEW_ONSELECTEDITEM_START}));
    EXPECT_EQ(l->getCurSelectedIndex(), 1);
    end(150, 200);
    EXPECT_EQ(log.take(), (Events{LISTVIEW_ONSELECTEDITEM_END}));

    // Taken over by the scroll: the end is still reported.
    begin(150, 300);
    EXPECT_EQ(l->getCurSelectedIndex(), 0);
    // 20 points along the scrolling axis are enough for the scroll to take the touch from the
    // button.
    move(150, 320);
    end(150, 320);
    EXPECT_EQ(log.take(), (Events{LISTVIEW_ONSELECTEDITEM_START, LISTVIEW_ONSELECTEDITEM_END}));
}

TEST_F(ListViewTest, CloneCopiesTheItemsAndTheirModel) {
    ListView* model = box<ListView>("list", 0, 0, 200, 300);
    model->setItemModel(item("model", 30));
    model->setItemsMargin(4);
    model->setGravity(LISTVIEW_GRAVITY_LEFT);
    model->pushBackDefaultItem();
    model->pushBackCustomItem(item("custom", 20));
    auto* copy = dynamic_cast<ListView*>(model->clone());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->getItems()->count(), 2u);
    EXPECT_EQ(copy->getChildrenCount(), 2u);
    EXPECT_STREQ(copy->getItem(1)->getName(), "custom");
    EXPECT_NE(copy->getItem(1), model->getItem(1));
    // Works only if the clone took over the model as well as the items made from it.
    copy->pushBackDefaultItem();
    EXPECT_STREQ(copy->getItem(2)->getName(), "model");
    scene->addChild(copy);
    frame();
    // The first row is the model's 30 high and the margin of 4 is copied too, which puts the
    // second top at 266.
    EXPECT_FLOAT_EQ(copy->getItem(1)->getTopInParent(), 300 - 30 - 4);
    EXPECT_EQ(gravityOf(copy->getItem(0)), LINEAR_GRAVITY_LEFT);
}

} // namespace
