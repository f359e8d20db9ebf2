/*
 * These tests drive scroll views with simulated touches and frame ticks and check the container
 * offset, the delegate calls, the zoom scale and the script handlers. Offsets are at most 0 and
 * run down to the view size minus the scaled container size, with room beyond that only while
 * bouncing is on. A touch first has to leave a dead zone, then drags the container, and on release
 * hands its last step to the inertia. The clipping tests at the end draw real frames and read
 * pixels back, so they depend on exact screen positions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cocoa/CCArray.h"
#include "extensions/scroll_views/CCScrollView.h"
#include "extensions/scroll_views/scroll_view_test_support.h"
#include "layers_scenes/CCLayerColor.h"
#include "platform/CCDevice.h"
#include "script_support/CCScriptSupport.h"
#include "support/runtime_test_support.h"

using namespace engine;
using namespace engine::extension;
using spritetest::kClear;
using spritetest::kGreen;
using spritetest::kRed;

namespace {

// Only counts the calls. The tests compare counts before and after a step, since setting an offset
// directly notifies as well.
class Listener : public CCScrollViewDelegate {
public:
    void scrollViewDidScroll(CCScrollView*) override { ++scrolls; }
    void scrollViewDidZoom(CCScrollView*) override { ++zooms; }
    int scrolls = 0;
    int zooms = 0;
};

class ScrollViewTest : public scrolltest::ScrollSceneTest {
protected:
    // A 200 x 200 view at (60, 100) over a 1000 x 2000 container.
    CCScrollView* addView(CCScrollViewDirection direction = kCCScrollViewDirectionBoth) {
        CCScrollView* view = CCScrollView::create(CCSize(200, 200));
        view->setPosition(CCPoint(60, 100));
        // This sizes the container and not the view, which keeps its 200 x 200.
        view->setContentSize(CCSize(1000, 2000));
        view->setDirection(direction);
        view->setDelegate(&listener);
        scene->addChild(view);
        return view;
    }
    // Points a finger must travel to leave the dead zone (the view draws one point per pixel).
    static float deadZone() { return CCScrollView::kMoveInch * static_cast<float>(CCDevice::getDPI()); }

    // The views are given a pointer to this listener, so it is a fixture member and not a local of
    // a helper.
    Listener listener;
};

TEST_F(ScrollViewTest, CreatesItsOwnContainerAndPutsChildrenIntoIt) {
    CCScrollView* view = CCScrollView::create();
    ASSERT_NE(view, nullptr);
    EXPECT_FLOAT_EQ(view->getViewSize().width, 200);
    EXPECT_FLOAT_EQ(view->getViewSize().height, 200);
    CCNode* container = view->getContainer();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->getParent(), view);
    EXPECT_TRUE(view->isBounceable());
    EXPECT_TRUE(view->isClippingToBounds());
    EXPECT_EQ(view->getDirection(), kCCScrollViewDirectionBoth);

    CCNode* child = CCNode::create();
    // Both values are set to the opposite of what the scroll view wants, so the checks below show
    // that adding a child resets them.
    child->setAnchorPoint(CCPoint(0.5f, 0.5f));
    child->ignoreAnchorPointForPosition(true);
    view->addChild(child, 3);
    // The child lands in the container, not in the view itself, and keeps the order it was added
    // with.
    EXPECT_EQ(child->getParent(), container);
    EXPECT_EQ(child->getZOrder(), 3);
    EXPECT_FLOAT_EQ(child->getAnchorPoint().x, 0);
    EXPECT_FALSE(child->isIgnoreAnchorPointForPosition());

    view->setContentSize(CCSize(500, 300));
    EXPECT_FLOAT_EQ(container->getContentSize().width, 500);
    EXPECT_FLOAT_EQ(view->getContentSize().height, 300);
    // A null container keeps the old one.
    view->setContainer(nullptr);
    EXPECT_EQ(view->getContainer(), container);
}

TEST_F(ScrollViewTest, OffsetsClampOnlyWithoutBouncingAndInsetsReachAFifthOfTheView) {
    CCScrollView* view = addView();
    // The lowest offset is the view size minus the container size: 200 - 1000 = -800 across and
    // 200 - 2000 = -1800 up.
    EXPECT_FLOAT_EQ(view->minContainerOffset().x, -800);
    EXPECT_FLOAT_EQ(view->minContainerOffset().y, -1800);
    struct Case {
        bool bounce;
        CCPoint asked;
        CCPoint expected;
    };
    // With bouncing on, the offset is taken as asked. With it off, each axis is clamped by itself
    // to -800..0 and -1800..0, so (50, -2000) becomes (0, -1800) and (-900, 10) becomes (-800, 0).
    const Case cases[] = {
        {true, CCPoint(50, -2000), CCPoint(50, -2000)},
        {false, CCPoint(50, -2000), CCPoint(0, -1800)},
        {false, CCPoint(-900, 10), CCPoint(-800, 0)},
        {false, CCPoint(-300, -700), CCPoint(-300, -700)},
    };
    for (const Case& c : cases) {
        view->setBounceable(c.bounce);
        const int before = listener.scrolls;
        view->setContentOffset(c.asked);
        EXPECT_FLOAT_EQ(view->getContentOffset().x, c.expected.x) << c.bounce;
        EXPECT_FLOAT_EQ(view->getContentOffset().y, c.expected.y) << c.bounce;
        // One call gives exactly one notification, whether or not the offset was clamped.
        EXPECT_EQ(listener.scrolls, before + 1);
    }
    view->updateInset();
    // The view is given the container it already has. The container has to survive that, because
    // the next step scales it.
    view->setContainer(view->getContainer());
    view->getContainer()->setScale(2.0f);
    // The limit uses the scaled size: 2000 at scale 2 is 4000, so the lowest offset falls to
    // -3800.
    EXPECT_FLOAT_EQ(view->minContainerOffset().y, 200 - 4000);
}

TEST_F(ScrollViewTest, DragStartsOnlyPastTheDeadZoneAndThenFollowsTheFinger) {
    CCScrollView* view = addView();
    // Starting in the middle leaves room on both axes, so the edges do not affect the result.
    view->setContentOffset(CCPoint(-400, -900));
    // The zone is a distance in inches, so its length in points depends on the screen density and
    // the moves below are built from it.
    const float zone = deadZone();
    ASSERT_GT(zone, 6.0f);

    begin(150, 200);
    // Dragging is already true when the finger goes down; only the moved flag waits for the dead
    // zone.
    EXPECT_TRUE(view->isDragging());
    // 0.04 inch: inside the zone.
    move(150, 200 + 0.04f * CCDevice::getDPI());
    EXPECT_FALSE(view->isTouchMoved());
    EXPECT_FLOAT_EQ(view->getContentOffset().y, -900);
    // Past the zone: the drag starts but the content stays.
    move(150, 200 + zone + 1);
    EXPECT_TRUE(view->isTouchMoved());
    EXPECT_FLOAT_EQ(view->getContentOffset().y, -900);
    // Later moves carry the content with the finger.
    move(140, 200 + zone + 31);
    // The step is measured from the move that left the zone, not from where the finger went down:
    // -10 across and +30 up, giving -400 - 10 and -900 + 30.
    EXPECT_FLOAT_EQ(view->getContentOffset().x, -410);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, -870);
    cancel(140, 200 + zone + 31);
    EXPECT_FALSE(view->isDragging());
    EXPECT_FALSE(view->isTouchMoved());
}

TEST_F(ScrollViewTest, ADirectedViewIgnoresTheOtherAxis) {
    for (CCScrollViewDirection direction :
         {kCCScrollViewDirectionVertical, kCCScrollViewDirectionHorizontal}) {
        CCScrollView* view = addView(direction);
        view->setContentOffset(CCPoint(-400, -900));
        begin(150, 200);
        // This move only leaves the dead zone. The next one adds 30 across and 20 up, of which the
        // view takes just its own axis: -900 + 20 = -880 or -400 + 30 = -370.
        move(150 + 20, 200 + 20);
        move(150 + 50, 200 + 40);
        const bool vertical = direction == kCCScrollViewDirectionVertical;
        EXPECT_FLOAT_EQ(view->getContentOffset().x, vertical ? -400 : -370);
        EXPECT_FLOAT_EQ(view->getContentOffset().y, vertical ? -880 : -900);
        cancel(150 + 50, 200 + 40);
        // Without this the first view would still lie in the same place when the second one is
        // touched.
        view->removeFromParent();
    }
}

TEST_F(ScrollViewTest, InertiaDecaysByFivePercentAFrameAndStopsAtOnePoint) {
    CCScrollView* view = addView(kCCScrollViewDirectionVertical);
    view->setContentOffset(CCPoint(0, -900));
    begin(150, 200);
    move(150, 230); // leaves the dead zone
    move(150, 240); // a step of 10 points
    end(150, 240);
    // The last move before release, 10 points, becomes the starting speed of the inertia.
    ASSERT_NEAR(view->getScrollDistance().y, 10, 1e-3);
    EXPECT_FALSE(view->isDragging());

    const float start = view->getContentOffset().y;
    float velocity = view->getScrollDistance().y;
    const int before = listener.scrolls;
    for (int i = 0; i < 60; ++i) {
        tick();
    }
    // The speed after n frames is 10 * 0.95^n. It is about 1.05 after 44 frames and 0.99 after 45,
    // so there are 45 moves and the remaining ticks change nothing.
    EXPECT_EQ(listener.scrolls - before, 45);
    float travelled = 0;
    // The distance is added before the speed decays, so the first frame moves the full 10 points.
    // The sum is about 180, which takes the offset from -890 to about -710, well short of the edge
    // at 0.
    for (int i = 0; i < 45; ++i) {
        travelled += velocity;
        velocity *= 0.95f;
    }
    EXPECT_NEAR(view->getContentOffset().y - start, travelled, 0.01f);
}

TEST_F(ScrollViewTest, InertiaPastTheEdgeStopsAtTheInsetAndSpringsBack) {
    CCScrollView* view = addView(kCCScrollViewDirectionVertical);
    // Offset 0 is the top limit, so dragging upwards goes straight past the edge. Bouncing is on
    // by default, which lets the drag do that.
    view->setContentOffset(CCPoint(0, 0));
    begin(150, 200);
    move(150, 230);
    move(150, 260);
    end(150, 260);
    EXPECT_NEAR(view->getContentOffset().y, 30, 1e-3);
    // One frame of 30 points carries the content past the inset, 40 points (a fifth of the view) beyond
    // the top offset of 0, and inertia stops there.
    const int before = listener.scrolls;
    tick(); // a new timer only starts counting
    tick();
    EXPECT_NEAR(view->getContentOffset().y, 60, 1e-3);
    EXPECT_EQ(listener.scrolls, before + 1);
    // The spring back to the edge takes 0.15 s.
    tick();
    tick();
    // Checked between the ends, so a jump straight back to the edge would fail here.
    EXPECT_GT(view->getContentOffset().y, 0.0f);
    EXPECT_LT(view->getContentOffset().y, 60.0f);
    for (int i = 0; i < 10; ++i) {
        tick();
    }
    EXPECT_FLOAT_EQ(view->getContentOffset().y, 0);
}

TEST_F(ScrollViewTest, APinchReportsAZoomButTheScaleStaysAtOne) {
    CCScrollView* view = addView();
    begin(100, 200, 1);
    begin(200, 200, 2);
    // The second finger turns the drag into a pinch.
    EXPECT_FALSE(view->isDragging());
    // The fingers go from 100 to 140 points apart, which asks for a larger scale. The scale is
    // held at 1, but the delegate is still told.
    move(240, 200, 2);
    EXPECT_EQ(listener.zooms, 1);
    EXPECT_FLOAT_EQ(view->getZoomScale(), 1.0f);
    end(240, 200, 2);
    end(100, 200, 1);
    EXPECT_EQ(view->getTouches()->count(), 0u);

    // Animated zooms run a tween on "zoomScale" that lands on the clamped scale.
    view->setZoomScale(3.0f, true);
    // Starting the animated zoom does not notify; the count is still the one from the pinch.
    EXPECT_EQ(listener.zooms, 1);
    // The tween callback is called by hand in place of a running frame. It asks for 2, ends at 1
    // and notifies once.
    view->updateTweenAction(2.0f, "zoomScale");
    EXPECT_EQ(listener.zooms, 2);
    EXPECT_FLOAT_EQ(view->getZoomScale(), 1.0f);
}

TEST_F(ScrollViewTest, RefusesTouchesWhenHiddenOutsideOrBeyondTheThird) {
    CCScrollView* view = addView();
    begin(10, 10, 9); // outside the view rectangle
    EXPECT_EQ(view->getTouches()->count(), 0u);
    // All four points lie inside the view, so the fourth touch is refused for the number of
    // fingers and not for its place.
    for (intptr_t id = 1; id <= 4; ++id) {
        begin(100 + id, 150, id);
    }
    EXPECT_EQ(view->getTouches()->count(), 3u);
    for (intptr_t id = 1; id <= 4; ++id) {
        cancel(100 + id, 150, id);
    }
    EXPECT_EQ(view->getTouches()->count(), 0u);

    view->setVisible(false);
    begin(150, 150, 5);
    EXPECT_EQ(view->getTouches()->count(), 0u);
    cancel(150, 150, 5);
    // Shown again, because a hidden view would refuse the next touch and there would be no drag to
    // drop.
    view->setVisible(true);

    // Touches off drops the drag in progress.
    begin(150, 150, 6);
    EXPECT_TRUE(view->isDragging());
    view->setTouchEnabled(false);
    EXPECT_FALSE(view->isDragging());
    EXPECT_EQ(view->getTouches()->count(), 0u);
}

TEST_F(ScrollViewTest, AnimatedOffsetsNotifyEveryFrameUntilTheMoveEnds) {
    CCScrollView* view = addView();
    view->setContentOffset(CCPoint(-100, -300), true);
    // An animated offset changes nothing until the first frame has run.
    EXPECT_FLOAT_EQ(view->getContentOffset().x, 0);
    // The zero-length tick starts the move, so that the next one already shows it under way.
    tick(0.0f);
    tick(0.05f);
    const int midway = listener.scrolls;
    EXPECT_GE(midway, 1);
    // A quarter of a second in total is past the end of the move, so the offset is exactly the one
    // asked for.
    tick(0.2f);
    EXPECT_FLOAT_EQ(view->getContentOffset().x, -100);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, -300);
    const int after = listener.scrolls;
    tick();
    // Once the move has ended, a further frame must not notify again.
    EXPECT_EQ(listener.scrolls, after);
    EXPECT_TRUE(view->isNodeVisible(view->getContainer()));
}

TEST_F(ScrollViewTest, UnregisteringAHandlerReleasesItsScriptReference) {
    std::vector<std::string> log;
    auto* engine = new engine_test::RecordingScriptEngine(&log);
    CCScriptEngineRegistry::sharedRegistry()->setScriptEngine(engine);
    {
        CCScrollView* view = CCScrollView::create();
        view->registerScriptHandler(11, CCScrollView::kScrollViewScroll);
        view->registerScriptHandler(12, CCScrollView::kScrollViewZoom);
        EXPECT_EQ(view->getScriptHandler(CCScrollView::kScrollViewZoom), 12);
        view->registerScriptHandler(13, CCScrollView::kScrollViewScroll); // replaces 11
        EXPECT_EQ(view->getScriptHandler(CCScrollView::kScrollViewScroll), 13);
        view->unregisterScriptHandler(CCScrollView::kScrollViewZoom);
        // 0 means that no handler is registered.
        EXPECT_EQ(view->getScriptHandler(CCScrollView::kScrollViewZoom), 0);
        view->unregisterScriptHandler(CCScrollView::kScrollViewZoom); // nothing left to release
        view->retain();
        view->release();
    }
    // The view was autoreleased, so emptying the pool destroys it. This must happen while the
    // script engine is still set, or the release of the last handler would not be logged.
    CCPoolManager::sharedPoolManager()->pop();
    // The log may hold other engine calls, so only the lines that start with "releaseHandler" are
    // kept. Handler 11 goes when it is replaced, 12 when it is unregistered, once in spite of the
    // second call, and 13 with the view.
    std::vector<std::string> released;
    for (const std::string& line : log) {
        if (line.rfind("releaseHandler", 0) == 0) {
            released.push_back(line);
        }
    }
    // The destructor releases what is still registered.
    EXPECT_EQ(released,
              (std::vector<std::string>{"releaseHandler 11", "releaseHandler 12", "releaseHandler 13"}));
    // The engine writes to a vector local to this test, so it must not stay registered after the
    // test returns.
    CCScriptEngineRegistry::sharedRegistry()->setScriptEngine(nullptr);
}

// ---- clipping, read back from the frame

class ScrollClipTest : public ScrollViewTest {
protected:
    // A view of the given size whose container is filled with one colour far past its edges.
    CCScrollView* filledView(float w, float h, const ccColor4B& colour) {
        CCScrollView* view = CCScrollView::create(CCSize(w, h));
        CCLayerColor* fill = CCLayerColor::create(colour, 1000, 1000);
        // The fill runs from -500 to 500 on both axes, so it reaches past all four edges of the
        // view and whatever is cut off there is cut by the clipping.
        fill->setPosition(CCPoint(-500, -500));
        view->getContainer()->addChild(fill);
        return view;
    }
};

TEST_F(ScrollClipTest, DrawsOnlyInsideTheViewRectangle) {
    CCScrollView* view = filledView(100, 80, ccc4(255, 0, 0, 255));
    view->setPosition(CCPoint(40, 60));
    scene->addChild(view);
    frame();
    // The view covers (40, 60) to (140, 140). The samples lie one or two pixels either side of its
    // edges, so a rectangle that is slightly off would show.
    EXPECT_EQ(at(41, 61), kRed);
    EXPECT_EQ(at(138, 138), kRed);
    EXPECT_EQ(at(39, 100), kClear);
    EXPECT_EQ(at(141, 100), kClear);
    EXPECT_EQ(at(100, 141), kClear);
    EXPECT_EQ(at(100, 59), kClear);
}

TEST_F(ScrollClipTest, NestedViewsClipToTheIntersectionAndRestoreTheParentRectangle) {
    // Outer view (20, 20)-(220, 220); inner view at (150, 150) in it, (170, 170)-(270, 270) on screen.
    CCScrollView* outer = filledView(200, 200, ccc4(0, 255, 0, 255));
    outer->setPosition(CCPoint(20, 20));
    scene->addChild(outer);
    CCScrollView* inner = filledView(100, 100, ccc4(255, 0, 0, 255));
    inner->setPosition(CCPoint(150, 150));
    outer->addChild(inner, 1);
    // Drawn after the inner view, still inside the outer one: the outer scissor must be back.
    CCLayerColor* late = CCLayerColor::create(ccc4(0, 0, 255, 255), 1000, 20);
    late->setPosition(CCPoint(-500, 0));
    outer->addChild(late, 2);
    frame();
    // The outer view ends at 220 and the inner one starts at 170, so red may appear only between
    // those two on either axis.
    EXPECT_EQ(at(200, 200), kRed);   // inside both
    EXPECT_EQ(at(230, 200), kClear); // inside the inner view only
    EXPECT_EQ(at(200, 230), kClear);
    EXPECT_EQ(at(100, 100), kGreen); // inside the outer view only
    EXPECT_EQ(at(30, 30), (spritetest::RGBA{0, 0, 255, 255}));
    EXPECT_EQ(at(230, 30), kClear);
    EXPECT_EQ(at(10, 30), kClear);
    // After the views the scissor test is off again.
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

TEST_F(ScrollClipTest, AMirroredViewClipsToItsScreenRectangle) {
    CCScrollView* view = filledView(100, 50, ccc4(255, 0, 0, 255));
    // With the anchor at the corner, the negative scales flip the view about its position: it
    // covers 100 to 200 across and, at twice its height of 50, 200 to 300 up.
    view->setAnchorPoint(CCPoint(0, 0));
    view->setPosition(CCPoint(200, 300));
    view->setScaleX(-1.0f);
    view->setScaleY(-2.0f);
    scene->addChild(view);
    // The rectangle must come out with its lowest corner as origin and a positive size, because
    // OpenGL rejects a scissor box with a negative width or height.
    const CCRect rect = view->getViewRect();
    EXPECT_FLOAT_EQ(rect.origin.x, 100);
    EXPECT_FLOAT_EQ(rect.origin.y, 200);
    EXPECT_FLOAT_EQ(rect.size.width, 100);
    EXPECT_FLOAT_EQ(rect.size.height, 100);
    frame();
    EXPECT_EQ(at(101, 201), kRed);
    EXPECT_EQ(at(198, 298), kRed);
    EXPECT_EQ(at(202, 250), kClear);
    EXPECT_EQ(at(150, 302), kClear);
    EXPECT_EQ(at(98, 250), kClear);
}

} // namespace
