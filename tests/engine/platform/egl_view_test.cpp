/*
 * Tests the GL view from two sides: how a resolution policy maps design points onto frame pixels,
 * and how platform touches become numbered slots reported to a delegate. Touches enter either
 * through the view's handlers or as SDL events through CCSDLView. Both ways end in a recording
 * delegate, which keeps one entry per callback. The view, the touch table and the GL state are
 * shared between tests, so a test must end or cancel each touch it puts down, and the fixture puts
 * the view's settings back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "CCDirector.h"
#include "cocoa/CCSet.h"
#include "support/gl_test_support.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/CCSDLView.h"
#include "touch_dispatcher/CCTouch.h"
#include "touch_dispatcher/EGLTouchDelegate.h"

using namespace engine;
using engine::test::GLTest;
using engine::test::kGLTestHeight;
using engine::test::kGLTestWidth;

namespace {

struct TouchSeen {
    int id;
    float x;
    float y;
};

// One delegate callback. The touch values are copied out, so the record does not depend on what
// later happens to the CCTouch objects.
struct TouchCall {
    std::string phase;
    std::vector<TouchSeen> touches; // sorted by slot id
};

class RecordingTouchDelegate : public EGLTouchDelegate {
public:
    void touchesBegan(CCSet* touches, CCEvent*) override { record("began", touches); }
    void touchesMoved(CCSet* touches, CCEvent*) override { record("moved", touches); }
    void touchesEnded(CCSet* touches, CCEvent*) override { record("ended", touches); }
    void touchesCancelled(CCSet* touches, CCEvent*) override { record("cancelled", touches); }

    std::vector<TouchCall> calls;

    // Gives the slot ids of one recorded call. at() throws for a call that never happened, so a
    // missing callback fails the test instead of reading past the end.
    std::vector<int> ids(size_t call) const {
        std::vector<int> out;
        for (const TouchSeen& t : calls.at(call).touches) {
            out.push_back(t.id);
        }
        return out;
    }

private:
    void record(const char* phase, CCSet* touches) {
        TouchCall call{phase, {}};
        for (CCSetIterator it = touches->begin(); it != touches->end(); ++it) {
            CCTouch* touch = static_cast<CCTouch*>(*it);
            call.touches.push_back(
                {touch->getID(), touch->getLocationInView().x, touch->getLocationInView().y});
        }
        // The order inside the set is not part of what is tested. Sorting lets tests compare with
        // plain ascending lists, so ending slot 2 before slot 1 still reads {1, 2}.
        std::sort(call.touches.begin(), call.touches.end(),
                  [](const TouchSeen& a, const TouchSeen& b) { return a.id < b.id; });
        calls.push_back(call);
    }
};

// Works on the shared GL view and puts its frame, design size, policy and touch delegate back afterwards.
class EGLViewTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        view = CCEGLView::sharedOpenGLView();
        previousDelegate = view->getTouchDelegate();
        view->setTouchDelegate(&recorder);
    }
    void TearDown() override {
        // The table of active touches is static, so a touch left down would take a slot away from
        // the next test.
        EXPECT_EQ(CCEGLViewProtocol::getActiveTouchCount(), 0) << "a test left touches down";
        view->setTouchDelegate(previousDelegate);
        // The frame size has to come back first, because the policy on the next line is worked out
        // from it.
        view->updateFrameSizeFromView();
        view->setDesignResolutionSize(kGLTestWidth, kGLTestHeight, kResolutionExactFit);
        GLTest::TearDown();
    }

    // Raw touches as the platform hands them over.
    void begin(std::vector<intptr_t> ids, float x = 0, float y = 0) {
        send(&CCEGLViewProtocol::handleTouchesBegin, ids, x, y);
    }
    void move(std::vector<intptr_t> ids, float x = 0, float y = 0) {
        send(&CCEGLViewProtocol::handleTouchesMove, ids, x, y);
    }
    void end(std::vector<intptr_t> ids, float x = 0, float y = 0) {
        send(&CCEGLViewProtocol::handleTouchesEnd, ids, x, y);
    }
    // Cancelled touches are sent with location (0, 0). The tests look only at their ids.
    void cancel(std::vector<intptr_t> ids) { send(&CCEGLViewProtocol::handleTouchesCancel, ids, 0, 0); }

    CCEGLView* view = nullptr;
    EGLTouchDelegate* previousDelegate = nullptr;
    RecordingTouchDelegate recorder;

private:
    // Hands the touches to one of the four handlers as parallel arrays of equal length. All
    // touches of a call share one location, which is enough because the tests tell them apart by
    // id.
    void send(void (CCEGLViewProtocol::*handler)(int, intptr_t[], float[], float[]),
              std::vector<intptr_t>& ids, float x, float y) {
        std::vector<float> xs(ids.size(), x);
        std::vector<float> ys(ids.size(), y);
        (view->*handler)(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
    }
};

// A row holds the input (frame, requested design size, policy) and the mapping expected from it.
// design can differ from the request, because the fixed-width and fixed-height policies work out
// the other side themselves.
struct PolicyCase {
    const char* name;
    float frameW, frameH, designW, designH;
    ResolutionPolicy policy;
    float scaleX, scaleY;
    CCRect viewport;
    CCSize design; // after the policy
    CCSize visible;
    CCPoint visibleOrigin;
};

// "No border" takes the larger scale, 1136 / 960 = 1.1833. The height becomes 640 * 1.1833 =
// 757.33, centred at (640 - 757.33) / 2 = -58.67, and 640 / 1.1833 = 540.85 points stay visible,
// starting at (640 - 540.85) / 2 = 49.58. "Show all" takes the smaller scale, 1, and centres 960
// pixels in 1136, which leaves 88 on each side.
const PolicyCase kPolicyCases[] = {
    {"show all", 1136, 640, 960, 640, kResolutionShowAll, 1, 1, CCRect(88, 0, 960, 640), CCSize(960, 640),
     CCSize(960, 640), CCPoint(0, 0)},
    {"no border", 1136, 640, 960, 640, kResolutionNoBorder, 1136.0f / 960, 1136.0f / 960,
     CCRect(0, -58.6667f, 1136, 757.3333f), CCSize(960, 640), CCSize(960, 540.8451f), CCPoint(0, 49.5775f)},
    {"exact fit", 1136, 640, 960, 640, kResolutionExactFit, 1136.0f / 960, 1, CCRect(0, 0, 1136, 640),
     CCSize(960, 640), CCSize(960, 640), CCPoint(0, 0)},
    {"unknown is exact fit", 1136, 640, 960, 640, kResolutionUnKnown, 1136.0f / 960, 1,
     CCRect(0, 0, 1136, 640), CCSize(960, 640), CCSize(960, 640), CCPoint(0, 0)},
    {"fixed width", 640, 1136, 640, 960, kResolutionFixedWidth, 1, 1, CCRect(0, 0, 640, 1136),
     CCSize(640, 1136), CCSize(640, 1136), CCPoint(0, 0)},
    // ceil(1000 / 1.09375) = 915 points, 0.78 pixels wider than the frame: a negative offset.
    {"fixed height", 1000, 700, 960, 640, kResolutionFixedHeight, 1.09375f, 1.09375f,
     CCRect(-0.390625f, 0, 1000.78125f, 700), CCSize(915, 640), CCSize(915, 640), CCPoint(0, 0)},
    {"fixed width rounds up", 700, 1000, 640, 960, kResolutionFixedWidth, 1.09375f, 1.09375f,
     CCRect(0, -0.390625f, 700, 1000.78125f), CCSize(640, 915), CCSize(640, 915), CCPoint(0, 0)},
};

// Reads one viewport component back from GL (0 = x, 1 = y, 2 = width, 3 = height), so the tests
// see what actually reached the driver.
GLint viewportValue(int i) {
    GLint v[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, v);
    return v[i];
}

} // namespace

TEST_F(EGLViewTest, TakesTheSDLViewsDrawableSize) {
    EXPECT_EQ(view->getFrameSize().width, kGLTestWidth);
    EXPECT_EQ(view->getFrameSize().height, kGLTestHeight);
    EXPECT_TRUE(view->isOpenGLReady());
}

TEST_F(EGLViewTest, PoliciesMapTheDesignResolutionOntoTheFrame) {
    for (const PolicyCase& c : kPolicyCases) {
        SCOPED_TRACE(c.name);
        // The frame size goes first: setting it resets the design size, and the policy divides the
        // frame by the design.
        view->setFrameSize(c.frameW, c.frameH);
        view->setDesignResolutionSize(c.designW, c.designH, c.policy);
        EXPECT_FLOAT_EQ(view->getScaleX(), c.scaleX);
        EXPECT_FLOAT_EQ(view->getScaleY(), c.scaleY);
        EXPECT_NEAR(view->getViewPortRect().origin.x, c.viewport.origin.x, 1e-3);
        EXPECT_NEAR(view->getViewPortRect().origin.y, c.viewport.origin.y, 1e-3);
        EXPECT_NEAR(view->getViewPortRect().size.width, c.viewport.size.width, 1e-3);
        EXPECT_NEAR(view->getViewPortRect().size.height, c.viewport.size.height, 1e-3);
        EXPECT_EQ(view->getDesignResolutionSize().width, c.design.width);
        EXPECT_EQ(view->getDesignResolutionSize().height, c.design.height);
        EXPECT_NEAR(view->getVisibleSize().width, c.visible.width, 1e-3);
        EXPECT_NEAR(view->getVisibleSize().height, c.visible.height, 1e-3);
        EXPECT_NEAR(view->getVisibleOrigin().x, c.visibleOrigin.x, 1e-3);
        EXPECT_NEAR(view->getVisibleOrigin().y, c.visibleOrigin.y, 1e-3);
        EXPECT_EQ(view->getResolutionPolicy(), c.policy);
        // The director's window size follows the design resolution.
        EXPECT_EQ(CCDirector::sharedDirector()->getWinSize().width, c.design.width);
        EXPECT_EQ(CCDirector::sharedDirector()->getWinSize().height, c.design.height);
    }
}

TEST_F(EGLViewTest, ZeroDesignSizeIsRefusedAndFrameSizeResetsOnlyTheDesignSize) {
    view->setFrameSize(1136, 640);
    view->setDesignResolutionSize(960, 640, kResolutionNoBorder);
    const CCRect viewport = view->getViewPortRect();
    // A zero side would lead to a division by zero in the scale. Both calls pass a different
    // policy, so the unchanged policy and viewport show that the whole call was refused, not just
    // the size.
    view->setDesignResolutionSize(0, 640, kResolutionShowAll);
    view->setDesignResolutionSize(960, 0, kResolutionShowAll);
    EXPECT_EQ(view->getResolutionPolicy(), kResolutionNoBorder);
    EXPECT_EQ(view->getViewPortRect().origin.y, viewport.origin.y);

    view->setFrameSize(320, 480);
    EXPECT_EQ(view->getDesignResolutionSize().width, 320);
    EXPECT_EQ(view->getDesignResolutionSize().height, 480);
    // The scale and policy still belong to the old frame. They change only with the next
    // setDesignResolutionSize, so a caller that resizes the frame has to apply the design size
    // again.
    EXPECT_FLOAT_EQ(view->getScaleX(), 1136.0f / 960);
    EXPECT_EQ(view->getResolutionPolicy(), kResolutionNoBorder);
    EXPECT_FALSE(view->setContentScaleFactor(2.0f)) << "only before a policy is applied";
}

TEST_F(EGLViewTest, ViewportAndScissorTruncateTowardZeroAndScissorRectInvertsTheMapping) {
    view->setFrameSize(1136, 640);
    view->setDesignResolutionSize(960, 640, kResolutionNoBorder); // viewport y = -58.67, scale 1.1833
    view->setViewPortInPoints(0, 0, 960, 640);
    EXPECT_EQ(viewportValue(0), 0);
    // -58.67 becomes -58. Rounding down would give -59, so a switch to floor breaks this line.
    EXPECT_EQ(viewportValue(1), -58);
    EXPECT_EQ(viewportValue(2), 1136);
    EXPECT_EQ(viewportValue(3), 757);

    view->setScissorInPoints(10.5f, 100.25f, 200, 50);
    GLint box[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[0], 12);  // 10.5 x 1.1833 = 12.42
    EXPECT_EQ(box[1], 59);  // 100.25 x 1.1833 - 58.67 = 59.96
    EXPECT_EQ(box[2], 236); // 236.67
    EXPECT_EQ(box[3], 59);  // 59.17
    // Works from the truncated box in GL and not from the values passed in: x comes back as 12 /
    // 1.1833 = 10.14 points instead of 10.5.
    CCRect back = view->getScissorRect();
    EXPECT_NEAR(back.origin.x, 12 / (1136.0f / 960), 1e-3);
    EXPECT_NEAR(back.origin.y, (59 + 58.6667f) / (1136.0f / 960), 1e-3);
    EXPECT_NEAR(back.size.width, 236 / (1136.0f / 960), 1e-3);
    EXPECT_NEAR(back.size.height, 59 / (1136.0f / 960), 1e-3);

    // Setting a scissor box does not switch the test on. isScissorEnabled follows the GL flag,
    // which the test flips directly.
    EXPECT_FALSE(view->isScissorEnabled());
    glEnable(GL_SCISSOR_TEST);
    EXPECT_TRUE(view->isScissorEnabled());
    glDisable(GL_SCISSOR_TEST);
}

// Converting NaN or a float beyond the int range to int is undefined in C++, so such values need
// limiting first. NaN is expected as 0, and the huge value as something positive; its exact size
// is left open.
TEST_F(EGLViewTest, ViewportAndScissorBoxesOutsideTheIntRangeSaturate) {
    view->setFrameSize(960, 640);
    view->setDesignResolutionSize(960, 640, kResolutionExactFit);
    const float nan = std::nanf("");
    view->setViewPortInPoints(nan, 1e30f, 100, 100);
    EXPECT_EQ(viewportValue(0), 0);
    EXPECT_GT(viewportValue(1), 0);
    view->setScissorInPoints(nan, 1e30f, 100, 100);
    GLint box[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[0], 0);
    EXPECT_GT(box[1], 0);
    // Puts an ordinary viewport back in GL after the extreme one.
    view->setViewPortInPoints(0, 0, 960, 640);
}

TEST_F(EGLViewTest, ViewNameIsKeptUpToFiftyCharacters) {
    view->setViewName("Wildmarch");
    // Empty and null names are ignored, so the first name must still be there afterwards.
    view->setViewName("");
    view->setViewName(nullptr);
    EXPECT_STREQ(view->getViewName(), "Wildmarch");
    // The temporary string is gone after this statement, so the check below also relies on the
    // view having copied the name.
    view->setViewName(std::string(80, 'x').c_str());
    EXPECT_EQ(std::string(view->getViewName()), std::string(50, 'x'));
}

TEST_F(EGLViewTest, TouchesBecomeSlotsInDesignPoints) {
    // Frame 320 x 480 showing a 320 x 320 design: scale 1, viewport y = 80.
    view->setDesignResolutionSize(320, 320, kResolutionShowAll);
    begin({1001, 1002}, 30, 100);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].phase, "began");
    EXPECT_EQ(recorder.ids(0), (std::vector<int>{0, 1}));
    EXPECT_FLOAT_EQ(recorder.calls[0].touches[0].x, 30);
    // The raw y of 100 less the viewport offset of 80, divided by scale 1, gives 20.
    EXPECT_FLOAT_EQ(recorder.calls[0].touches[0].y, 20);

    // Design scale 2: pixels halve.
    view->setDesignResolutionSize(160, 240, kResolutionShowAll);
    // Both touches stay down while the design changes, and each event is converted with the
    // mapping in force when it arrives. At scale 2 without an offset, (100, 50) becomes (50, 25).
    move({1002}, 100, 50);
    ASSERT_EQ(recorder.calls.size(), 2u);
    EXPECT_EQ(recorder.ids(1), (std::vector<int>{1}));
    EXPECT_FLOAT_EQ(recorder.calls[1].touches[0].x, 50);
    EXPECT_FLOAT_EQ(recorder.calls[1].touches[0].y, 25);

    end({1001, 1002});
    EXPECT_EQ(recorder.calls.back().phase, "ended");
    EXPECT_EQ(recorder.ids(2), (std::vector<int>{0, 1}));
}

TEST_F(EGLViewTest, SixthFingerIsIgnoredForItsWholeLifeAndFreedSlotsAreReusedLowestFirst) {
    // Fills all five slots, 0 to 4, in the order of the ids.
    begin({11, 12, 13, 14, 15});
    begin({16});
    EXPECT_EQ(recorder.calls.size(), 1u) << "no began for a sixth touch";
    EXPECT_EQ(recorder.ids(0), (std::vector<int>{0, 1, 2, 3, 4}));

    move({16});
    EXPECT_EQ(recorder.calls.size(), 1u) << "its moves are skipped";

    // 13 held slot 2 and 12 held slot 1.
    end({13, 12});
    EXPECT_EQ(recorder.ids(1), (std::vector<int>{1, 2}));

    // The lowest free slot goes to the first id in the list, so 17 gets slot 1, and 12 returns in
    // slot 2 instead of its earlier slot 1.
    begin({17, 12}); // the same platform id may come back with another slot
    EXPECT_EQ(recorder.ids(2), (std::vector<int>{1, 2}));
    begin({17});
    EXPECT_EQ(recorder.calls.size(), 3u) << "a began for a touch already down is ignored";

    end({16, 11}); // the sixth never entered the table
    EXPECT_EQ(recorder.ids(3), (std::vector<int>{0}));
    // 99 was never down and is skipped. The other four empty the table, as TearDown requires.
    cancel({99, 14, 15, 17, 12});
    EXPECT_EQ(recorder.calls.back().phase, "cancelled");
    EXPECT_EQ(recorder.ids(4), (std::vector<int>{1, 2, 3, 4}));
}

// Neither id was ever down. The delegate still hears about ends and cancels with an empty set,
// while a move without known touches stays silent.
TEST_F(EGLViewTest, EndAndCancelDispatchEvenAnEmptySet) {
    end({42});
    cancel({43});
    ASSERT_EQ(recorder.calls.size(), 2u);
    EXPECT_EQ(recorder.calls[0].phase, "ended");
    EXPECT_TRUE(recorder.calls[0].touches.empty());
    EXPECT_EQ(recorder.calls[1].phase, "cancelled");
    move({44});
    EXPECT_EQ(recorder.calls.size(), 2u) << "an empty move is not dispatched";
}

// Queues a finger and a mouse sequence that overlap, then handles them with one pollEvents call.
// The finger holds slot 0 and the mouse slot 1 at the same time, so the mouse needs an id of its
// own that does not clash with the finger's.
TEST_F(EGLViewTest, SDLFingersAndTheLeftMouseButtonBecomeTouches) {
    CCSDLView* sdl = engine::test::glTestView();
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 0x100000007LL; // wider than 32 bits
    // SDL reports finger positions as fractions of the window from 0 to 1, so they are scaled by
    // the view size. Mouse positions already come in window coordinates.
    e.tfinger.x = 0.25f;
    e.tfinger.y = 0.5f;
    SDL_PushEvent(&e);
    SDL_zero(e);
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT; // not a touch
    e.button.x = 1;
    SDL_PushEvent(&e);
    // Reuses the same struct. SDL_PushEvent copies the event, so the right-button press already
    // queued is not changed.
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    e.button.y = 20;
    SDL_PushEvent(&e);
    SDL_zero(e);
    e.type = SDL_MOUSEMOTION;
    // The zeroed event carries no button state, yet it is expected to move the touch that the left
    // button press started.
    e.motion.x = 12;
    e.motion.y = 24;
    SDL_PushEvent(&e);
    SDL_zero(e);
    e.type = SDL_FINGERUP;
    e.tfinger.fingerId = 0x100000007LL;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.5f;
    SDL_PushEvent(&e);
    SDL_zero(e);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 14;
    e.button.y = 28;
    SDL_PushEvent(&e);
    EXPECT_TRUE(sdl->pollEvents());

    // Two begins, one move and two ends. The right button adds nothing; it would have made a sixth
    // call.
    ASSERT_EQ(recorder.calls.size(), 5u);
    EXPECT_EQ(recorder.calls[0].phase, "began");
    EXPECT_EQ(recorder.ids(0), (std::vector<int>{0}));
    EXPECT_FLOAT_EQ(recorder.calls[0].touches[0].x, 0.25f * kGLTestWidth);
    EXPECT_FLOAT_EQ(recorder.calls[0].touches[0].y, 0.5f * kGLTestHeight);
    EXPECT_EQ(recorder.calls[1].phase, "began");
    EXPECT_EQ(recorder.ids(1), (std::vector<int>{1}));
    EXPECT_FLOAT_EQ(recorder.calls[1].touches[0].x, 10);
    EXPECT_EQ(recorder.calls[2].phase, "moved");
    EXPECT_FLOAT_EQ(recorder.calls[2].touches[0].y, 24);
    EXPECT_EQ(recorder.calls[3].phase, "ended");
    EXPECT_EQ(recorder.ids(3), (std::vector<int>{0}));
    EXPECT_EQ(recorder.calls[4].phase, "ended");
    EXPECT_FLOAT_EQ(recorder.calls[4].touches[0].x, 14);
}

TEST_F(EGLViewTest, LosingFocusCancelsTouchesThatAreDown) {
    CCSDLView* sdl = engine::test::glTestView();
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 5;
    sdl->handleEvent(e);
    SDL_zero(e);
    e.type = SDL_WINDOWEVENT;
    // After losing focus the window may never see the finger go up, and without the cancel its
    // slot would stay taken.
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    sdl->handleEvent(e);
    ASSERT_EQ(recorder.calls.size(), 2u);
    EXPECT_EQ(recorder.calls[1].phase, "cancelled");
    EXPECT_EQ(recorder.ids(1), (std::vector<int>{0}));
}

TEST_F(EGLViewTest, OneEventForwardsAtMostTenTouches) {
    CCSDLView* sdl = engine::test::glTestView();
    // These two take slots 0 and 1 and must survive the oversized event.
    begin({200, 201});
    // Twelve touches in one event: the two that are down come 11th and 12th and are not looked at.
    std::vector<intptr_t> ids = {300, 301, 302, 303, 304, 305, 306, 307, 308, 309, 200, 201};
    std::vector<float> zeros(ids.size(), 0.0f);
    sdl->forwardTouches(CCTouchPhase::Ended, static_cast<int>(ids.size()), ids.data(), zeros.data(),
                        zeros.data());
    ASSERT_EQ(recorder.calls.size(), 2u);
    // The ten ids that are looked at are not down, so the delegate gets an ended call with no
    // touches in it.
    EXPECT_TRUE(recorder.calls[1].touches.empty());
    EXPECT_EQ(CCEGLViewProtocol::getActiveTouchCount(), 2);
    // Skips the first ten ids, so the event holds only 200 and 201. This also empties the table
    // for TearDown.
    sdl->forwardTouches(CCTouchPhase::Ended, 2, ids.data() + 10, zeros.data(), zeros.data());
    EXPECT_EQ(recorder.ids(2), (std::vector<int>{0, 1}));
}

namespace {

// Stands in for a platform text field. It counts as first responder until asked to give that up,
// and it counts the requests.
class FakeNativeField : public CCNativeTextField {
public:
    bool isFirstResponder() const override { return first; }
    void resignFirstResponder() override {
        first = false;
        ++resigned;
    }
    bool first = true;
    int resigned = 0;
};

} // namespace

TEST_F(EGLViewTest, WhileTheKeyboardIsShownMovesAreDroppedAndEndsStillFreeSlots) {
    CCSDLView* sdl = engine::test::glTestView();
    FakeNativeField field;
    sdl->textInput().addNativeTextField(&field);
    view->setIMEKeyboardState(true);
    ASSERT_TRUE(sdl->textInput().isKeyboardShown());

    // Single variables passed by address serve as arrays of length one.
    intptr_t id = 77;
    float x = 5;
    float y = 6;
    sdl->forwardTouches(CCTouchPhase::Began, 1, &id, &x, &y);
    EXPECT_EQ(field.resigned, 1) << "a touch on the game closes the native text field first";
    sdl->forwardTouches(CCTouchPhase::Moved, 1, &id, &x, &y);
    sdl->forwardTouches(CCTouchPhase::Cancelled, 1, &id, &x, &y);
    // The move is missing from the record, but the cancel got through. Dropping it too would leave
    // the slot taken for good.
    ASSERT_EQ(recorder.calls.size(), 2u);
    EXPECT_EQ(recorder.calls[0].phase, "began");
    EXPECT_EQ(recorder.calls[1].phase, "cancelled");

    view->setIMEKeyboardState(false);
    EXPECT_FALSE(sdl->textInput().isKeyboardShown());
    sdl->forwardTouches(CCTouchPhase::Began, 1, &id, &x, &y);
    sdl->forwardTouches(CCTouchPhase::Moved, 1, &id, &x, &y);
    sdl->forwardTouches(CCTouchPhase::Ended, 1, &id, &x, &y);
    // With the keyboard hidden, the same three phases all arrive, the move included: 2 + 3 = 5.
    EXPECT_EQ(recorder.calls.size(), 5u);
    // The field gave up first responder at the first touch, so the later one does not ask it
    // again.
    EXPECT_EQ(field.resigned, 1);
    // The text input was given a pointer to a local variable, so it has to be taken back before
    // the test returns.
    sdl->textInput().removeNativeTextField(&field);
}
