/*
 * Drives a ScrollView through its touch handlers, its scroll and jump calls and its clock, then
 * checks the inner container's position and the events logged. Content sits in the inner
 * container, which moves behind the fixed view. With a view 100 high and a container 300 high, y
 * runs from -200 with the top showing to 0 with the bottom showing. Most tests leave the view out
 * of the scene and step update() by hand, so time passes just as far as they ask; the drawing and
 * touch group tests use the scene.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cocoa/CCArray.h"
#include "extensions/widgets/ScrollView.h"
#include "extensions/widgets/TouchGroup.h"
#include "support/touch_test_support.h"
#include "extensions/widgets/widget_test_support.h"

using namespace engine;
using namespace engine::ui;
using spritetest::kClear;
using spritetest::kRed;
using widgettest::box;
using widgettest::Log;

namespace {

using Events = std::vector<int>;

// Adapts the shared event log to the scroll view's listener type, so that take() hands back the
// events since the last call as plain ints.
class ScrollLog : public widgettest::EventLog<ScrollviewEventType> {
public:
    void watch(ScrollView* view) {
        view->addEventListenerScrollView(this, scrollvieweventselector(ScrollLog::onEvent));
    }
};

const int SCROLLING = SCROLLVIEW_EVENT_SCROLLING;
const int TO_TOP = SCROLLVIEW_EVENT_SCROLL_TO_TOP;
const int BOUNCE_TOP = SCROLLVIEW_EVENT_BOUNCE_TOP;

class WidgetScrollViewTest : public touchtest::TouchSceneTest {
protected:
    void SetUp() override {
        TouchSceneTest::SetUp();
        frame(); // the scene runs from the first frame on
    }
    // A vertical view of 100 x 100 at (50, 50) over an inner container 300 high, its top showing.
    ScrollView* view(float innerHeight = 300) {
        // The container is sized before the log starts watching, so the log holds nothing from the
        // setup.
        ScrollView* v = box<ScrollView>("view", 50, 50, 100, 100);
        v->setInnerContainerSize(CCSize(100, innerHeight));
        log.watch(v);
        return v;
    }
    float innerY(ScrollView* v) { return v->getInnerContainer()->getPosition().y; }
    // Steps the view's clock for the given time, 1/60 s a step.
    void run(ScrollView* v, float seconds) {
        // Rounding matters: 0.15 s is 9 steps, and a product a hair below 9 would lose a step if
        // truncated.
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 60)); ++i) {
            v->update(1.0f / 60.0f);
        }
    }
    // Presses at (100, 100), then drags by (0, dy) in the given number of moves, each after dt.
    void drag(ScrollView* v, float dy, int moves = 1, float dt = 0.0f) {
        // The clock advances before each move, so the slide lasts moves * dt. With the default dt
        // of 0 no time passes and the release starts no inertia. The moves are points on the way
        // to dy, not further offsets: dy 300 in 2 moves goes to 250 and then 400.
        v->handlePress(ccp(100, 100));
        for (int i = 1; i <= moves; ++i) {
            v->update(dt);
            v->handleMove(ccp(100, 100 + dy * i / moves));
        }
        v->handleRelease(ccp(100, 100 + dy));
    }

    ScrollLog log;
};

TEST_F(WidgetScrollViewTest, ChildrenAndNodesLiveInTheInnerContainer) {
    EXPECT_TRUE(ScrollView::create()->isTouchEnabled());
    ScrollView* v = box<ScrollView>("view", 50, 50, 100, 100);
    EXPECT_TRUE(v->isClippingEnabled());
    EXPECT_EQ(v->getClippingType(), LAYOUT_CLIPPING_STENCIL);
    EXPECT_FALSE(v->getInnerContainer()->isTouchEnabled());
    EXPECT_EQ(v->getDescription(), "ScrollView");
    EXPECT_EQ(v->getDirection(), SCROLLVIEW_DIR_VERTICAL);
    // Smaller than the view: the view's size.
    v->setInnerContainerSize(CCSize(10, 10));
    EXPECT_TRUE(v->getInnerContainerSize().equals(CCSize(100, 100)));
    v->setInnerContainerSize(CCSize(100, 300));
    // The top edge lies at the view's height of 100, so the container starts with its top showing.
    EXPECT_FLOAT_EQ(v->getInnerContainer()->getTopInParent(), 100);

    // A red layout as tall as the whole container, so that content reaches beyond the view and
    // clipping can be seen in the pixels.
    Layout* tall = box<Layout>("tall", 0, 0, 100, 300, false);
    tall->setBackGroundColorType(LAYOUT_COLOR_SOLID);
    tall->setBackGroundColor(ccc3(255, 0, 0));
    v->addChild(tall);
    EXPECT_EQ(tall->getParent(), v->getInnerContainer());
    // The same array is expected, not an equal copy: the view hands out the container's own child
    // list.
    EXPECT_EQ(v->getChildren(), v->getInnerContainer()->getChildren());
    EXPECT_EQ(v->getChildrenCount(), 1u);
    EXPECT_EQ(v->getChildByName("tall"), tall);
    CCNode* node = CCNode::create();
    v->addNode(node, 0, 7);
    EXPECT_EQ(node->getParent(), v->getInnerContainer());
    EXPECT_EQ(v->getNodeByTag(7), node);
    v->setLayoutType(LAYOUT_LINEAR_VERTICAL);
    EXPECT_EQ(v->getInnerContainer()->getLayoutType(), LAYOUT_LINEAR_VERTICAL);
    // The view's own background stays its own.
    v->setBackGroundColorType(LAYOUT_COLOR_SOLID);
    EXPECT_EQ(v->getChildrenCount(), 1u);

    // Only the visible part of the content is drawn.
    scene->addChild(v);
    frame();
    EXPECT_EQ(at(100, 100), kRed);
    EXPECT_EQ(at(100, 148), kRed);
    EXPECT_EQ(at(100, 152), kClear);
    // The red layout covers screen y -150 to 150, so this point below the view is clear because of
    // the clipping alone.
    EXPECT_EQ(at(100, 48), kClear);

    // Percentages inside measure against the visible area, not the taller container.
    Widget* half = box("half", 0, 0, 1, 1);
    half->setSizeType(SIZE_PERCENT);
    half->setSizePercent(ccp(0.5f, 0.5f));
    v->addChild(half);
    // Half of the 100 x 100 view is 50 x 50; measured against the 300 high container it would be
    // 50 x 150.
    EXPECT_TRUE(half->getSize().equals(CCSize(50, 50)));
    v->removeChild(half);

    v->removeChild(tall);
    EXPECT_EQ(v->getChildrenCount(), 0u);
    v->removeNode(node);
    EXPECT_EQ(v->getNodes()->count(), 0u);
}

TEST_F(WidgetScrollViewTest, DraggingPastTheTopStopsOrOverScrollsAndBouncesBack) {
    ScrollView* stiff = view();
    // Pulling down while the top shows asks for content above the top. Without bounce the position
    // stays at -200, yet both events are still sent.
    drag(stiff, -10);
    EXPECT_EQ(log.take(), (Events{SCROLLING, TO_TOP}));
    EXPECT_FLOAT_EQ(innerY(stiff), -200);

    ScrollView* bouncy = view();
    bouncy->setBounceEnabled(true);
    bouncy->handlePress(ccp(100, 100));
    bouncy->handleMove(ccp(100, 50));
    EXPECT_EQ(log.take(), (Events{SCROLLING, TO_TOP}));
    // The 50 point pull moves the top edge by 33.33, a third of the view's height, from 100 to
    // 66.67.
    EXPECT_NEAR(bouncy->getInnerContainer()->getTopInParent(), 66.67f, 0.01f);
    bouncy->handleRelease(ccp(100, 50));
    EXPECT_EQ(log.take(), (Events{TO_TOP}));
    // After 9 steps the container is still on its way back and silent. The bounce event comes
    // within the next 6 steps, once the edge is back at 100.
    run(bouncy, 0.15f);
    EXPECT_TRUE(log.take().empty());
    EXPECT_LT(bouncy->getInnerContainer()->getTopInParent(), 100);
    run(bouncy, 0.1f);
    EXPECT_EQ(log.take(), (Events{BOUNCE_TOP}));
    EXPECT_FLOAT_EQ(bouncy->getInnerContainer()->getTopInParent(), 100);
}

TEST_F(WidgetScrollViewTest, InertiaAfterASlideCappedAndDecelerating) {
    // 300 points in 0.1 s: 3000 points a second, capped at 1000, then 500 points in one second.
    ScrollView* v = view(3000);
    drag(v, 300, 2, 0.05f);
    // The container starts at 100 - 3000 = -2900, and the drag itself adds 300.
    EXPECT_FLOAT_EQ(innerY(v), -2600);
    run(v, 0.5f);
    // Slowing from 1000 points a second to rest in one second covers 1000t - 500t² points: 375
    // after half a second and 500 at the end.
    EXPECT_NEAR(innerY(v), -2600 + 375, 1.0f);
    run(v, 1.0f);
    EXPECT_NEAR(innerY(v), -2100, 1.0f);

    // A press of 0.016 s or less starts nothing.
    ScrollView* quick = view(3000);
    drag(quick, 100, 1, 0.016f);
    run(quick, 0.5f);
    EXPECT_FLOAT_EQ(innerY(quick), -2800);
    // Nor with inertia off.
    ScrollView* still = view(3000);
    still->setInertiaScrollEnabled(false);
    drag(still, 100, 2, 0.05f);
    // The slide lasts 0.1 s, long enough for inertia, so the flag alone is what keeps the view
    // still.
    run(still, 0.5f);
    EXPECT_FLOAT_EQ(innerY(still), -2800);
}

TEST_F(WidgetScrollViewTest, AnimatedScrollsLandOnTheirDestination) {
    ScrollView* v = view();
    v->scrollToPercentVertical(50, 1, false);
    run(v, 1.0f);
    // Percent counts from the top: 50 of the 200 point range gives -200 + 100 = -100.
    EXPECT_FLOAT_EQ(innerY(v), -100);
    log.take();
    run(v, 0.5f);
    EXPECT_TRUE(log.take().empty()) << "still scrolling";

    v->scrollToTop(0.5f, true);
    // Running 0.6 s for a 0.5 s scroll leaves spare steps, so the result does not hang on which
    // step ends it.
    run(v, 0.6f);
    EXPECT_NEAR(innerY(v), -200, 0.5f);
    v->scrollToBottom(0.5f, false);
    run(v, 0.6f);
    EXPECT_FLOAT_EQ(innerY(v), 0);
}

TEST_F(WidgetScrollViewTest, AScrollWithoutTimeArrivesAtOnce) {
    struct Case {
        float time;
        bool attenuated;
    };
    for (const Case& c : {Case{0, false}, Case{0, true}, Case{-1, false}, Case{-1, true}}) {
        SCOPED_TRACE(testing::Message() << c.time << " " << c.attenuated);
        ScrollView* v = view();
        v->scrollToPercentVertical(50, c.time, c.attenuated);
        // Checked before the first update, so the whole scroll must happen inside the call. The
        // later run shows that nothing is left moving or reporting.
        EXPECT_FLOAT_EQ(innerY(v), -100);
        log.take();
        run(v, 0.1f);
        EXPECT_FLOAT_EQ(innerY(v), -100);
        EXPECT_TRUE(log.take().empty());
    }
}

TEST_F(WidgetScrollViewTest, JumpsGoAtOnceAndCornersNeedBothDirections) {
    ScrollView* v = box<ScrollView>("view", 0, 0, 100, 100, false);
    v->setInnerContainerSize(CCSize(300, 300));
    v->jumpToBottom();
    EXPECT_FLOAT_EQ(innerY(v), 0);
    v->jumpToPercentVertical(25);
    // A quarter of the 200 point range below the top: -200 + 50 = -150.
    EXPECT_FLOAT_EQ(innerY(v), -150);
    v->jumpToTopLeft(); // vertical only: nothing
    EXPECT_FLOAT_EQ(innerY(v), -150);
    v->setDirection(SCROLLVIEW_DIR_BOTH);
    v->jumpToTopRight();
    // The right edge shows when x is 100 - 300 = -200.
    EXPECT_FLOAT_EQ(v->getContentOffset().x, -200);
    EXPECT_FLOAT_EQ(v->getContentOffset().y, -200);
    // x 50 percent is half of the 200 point range to the left, and y 100 percent is the bottom,
    // offset 0.
    v->jumpToPercentBothDirection(ccp(50, 100));
    EXPECT_FLOAT_EQ(v->getContentOffset().x, -100);
    EXPECT_FLOAT_EQ(v->getContentOffset().y, 0);
}

TEST_F(WidgetScrollViewTest, AChildDraggedPastFivePointsLosesItsTouchToTheView) {
    TouchGroup* group = TouchGroup::create();
    scene->addChild(group);
    ScrollView* v = view();
    // Centred on (100, 100) on the screen: the inner container's top part shows.
    Widget* button = box("button", 50, 250, 40, 40);
    widgettest::TouchLog touches;
    touches.watch(button);
    v->addChild(button);
    group->addWidget(v);
    frame();

    // A 4 point move stays with the button, which gets a normal end, and the content does not
    // move.
    begin(100, 100);
    move(100, 104);
    end(100, 104);
    EXPECT_EQ(touches.take(), (Log{"button:began", "button:moved", "button:ended"}));
    EXPECT_FLOAT_EQ(innerY(v), -200);

    begin(100, 100);
    move(100, 106);
    end(100, 106);
    EXPECT_EQ(touches.take(), (Log{"button:began", "button:moved", "button:canceled"}));
    // Once the view takes over it scrolls by the full 6 points, not just by the part beyond five.
    EXPECT_FLOAT_EQ(innerY(v), -194);
}

TEST_F(WidgetScrollViewTest, CloneCopiesTheScrollingAndTheContent) {
    ScrollView* model = view(400);
    // These settings differ from those of a plain view() here, so a setting the clone left out
    // would show.
    model->setDirection(SCROLLVIEW_DIR_BOTH);
    model->setBounceEnabled(true);
    model->setInertiaScrollEnabled(false);
    model->addChild(box("item", 10, 10, 5, 5));
    auto* copy = dynamic_cast<ScrollView*>(model->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->getInnerContainerSize().equals(CCSize(100, 400)));
    EXPECT_EQ(copy->getDirection(), SCROLLVIEW_DIR_BOTH);
    EXPECT_TRUE(copy->isBounceEnabled());
    EXPECT_FALSE(copy->isInertiaScrollEnabled());
    ASSERT_EQ(copy->getChildrenCount(), 1u);
    // The cloned child must sit in the copy's own container, not in the model's.
    EXPECT_EQ(copy->getChildByName("item")->getParent(), copy->getInnerContainer());
}

} // namespace
