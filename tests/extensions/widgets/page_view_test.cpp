/*
 * Tests a view that shows one page at a time and turns by dragging. Touches go through a touch
 * group to the view, which shifts its pages with the finger and picks the page to show on release.
 * The turn then advances only as run() steps the view's clock, and its event is reported at the
 * end. Page positions are read relative to the view, so the page on show is at 0 and its
 * neighbours are 320 to either side.
 */
#include <gtest/gtest.h>

#include <vector>

#include "cocoa/CCArray.h"
#include "extensions/widgets/PageView.h"
#include "extensions/widgets/TouchGroup.h"
#include "support/touch_test_support.h"
#include "extensions/widgets/widget_test_support.h"

using namespace engine;
using namespace engine::ui;
using widgettest::box;
using widgettest::Log;

namespace {

using Events = std::vector<int>;
const int TURNING = PAGEVIEW_EVENT_TURNING;

class PageLog : public widgettest::EventLog<PageViewEventType> {
public:
    void watch(PageView* view) {
        view->addEventListenerPageView(this, pagevieweventselector(PageLog::onEvent));
    }
};

class PageViewTest : public touchtest::TouchSceneTest {
protected:
    void SetUp() override {
        TouchSceneTest::SetUp();
        frame(); // the scene runs from the first frame on
        group = TouchGroup::create();
        scene->addChild(group);
    }
    // A page view over the whole 320 x 480 window with the given number of pages, in the touch group.
    PageView* pages(int count) {
        // The pages get no size here, since the view sizes them as they are added. The log is
        // attached after they are in, so it records nothing from the filling.
        PageView* v = box<PageView>("pages", 0, 0, 320, 480);
        for (int i = 0; i < count; ++i) {
            v->addPage(Layout::create());
        }
        log.watch(v);
        group->addWidget(v);
        return v;
    }
    std::vector<float> xs(PageView* v) {
        std::vector<float> out;
        CCObject* page = nullptr;
        CCARRAY_FOREACH(v->getPages(), page) {
            out.push_back(static_cast<Widget*>(page)->getPosition().x);
        }
        return out;
    }
    // The whole distance is covered in a single move, so the view sees one large step.
    void dragX(float from, float to) {
        begin(from, 240);
        move(to, 240);
        end(to, 240);
    }
    // Steps the view's clock by 1/60 s.
    void run(PageView* v, int steps) {
        // Calls update directly instead of drawing frames, which makes the length of a step exact.
        for (int i = 0; i < steps; ++i) {
            v->update(1.0f / 60.0f);
        }
    }

    TouchGroup* group = nullptr;
    PageLog log;
};

TEST_F(PageViewTest, ADragPastHalfTheWidthTurnsThePageElseItReturns) {
    PageView* v = pages(3);
    EXPECT_EQ(v->getDescription(), "PageView");
    EXPECT_EQ(xs(v), (std::vector<float>{0, 320, 640}));

    dragX(250, 80); // 170 > 160
    // The index changes on release, before the pages have arrived.
    EXPECT_EQ(v->getCurPageIndex(), 1);
    run(v, 6);
    EXPECT_TRUE(log.take().empty());
    // A new press does not stop the turn.
    begin(200, 240);
    // 6 + 7 = 13 steps, about 0.22 s, are enough to finish a turn, while the first 6 were not.
    // Other tests run 13 steps for the same reason.
    run(v, 7);
    EXPECT_EQ(log.take(), (Events{TURNING}));
    EXPECT_EQ(xs(v), (std::vector<float>{-320, 0, 320}));
    end(200, 240);
    run(v, 13);
    // Throws away whatever that press and release reported, so the next check counts from nothing.
    log.take();

    dragX(250, 100); // 150 < 160: back to page 1
    run(v, 13);
    EXPECT_EQ(v->getCurPageIndex(), 1);
    // Sliding back to the same page is reported as a turn too.
    EXPECT_EQ(log.take(), (Events{TURNING}));
    EXPECT_EQ(xs(v), (std::vector<float>{-320, 0, 320}));
}

TEST_F(PageViewTest, TheEdgePagesStayInsideTheView) {
    PageView* v = pages(2);
    dragX(100, 200); // right on the first page
    EXPECT_EQ(xs(v), (std::vector<float>{0, 320}));
    begin(300, 240);
    move(-200, 240); // left beyond the last page
    // The drag is 500 points long; unchecked it would carry the last page to -180, but it stops at
    // 0.
    EXPECT_EQ(xs(v), (std::vector<float>{-320, 0}));
    end(-200, 240);
}

TEST_F(PageViewTest, TheTurnDivisorSetsHowFarToDrag) {
    // Divisors of zero or less are ignored: with 4 kept, 10 points return and 90 turn.
    for (float divisor : {4.0f, 0.0f, -1.0f}) {
        SCOPED_TRACE(divisor);
        PageView* v = pages(3);
        v->setPercent(4);
        // With 4 the limit is 320 / 4 = 80 points, so 10 falls short and 90 passes. Half the width
        // would be 160, so the turn at 90 shows that the 4 was kept.
        v->setPercent(divisor);
        dragX(200, 190);
        run(v, 13);
        EXPECT_EQ(v->getCurPageIndex(), 0);
        dragX(200, 110);
        EXPECT_EQ(v->getCurPageIndex(), 1);
        // The next round puts a new view over the same area, so this one must not be there to take
        // its touches.
        group->removeWidget(v);
    }
}

TEST_F(PageViewTest, PagesComeAndGo) {
    PageView* v = pages(3);
    v->scrollToPage(2);
    run(v, 13);
    v->removePageAtIndex(1);
    // Page 2 was on show and a page before it went, so the index drops by one and the same page
    // stays in view.
    EXPECT_EQ(v->getCurPageIndex(), 1);
    EXPECT_EQ(xs(v), (std::vector<float>{-320, 0}));

    // Only containers, each once, sized to the view.
    v->addPage(box("plain", 0, 0, 10, 10));
    v->addPage(v->getPage(0));
    v->addPage(nullptr);
    EXPECT_EQ(v->getPages()->count(), 2u);
    Layout* small = box<Layout>("small", 0, 0, 10, 10);
    v->insertPage(small, 0);
    EXPECT_TRUE(small->getSize().equals(CCSize(320, 480)));
    // An insert in front keeps the index at 1, not the page: the former first page is now the one
    // at 0.
    EXPECT_EQ(xs(v), (std::vector<float>{-320, 0, 320}));

    Widget* w = Widget::create();
    // There are three pages, so 5 is past the end. Without the create flag nothing happens; with
    // it one page is appended at index 3, not enough pages to reach 5.
    v->addWidgetToPage(w, 5, false);
    EXPECT_EQ(v->getPages()->count(), 3u);
    v->addWidgetToPage(w, 5, true);
    ASSERT_EQ(v->getPages()->count(), 4u);
    EXPECT_EQ(w->getParent(), v->getPage(3));
    // The index on show is still 1, so page 3 lies (3 - 1) x 320 = 640 to the right.
    EXPECT_FLOAT_EQ(v->getPage(3)->getPosition().x, 640);

    v->setLayoutType(LAYOUT_LINEAR_VERTICAL);
    EXPECT_EQ(v->getLayoutType(), LAYOUT_ABSOLUTE);
    v->removeAllPages();
    EXPECT_EQ(v->getPages()->count(), 0u);
    EXPECT_EQ(v->getChildrenCount(), 0u);
}

TEST_F(PageViewTest, ARemovedLastPageIsNoLongerTheEdge) {
    PageView* v = pages(3);
    // Goes through the general child call rather than a page call, and the page list must follow.
    // The long drag afterwards has to stop at the page that is now last.
    v->removeChild(v->getPage(2));
    frame(); // the page is gone for good
    begin(300, 240);
    move(-300, 240);
    end(-300, 240);
    EXPECT_EQ(xs(v), (std::vector<float>{-320, 0}));
}

TEST_F(PageViewTest, AChildLosesItsTouchAfterFivePointsSideways) {
    PageView* v = pages(2);
    Widget* button = box("button", 160, 240, 100, 100);
    widgettest::TouchLog touches;
    touches.watch(button);
    v->addWidgetToPage(button, 0, false);
    frame();

    // Up and down does not count.
    begin(160, 240);
    // Only 4 points sideways against 40 upwards, so the button keeps the touch and gets its normal
    // end.
    move(164, 280);
    end(164, 280);
    EXPECT_EQ(touches.take(), (Log{"button:began", "button:moved", "button:ended"}));
    run(v, 13);
    EXPECT_EQ(xs(v), (std::vector<float>{0, 320}));

    begin(160, 240);
    // 6 points sideways pass the limit: the pages follow the finger, and the button gets a cancel
    // instead of an end, so it does not count as pressed.
    move(154, 240);
    EXPECT_EQ(xs(v), (std::vector<float>{-6, 314}));
    end(154, 240);
    EXPECT_EQ(touches.take(), (Log{"button:began", "button:moved", "button:canceled"}));
}

TEST_F(PageViewTest, CloneCopiesThePages) {
    PageView* model = pages(2);
    model->getPage(1)->addChild(box("inside", 0, 0, 5, 5));
    auto* copy = dynamic_cast<PageView*>(model->clone());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->getPages()->count(), 2u);
    EXPECT_NE(copy->getPage(1), model->getPage(1));
    EXPECT_NE(copy->getPage(1)->getChildByName("inside"), nullptr);
    // No frame has been drawn since the clone was made, so the copy must place its pages itself.
    EXPECT_FLOAT_EQ(copy->getPage(1)->getPosition().x, 320);
}

} // namespace
