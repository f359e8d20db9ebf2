/*
 * Runs scene transitions on a hand-driven clock and checks their length, their set-up, the pixels
 * they show and the state they leave behind. A transition is itself a scene: it takes the running
 * scene as the outgoing one when created, is handed to the director, and replaces itself with the
 * incoming scene when done. The tests move time by 0.1 s steps, so a step count stands for a known
 * progress: the first step enters the transition, the second starts its actions at zero. Scenes of
 * one flat colour let a single pixel tell which of them is visible. Outgoing scenes that are
 * inspected after the switch must be retained first, as the director lets go of them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "CCCamera.h"
#include "actions/CCActionInterval.h"
#include "actions/CCActionTransform.h"
#include "effects/CCGrid.h"
#include "support/sprite_test_support.h"
#include "layers_scenes/CCLayerColor.h"
#include "layers_scenes/CCTransition.h"
#include "layers_scenes/CCTransitionPageTurn.h"
#include "layers_scenes/CCTransitionProgress.h"
#include "misc_nodes/CCProgressTimer.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

using namespace engine;
using namespace spritetest;

namespace {

using Maker = std::function<CCTransitionScene*(float, CCScene*)>;

// A label for failure messages paired with a factory, so one loop can run over many transition
// classes.
struct Kind {
    const char* name;
    Maker make;
};

// Makes a factory for a class whose create() can be called with duration and scene alone. The page
// turn also needs its direction, so the table gives it lambdas of its own.
template <typename T> Maker two() {
    return [](float t, CCScene* s) -> CCTransitionScene* { return T::create(t, s); };
}

// Every class that finishes by itself, in registration order.
const Kind kFinishing[] = {
    {"RotoZoom", two<CCTransitionRotoZoom>()},
    {"JumpZoom", two<CCTransitionJumpZoom>()},
    {"MoveInL", two<CCTransitionMoveInL>()},
    {"MoveInR", two<CCTransitionMoveInR>()},
    {"MoveInT", two<CCTransitionMoveInT>()},
    {"MoveInB", two<CCTransitionMoveInB>()},
    {"SlideInL", two<CCTransitionSlideInL>()},
    {"SlideInR", two<CCTransitionSlideInR>()},
    {"SlideInB", two<CCTransitionSlideInB>()},
    {"SlideInT", two<CCTransitionSlideInT>()},
    {"ShrinkGrow", two<CCTransitionShrinkGrow>()},
    {"FlipX", two<CCTransitionFlipX>()},
    {"FlipY", two<CCTransitionFlipY>()},
    {"FlipAngular", two<CCTransitionFlipAngular>()},
    {"ZoomFlipX", two<CCTransitionZoomFlipX>()},
    {"ZoomFlipY", two<CCTransitionZoomFlipY>()},
    {"ZoomFlipAngular", two<CCTransitionZoomFlipAngular>()},
    {"Fade", two<CCTransitionFade>()},
    {"CrossFade", two<CCTransitionCrossFade>()},
    {"TurnOffTiles", two<CCTransitionTurnOffTiles>()},
    {"SplitCols", two<CCTransitionSplitCols>()},
    {"SplitRows", two<CCTransitionSplitRows>()},
    {"FadeTR", two<CCTransitionFadeTR>()},
    {"FadeBL", two<CCTransitionFadeBL>()},
    {"FadeUp", two<CCTransitionFadeUp>()},
    {"FadeDown", two<CCTransitionFadeDown>()},
    {"ProgressRadialCCW", two<CCTransitionProgressRadialCCW>()},
    {"ProgressRadialCW", two<CCTransitionProgressRadialCW>()},
    {"PageTurn",
     [](float t, CCScene* s) -> CCTransitionScene* { return CCTransitionPageTurn::create(t, s, false); }},
    {"PageTurnBack",
     [](float t, CCScene* s) -> CCTransitionScene* { return CCTransitionPageTurn::create(t, s, true); }},
    {"ProgressHorizontal", two<CCTransitionProgressHorizontal>()},
    {"ProgressVertical", two<CCTransitionProgressVertical>()},
    {"ProgressInOut", two<CCTransitionProgressInOut>()},
    {"ProgressOutIn", two<CCTransitionProgressOutIn>()},
};

// Fixture with a blue scene to leave and a clock that moves when a test says so, which makes the
// frame counts below repeatable.
class TransitionTest : public SpriteSceneTest {
protected:
    void SetUp() override {
        SpriteSceneTest::SetUp();
        // Set before the frame is drawn, so that frame takes this time as its starting point and
        // the first step() measures 0.1 s rather than a jump from some other time.
        clock.set(1000, 0);
        frame();
        scene->addChild(CCLayerColor::create(ccc4(0, 0, 255, 255)));
    }

    // A window-filling scene of one colour.
    CCScene* coloured(const ccColor4B& c) {
        CCScene* s = CCScene::create();
        s->addChild(CCLayerColor::create(c));
        return s;
    }

    // One frame 0.1 s after the last.
    void step() {
        // Microseconds. The clock moves before the frame is drawn, so the frame sees the new time.
        clock.advance(100000);
        frame();
    }

    bool touchesOn() { return director->getTouchDispatcher()->isDispatchEvents(); }

    engine_test::ManualClock clock;
};

TEST_F(TransitionTest, EveryTransitionRunsItsDurationWithoutTouchesAndLeavesTheIncomingSceneInPlace) {
    for (const Kind& kind : kFinishing) {
        SCOPED_TRACE(kind.name);
        // After the first kind this is the scene the previous kind brought in, so the loop also
        // shows that a scene left by one transition can be the start of the next.
        CCScene* outgoing = director->getRunningScene();
        outgoing->retain();
        // An endless action, so that an action count of zero at the end can come from cleanup and
        // not from the action having run out.
        outgoing->runAction(CCRepeatForever::create(CCRotateBy::create(1, 10)));
        CCScene* incoming = coloured(ccc4(0, 255, 0, 255));
        CCTransitionScene* t = kind.make(1.0f, incoming);
        ASSERT_NE(t, nullptr);
        // The outgoing scene is fixed at creation, not when the director switches, so a transition
        // has to be made while the scene it replaces is running.
        EXPECT_EQ(t->getOutScene(), outgoing);
        director->replaceScene(t);

        int frames = 0;
        // The cap turns a transition that never ends into a failed assertion instead of an endless
        // loop.
        while (director->getRunningScene() != incoming && frames < 30) {
            step();
            ++frames;
            // The step that completes the switch already has the incoming scene running and
            // touches back on, so the check applies just while the transition is the running
            // scene.
            if (director->getRunningScene() == t) {
                EXPECT_FALSE(touchesOn()) << "frame " << frames;
            }
        }
        ASSERT_EQ(director->getRunningScene(), incoming);
        // The first step only starts the actions; then 1 s of 0.1 s steps, the hand-over tick, the switch.
        EXPECT_GE(frames, 11);
        // Eleven is the starting step plus ten steps of 0.1 s; the room up to 14 takes in the
        // entering frame, the hand-over and the switch.
        EXPECT_LE(frames, 14);
        EXPECT_TRUE(touchesOn());
        EXPECT_TRUE(incoming->isRunning());
        EXPECT_TRUE(incoming->isVisible());
        EXPECT_EQ(incoming->getPositionX(), 0);
        EXPECT_EQ(incoming->getPositionY(), 0);
        EXPECT_EQ(incoming->getScale(), 1);
        EXPECT_EQ(incoming->getRotation(), 0);
        // Some transitions turn the scene through its camera, so the camera has to be back at its
        // default as well as position, scale and rotation.
        EXPECT_FALSE(incoming->getCamera()->isDirty());
        // Replaced, so the outgoing scene was exited and cleaned up (its actions stopped).
        EXPECT_FALSE(outgoing->isRunning());
        EXPECT_EQ(outgoing->numberOfRunningActions(), 0u);
        outgoing->release();
        // Draws the incoming scene by itself, with the transition gone, before the centre of the
        // 320 x 480 window is sampled.
        step();
        EXPECT_EQ(at(160, 240), kGreen);
    }
}

TEST_F(TransitionTest, APushedTransitionLeavesTheOutgoingSceneUncleaned) {
    CCScene* outgoing = director->getRunningScene();
    outgoing->runAction(CCRepeatForever::create(CCRotateBy::create(1, 10)));
    CCScene* incoming = coloured(ccc4(0, 255, 0, 255));
    // Pushing keeps the old scene on the stack, so the transition must exit it without cleaning it
    // up.
    director->pushScene(CCTransitionFade::create(0.3f, incoming));
    // Ten steps cover the three that 0.3 s takes plus the entering and hand-over frames.
    for (int i = 0; i < 10; ++i) {
        step();
    }
    ASSERT_EQ(director->getRunningScene(), incoming);
    EXPECT_FALSE(outgoing->isRunning());
    // The action is still registered although the scene has exited; a cleanup would have removed
    // it, as the replaced scenes above show.
    EXPECT_EQ(outgoing->numberOfRunningActions(), 1u);
    director->popScene();
    step();
    EXPECT_EQ(director->getRunningScene(), outgoing);
    EXPECT_EQ(at(160, 240), kBlue);
}

TEST_F(TransitionTest, FadeGoesThroughItsColourHalfWay) {
    CCScene* incoming = coloured(ccc4(0, 255, 0, 255));
    CCTransitionFade* fade = CCTransitionFade::create(1.0f, incoming, ccc3(255, 0, 0));
    director->replaceScene(fade);
    step(); // enters
    step(); // the actions' first step, at progress 0
    // The colour layer is a child of the transition and is looked up by tag after entering.
    CCLayerColor* layer = dynamic_cast<CCLayerColor*>(fade->getChildByTag(kTransitionFadeLayerTag));
    ASSERT_NE(layer, nullptr);
    // At progress 0 the layer is fully transparent and the incoming scene hidden, so the pixel is
    // still the blue of the outgoing scene.
    EXPECT_EQ(layer->getOpacity(), 0);
    EXPECT_EQ(layer->getZOrder(), 2);
    EXPECT_FALSE(incoming->isVisible());
    EXPECT_EQ(at(160, 240), kBlue);
    // Five steps of 0.1 s take the 1 s fade to its middle. The layer is opaque there, which hides
    // the swap of the two scenes beneath it.
    for (int i = 0; i < 5; ++i) {
        step();
    }
    EXPECT_EQ(layer->getOpacity(), 255);
    EXPECT_EQ(at(160, 240), kRed) << "mid-fade frame";
    EXPECT_TRUE(incoming->isVisible()) << "swapped at half time";
    step();
    step();
    // About 0.7 s in, the layer is partly transparent again, so the pixel mixes its red with the
    // green of the incoming scene.
    const RGBA later = at(160, 240);
    EXPECT_GT(later.g, 0);
    EXPECT_GT(later.r, 0);
}

TEST_F(TransitionTest, SetUpOfTheMovingTransitions) {
    const float w = 320;
    const float h = 480;
    // x and y are where the incoming scene stands right after entering. Slide-ins start half a
    // point short of the window size, at 319.5 or 479.5, so the two scenes overlap by that half
    // instead of leaving a gap. inOnTop tells which scene is drawn last.
    const struct {
        Kind kind;
        float x, y;
        bool inOnTop;
    } cases[] = {
        {{"MoveInL", two<CCTransitionMoveInL>()}, -w, 0, true},
        {{"MoveInB", two<CCTransitionMoveInB>()}, 0, -h, true},
        {{"SlideInL", two<CCTransitionSlideInL>()}, -(w - 0.5f), 0, false},
        {{"SlideInR", two<CCTransitionSlideInR>()}, w - 0.5f, 0, true},
        {{"SlideInT", two<CCTransitionSlideInT>()}, 0, h - 0.5f, false},
        {{"SlideInB", two<CCTransitionSlideInB>()}, 0, -(h - 0.5f), true},
        {{"JumpZoom", two<CCTransitionJumpZoom>()}, w, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind.name);
        CCScene* incoming = coloured(ccc4(0, 255, 0, 255));
        CCTransitionScene* t = c.kind.make(1.0f, incoming);
        EXPECT_EQ(t->isInSceneOnTop(), c.inOnTop);
        CCScene* outgoing = t->getOutScene();
        outgoing->retain();
        director->replaceScene(t);
        // A single step enters the transition and places the incoming scene, before its actions
        // have moved it.
        step();
        EXPECT_FLOAT_EQ(incoming->getPositionX(), c.x);
        EXPECT_FLOAT_EQ(incoming->getPositionY(), c.y);
        for (int i = 0; i < 3; ++i) {
            step();
        }
        // The slide-ins move the outgoing scene by the same amount; the move-ins leave it.
        const bool slides = std::string(c.kind.name).rfind("SlideIn", 0) == 0;
        // These scenes move along one axis while the other coordinate stays 0, so the sum shows
        // movement on either axis without a case for each direction.
        const float moved = outgoing->getPositionX() + outgoing->getPositionY();
        if (slides) {
            EXPECT_NE(moved, 0);
        } else if (std::string(c.kind.name).rfind("MoveIn", 0) == 0) {
            EXPECT_EQ(moved, 0);
        }
        outgoing->release();
        // With the four steps above this makes 16, more than the 14 a 1 s transition may take.
        for (int i = 0; i < 12; ++i) {
            step();
        }
        ASSERT_EQ(director->getRunningScene(), incoming);
    }
}

TEST_F(TransitionTest, TileTransitionsUseTwelveRowsAndTheWindowsAspectInColumns) {
    const Kind tiles[] = {{"TurnOffTiles", two<CCTransitionTurnOffTiles>()},
                          {"FadeTR", two<CCTransitionFadeTR>()},
                          {"FadeDown", two<CCTransitionFadeDown>()}};
    for (const Kind& kind : tiles) {
        SCOPED_TRACE(kind.name);
        CCTransitionScene* t = kind.make(1.0f, coloured(ccc4(0, 255, 0, 255)));
        // The outgoing scene has to lie on top, because its tiles are what disappears to uncover
        // the incoming one.
        EXPECT_FALSE(t->isInSceneOnTop());
        CCScene* outgoing = t->getOutScene();
        // The grid belongs to the outgoing scene and is read again after the switch, when the
        // director no longer holds that scene.
        outgoing->retain();
        director->replaceScene(t);
        // The first step enters and the second starts the grid action, so the grid is looked up
        // after both.
        step();
        step();
        ASSERT_NE(outgoing->getGrid(), nullptr);
        EXPECT_EQ(outgoing->getGrid()->getGridSize().width, 8); // 12 * 320 / 480
        EXPECT_EQ(outgoing->getGrid()->getGridSize().height, 12);
        EXPECT_TRUE(outgoing->getGrid()->isActive());
        for (int i = 0; i < 14; ++i) {
            step();
        }
        EXPECT_FALSE(outgoing->getGrid()->isActive()) << "stopped after the hand-over";
        outgoing->release();
    }
    // The split transitions run their grid on the transition itself.
    CCTransitionScene* split = CCTransitionSplitCols::create(1.0f, coloured(ccc4(0, 255, 0, 255)));
    director->replaceScene(split);
    step();
    step();
    ASSERT_NE(split->getGrid(), nullptr);
    EXPECT_EQ(split->getGrid()->getGridSize().width, 3);
    // The outgoing scene is the one split in the first part, so the incoming scene is still hidden
    // two steps in.
    EXPECT_FALSE(split->getInScene()->isVisible());
    // Lets the split transition run to its end, 16 steps in all, before the test closes.
    for (int i = 0; i < 14; ++i) {
        step();
    }
}

TEST_F(TransitionTest, PageTurnCurlsTheTopSceneOnAPortraitGrid) {
    // Forwards, the outgoing page curls away to show the incoming scene; backwards, the incoming
    // page uncurls over the outgoing one. The second pass starts from the green scene the first
    // left running.
    for (bool backwards : {false, true}) {
        SCOPED_TRACE(backwards ? "backwards" : "forwards");
        // Blue to green, then green to red.
        CCScene* incoming = backwards ? coloured(ccc4(255, 0, 0, 255)) : coloured(ccc4(0, 255, 0, 255));
        CCTransitionPageTurn* t = CCTransitionPageTurn::create(1.0f, incoming, backwards);
        EXPECT_EQ(t->isInSceneOnTop(), backwards);
        // The curl needs the grid on the upper page, so the scene that carries it changes with the
        // direction.
        CCScene* curled = backwards ? incoming : t->getOutScene();
        director->replaceScene(t);
        step();
        step();
        ASSERT_NE(curled->getGrid(), nullptr);
        EXPECT_EQ(curled->getGrid()->getGridSize().width, 12);
        EXPECT_EQ(curled->getGrid()->getGridSize().height, 16);
        // Seven steps in all, which puts the 1 s turn at about 0.5.
        for (int i = 0; i < 5; ++i) {
            step();
        }
        saveFrame(backwards ? "page_turn_backwards" : "page_turn");
        // Half way, the bottom-right corner has curled away and shows the scene underneath.
        EXPECT_EQ(at(315, 5), kGreen);
        // The top-left corner is the last to leave the page, so it still shows the curled scene:
        // the blue outgoing one forwards, the red incoming one backwards.
        EXPECT_EQ(at(5, 475), backwards ? kRed : kBlue);
        for (int i = 0; i < 8; ++i) {
            step();
        }
        ASSERT_EQ(director->getRunningScene(), incoming);
    }
}

TEST_F(TransitionTest, ProgressTransitionsShowOneSceneThroughATimer) {
    CCScene* incoming = coloured(ccc4(0, 255, 0, 255));
    CCTransitionScene* t = CCTransitionProgressHorizontal::create(1.0f, incoming);
    CCScene* outgoing = t->getOutScene();
    director->replaceScene(t);
    step();
    // The timer is a child of the transition and holds a picture of the outgoing scene, taken on
    // entering; the real scene can then be hidden.
    auto* timer = dynamic_cast<CCProgressTimer*>(t->getChildByTag(kTransitionProgressNodeTag));
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(outgoing->isVisible()) << "only its picture is left";
    EXPECT_EQ(at(160, 240), kBlue);
    for (int i = 0; i < 5; ++i) {
        step();
    }
    // The bar keeps the side of its midpoint (the right): the left half already shows the new scene.
    EXPECT_EQ(at(5, 240), kGreen);
    // Both samples lie 5 points from a side edge, so the check does not depend on exactly how far
    // the bar has got.
    EXPECT_EQ(at(315, 240), kBlue);
    for (int i = 0; i < 8; ++i) {
        step();
    }
    ASSERT_EQ(director->getRunningScene(), incoming);

    // In-out grows the incoming scene over the outgoing one, which stays visible.
    CCScene* third = coloured(ccc4(255, 0, 0, 255));
    CCTransitionScene* inOut = CCTransitionProgressInOut::create(1.0f, third);
    director->replaceScene(inOut);
    step();
    // The outgoing scene is now the green one from the first half of the test, and it has to be
    // drawn around the growing picture.
    EXPECT_TRUE(inOut->getOutScene()->isVisible());
    for (int i = 0; i < 5; ++i) {
        step();
    }
    EXPECT_EQ(at(160, 240), kRed);
    // The picture grows from the centre outwards, so the corner is the last part to be covered.
    EXPECT_EQ(at(2, 2), kGreen);
    for (int i = 0; i < 8; ++i) {
        step();
    }
    EXPECT_EQ(director->getRunningScene(), third);
}

TEST_F(TransitionTest, ProgressAndCrossFadeWithoutATextureHandOverAtOnce) {
    const Kind kinds[] = {{"Progress", two<CCTransitionProgress>()},
                          {"CrossFade", two<CCTransitionCrossFade>()},
                          {"ProgressOutIn", two<CCTransitionProgressOutIn>()}};
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        CCScene* incoming = coloured(ccc4(0, 255, 0, 255));
        CCTransitionScene* t = kind.make(1.0f, incoming);
        // The base progress class is expected to hand over at the normal window size, so it needs
        // no forced failure.
        const bool plainBase = std::string(kind.name) == "Progress";
        if (!plainBase) {
            // A window larger than any texture: the render texture cannot be made.
            CCEGLView::sharedOpenGLView()->setDesignResolutionSize(40000, 40000, kResolutionExactFit);
        }
        director->replaceScene(t);
        step();
        step();
        // Restored after entering, so that the pass ends at the normal size and the next kind
        // creates its scenes with it.
        CCEGLView::sharedOpenGLView()->setDesignResolutionSize(
            engine::test::kGLTestWidth, engine::test::kGLTestHeight, kResolutionExactFit);
        step();
        // Three steps were enough, where a 1 s transition that really runs needs at least eleven:
        // the hand-over did not wait for the duration.
        EXPECT_EQ(director->getRunningScene(), incoming);
        EXPECT_TRUE(touchesOn());
    }
}

TEST_F(TransitionTest, BaseTransitionsShowBothScenesAndWaitAndNullScenesAreRefused) {
    // A refused scene gives a null pointer rather than a transition without a target, so callers
    // have to check the result.
    EXPECT_EQ(CCTransitionScene::create(1, nullptr), nullptr);
    EXPECT_EQ(CCTransitionFadeTR::create(1, nullptr), nullptr);
    CCScene* incoming = coloured(ccc4(0, 255, 0, 255));
    CCTransitionScene* t =
        CCTransitionSceneOriented::create(0.2f, incoming, kCCTransitionOrientationLeftOver);
    director->replaceScene(t);
    // Six steps are 0.6 s, three times the duration: this class starts nothing that would finish
    // it, so the transition itself remains the running scene.
    for (int i = 0; i < 6; ++i) {
        step();
    }
    EXPECT_EQ(director->getRunningScene(), t);
    EXPECT_EQ(at(160, 240), kGreen) << "the incoming scene is drawn on top";
    EXPECT_FALSE(touchesOn());
    // Switching away from outside is what ends it here, and touches must come back even though the
    // transition never finished.
    director->replaceScene(coloured(ccc4(255, 0, 0, 255)));
    step();
    EXPECT_TRUE(touchesOn());
}

} // namespace
