/*
 * Drives key-frame timelines from layout JSON to the properties of a widget. A test loads a
 * layout, fetches its ActionObject from the shared ActionManager by file and timeline name, then
 * either seeks with updateToFrameByTime or plays it and advances the clock with run(). Playing
 * needs the root entered first, and the tests stop the action before root->onExit(). The
 * ActionFrameTest cases skip the layout and step the action of a single frame by hand. Several
 * inputs sit at the edges of int, float or list length.
 */
#include <gtest/gtest.h>

#include <string>

#include "actions/CCActionInterval.h"
#include "cocoa/CCArray.h"
#include "layers_scenes/CCLayerRGBA.h"
#include "extensions/readers/ActionFrame.h"
#include "extensions/readers/ActionManager.h"
#include "extensions/readers/ActionNode.h"
#include "extensions/readers/ActionObject.h"
#include "extensions/readers/GUIReader.h"
#include "extensions/widgets/UIHelper.h"
#include "extensions/readers/layout_test_support.h"

using namespace engine;
using namespace engine::extension;
using engine::ui::Widget;

namespace {

// A panel root holding one panel with action tag 5, and the given timeline nodes.
std::string layoutWith(const std::string& timelines) {
    // The timelines are pasted between the list brackets as they are, so a caller with several
    // joins them with commas.
    return R"({"designWidth":100,"designHeight":100,"widgetTree":{"classname":"Panel","children":[
        {"classname":"Panel","options":{"actiontag":5,"name":"mover"}}]},
        "animation":{"actionlist":[)" +
           timelines + "]}}";
}

// A timeline whose one node drives action tag 5, the panel named "mover". The extra text goes in
// front of "actionnodelist", so it has to end with its own comma, as in "unittime":0.1, while
// frames is a comma-separated run of key-frame objects.
std::string timeline(const std::string& name, const std::string& frames, const std::string& extra = "") {
    return R"({"name":")" + name + R"(",)" + extra +
           R"("actionnodelist":[{"ActionTag":5,"actionframelist":[)" + frames + "]}]}";
}

class ActionTimelineTest : public layouttest::LayoutFileTest {
protected:
    // Finds by name the widget that the timelines reach by tag; layoutWith gives both to the same
    // panel.
    Widget* mover(Widget* root) { return ui::UIHelper::seekWidgetByName(root, "mover"); }
};

TEST_F(ActionTimelineTest, TimelinesAreKeptUnderTheBareFileName) {
    Widget* root = load("ui/main.json", layoutWith(timeline("banner", "") + "," + timeline("other", "")));
    ASSERT_NE(root, nullptr);
    ActionManager* manager = ActionManager::shareManager();
    // The path that was loaded is not the key. The directory is dropped, so layouts of the same
    // file name in two directories share one entry.
    EXPECT_EQ(manager->getActionByName("ui/main.json", "banner"), nullptr);
    ActionObject* banner = manager->getActionByName("main.json", "banner");
    ASSERT_NE(banner, nullptr);
    EXPECT_STREQ(banner->getName(), "banner");
    EXPECT_EQ(manager->getActionByName("main.json", "nope"), nullptr);

    // A second load of the name without timelines replaces the list with an empty one.
    load("main.json", R"({"designWidth":1,"designHeight":1,"widgetTree":{"classname":"Panel"}})");
    EXPECT_EQ(manager->getActionByName("main.json", "banner"), nullptr);
}

TEST_F(ActionTimelineTest, FirstKeyFrameAtOnceThenTheGapsBetweenFrameIndexes) {
    // The gap is 30 - 10 = 20 frames of 0.1 s, so the move lasts 2 s. The leading frame index 10
    // adds no delay when the timeline is played.
    Widget* root = load("m.json", layoutWith(timeline("walk",
                                                      R"({"frameid":10,"positionx":10,"positiony":20},
           {"frameid":30,"positionx":50,"positiony":60})",
                                                      R"("unittime":0.1,)")));
    ASSERT_NE(root, nullptr);
    root->onEnter(); // actions of a node that is not running stay paused
    Widget* widget = mover(root);
    ActionObject* walk = ActionManager::shareManager()->playActionByName("m.json", "walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_FALSE(walk->isPlaying());
    // Read before any tick: playing has already put the widget on the first key frame.
    EXPECT_FLOAT_EQ(widget->getPositionX(), 10.0f);
    EXPECT_FLOAT_EQ(widget->getPositionY(), 20.0f);

    run(1.05f); // the first frame's own tick plus one second
    // Halfway through the 2 s, x is 10 + 40 / 2 = 30. It moves 20 units a second, so the tolerance
    // of 1.5 allows for 0.075 s of tick rounding.
    EXPECT_NEAR(widget->getPositionX(), 30.0f, 1.5f);
    // This brings the total to 2.25 s, past the end of the segment, so the last key frame's values
    // can be compared exactly.
    run(1.2f);
    EXPECT_FLOAT_EQ(widget->getPositionX(), 50.0f);
    EXPECT_FLOAT_EQ(widget->getPositionY(), 60.0f);
    // Checked before stop(), so it shows that the timeline ended by itself.
    EXPECT_FALSE(walk->isPlaying());
    walk->stop();
    root->onExit();
}

TEST_F(ActionTimelineTest, UpdateToTimeUsesTheEndFramesEasingAndRotatesBy) {
    // Quadratic ease-out (5) on the second move frame; rotation 30 then 390 is a full turn.
    Widget* root =
        load("e.json", layoutWith(timeline("t",
                                           R"({"frameid":10,"positionx":0,"positiony":0,"rotation":30},
           {"frameid":30,"positionx":100,"positiony":0,"rotation":390,"tweenType":5})",
                                           R"("unittime":0.1,)")));
    ASSERT_NE(root, nullptr);
    Widget* widget = mover(root);
    ActionObject* action = ActionManager::shareManager()->getActionByName("e.json", "t");
    ASSERT_NE(action, nullptr);

    // Seeking counts from frame 0, unlike playing: the key frames lie at 1.0 s and 3.0 s, and 2.0
    // is their midpoint. Quadratic out turns 0.5 into 0.75, hence x = 75 and a rotation of 30 +
    // 270 = 300. No onEnter is needed, since a seek sets the widget directly.
    action->updateToFrameByTime(2.0f); // halfway through the segment
    EXPECT_FLOAT_EQ(action->getCurrentTime(), 2.0f);
    EXPECT_NEAR(widget->getPositionX(), 75.0f, 1e-3f);
    EXPECT_NEAR(widget->getRotation(), 30.0f + 0.75f * 360.0f, 1e-2f);

    // After the last frame nothing is touched.
    widget->setPosition(CCPoint(-7, -7));
    // 5.0 s is frame 50, beyond the last key frame at 30. The position set by hand would be
    // overwritten if the seek held the final frame.
    action->updateToFrameByTime(5.0f);
    EXPECT_FLOAT_EQ(widget->getPositionX(), -7.0f);
}

TEST_F(ActionTimelineTest, WithoutUnitTimeEverySegmentIsInstant) {
    Widget* root = load("z.json", layoutWith(timeline("t", R"({"frameid":0,"scalex":1,"scaley":1},
           {"frameid":50,"scalex":3,"scaley":2})")));
    ASSERT_NE(root, nullptr);
    root->onEnter();
    ActionObject* action = ActionManager::shareManager()->playActionByName("z.json", "t");
    ASSERT_NE(action, nullptr);
    EXPECT_FLOAT_EQ(action->getUnitTime(), 0.0f);
    // Fifty frames of zero seconds take no time, so a short run is enough to land on the last key
    // frame's scale.
    run(0.1f);
    EXPECT_FLOAT_EQ(mover(root)->getScaleX(), 3.0f);
    EXPECT_FLOAT_EQ(mover(root)->getScaleY(), 2.0f);
    action->stop();
    root->onExit();
}

TEST_F(ActionTimelineTest, TimelinesOutliveTheirLayoutWithoutTouchingIt) {
    ASSERT_NE(load("gone.json", layoutWith(timeline("t", R"({"frameid":0,"positionx":1,"positiony":1},
           {"frameid":5,"positionx":9,"positiony":9})",
                                                    R"("loop":true,"unittime":0.1,)"))),
              nullptr);
    // The manager keeps the timeline after the layout is gone, which is why this pointer can still
    // be used once the pool has been popped.
    ActionObject* action = ActionManager::shareManager()->getActionByName("gone.json", "t");
    ASSERT_NE(action, nullptr);
    auto* node = static_cast<ActionNode*>(action->getActionNodeList()->objectAtIndex(0));
    EXPECT_NE(node->getActionNode(), nullptr);

    // The layout is dropped: its widgets go with the pool.
    CCPoolManager::sharedPoolManager()->pop();
    CCPoolManager::sharedPoolManager()->push();
    EXPECT_EQ(node->getActionNode(), nullptr);
    // A node without a widget counts as done, so it cannot keep its timeline waiting.
    EXPECT_TRUE(node->isActionDone());

    // Playing (and looping every frame) reaches no freed widget.
    action->play();
    run(0.2f);
    action->updateToFrameByTime(0.3f);
    action->stop();
}

TEST_F(ActionTimelineTest, FramesOfOneObjectAndUnboundNodes) {
    // One key-frame object carries several properties at once, all at frame 4, so that index is
    // both the first and the last of the node. Tag 1 is the root itself, and no widget has tag 99.
    Widget* root = load("f.json", R"({"designWidth":1,"designHeight":1,"widgetTree":{"classname":"Panel",
        "options":{"actiontag":1}},"animation":{"actionlist":[{"actionnodelist":[
          {"ActionTag":1,"actionframelist":[{"frameid":4,"positionx":1,"rotation":2,"opacity":3,
             "colorr":300,"scalex":2,"tweenType":7}]},
          {"ActionTag":99,"actionframelist":[{"frameid":4,"positionx":1}]}]}]}})");
    ASSERT_NE(root, nullptr);
    ActionObject* action = ActionManager::shareManager()->getActionByName("f.json", "");
    ASSERT_NE(action, nullptr);
    auto* bound = static_cast<ActionNode*>(action->getActionNodeList()->objectAtIndex(0));
    auto* unbound = static_cast<ActionNode*>(action->getActionNodeList()->objectAtIndex(1));
    EXPECT_EQ(bound->getActionNode(), static_cast<CCNode*>(root));
    EXPECT_EQ(bound->getFirstFrameIndex(), 4);
    EXPECT_EQ(bound->getLastFrameIndex(), 4);
    EXPECT_EQ(unbound->getActionNode(), nullptr);
    action->play();
    EXPECT_TRUE(unbound->isActionDone());
    // No run() comes before these checks: a lone key frame has no segment to play and is applied
    // by play() itself.
    EXPECT_FLOAT_EQ(root->getPositionX(), 1.0f);
    EXPECT_FLOAT_EQ(root->getRotation(), 2.0f);
    EXPECT_FLOAT_EQ(root->getScaleX(), 2.0f);
    action->stop();
}

TEST(ActionFrameTest, EasingTypesWrapTheAction) {
    CCPoolManager::sharedPoolManager()->push();
    // One frame serves all the cases, so both the type and the parameters are set in each round
    // and nothing carries over from the round before.
    ActionMoveFrame frame;
    frame.setPosition(CCPoint(4, 0));
    const struct {
        int type;
        std::vector<float> parameters;
        // Quartic out gives 4 * (1 - 0.5^4) = 3.75. The custom curve gives 0.375 * 0.25 + 0.375 *
        // 0.25 + 0.125 = 0.3125, times 4 = 1.25. It takes four control values, so a list of two
        // falls back to linear.
        float expectedAtHalf; // x at progress 0.5 from 0 to 4
    } cases[] = {
        {0, {}, 2.0f},                     // none
        {11, {}, 4.0f * (1 - 0.0625f)},    // quartic out
        {-1, {0, 0.25f, 0.25f, 1}, 1.25f}, // custom curve
        {-1, {0, 1}, 2.0f},                // too few values: linear
        {77, {}, 2.0f},                    // unknown: none
    };
    for (const auto& c : cases) {
        frame.setEasingType(c.type);
        frame.setEasingParameters(c.parameters);
        CCNode* node = CCNode::create();
        CCActionInterval* action = frame.getAction(1.0f);
        ASSERT_NE(action, nullptr) << c.type;
        action->startWithTarget(node);
        // The argument is progress from 0 to 1, not seconds.
        action->update(0.5f);
        EXPECT_NEAR(node->getPositionX(), c.expectedAtHalf, 1e-4f) << c.type;
    }
    ActionFrame plain;
    // The base frame stands for no property, so it has no action to give and callers must expect
    // null.
    EXPECT_EQ(plain.getAction(1.0f), nullptr);
    CCPoolManager::sharedPoolManager()->pop();
}

// A fade frame's opacity is held to a byte; near the int limit it used to pass through a float that no
// int holds.
TEST(ActionFrameTest, FadeOpacityIsHeldToAByte) {
    CCPoolManager::sharedPoolManager()->push();
    // A float near 2^31 moves in steps of 128, so 2147483600 becomes 2147483648, one past the
    // largest int. The smallest int is written as a subtraction because 2147483648 is not an int
    // literal that could be negated.
    const struct {
        int opacity;
        int expected;
    } cases[] = {{0, 0},  {128, 128},        {255, 255},        {256, 255},          {300, 255},
                 {-1, 0}, {2147483647, 255}, {2147483600, 255}, {-2147483647 - 1, 0}};
    for (const auto& c : cases) {
        ActionFadeFrame frame;
        frame.setOpacity(c.opacity);
        EXPECT_EQ(frame.getOpacity(), c.expected) << c.opacity;
        CCLayerRGBA* node = CCLayerRGBA::create();
        // Starts the node at the opposite end of the range, so an action that did nothing would
        // not pass.
        node->setOpacity(c.expected == 0 ? 255 : 0);
        CCActionInterval* action = frame.getAction(1.0f);
        ASSERT_NE(action, nullptr) << c.opacity;
        action->startWithTarget(node);
        action->update(1.0f);
        EXPECT_EQ(node->getOpacity(), c.expected) << c.opacity;
    }
    CCPoolManager::sharedPoolManager()->pop();
}

} // namespace

namespace {

// Opacities a layout file gives beyond a byte, as integers or as numbers past the int range, play as the
// nearest end of the byte.
TEST_F(ActionTimelineTest, FadeOpacitiesBeyondAByteLoadAndPlay) {
    // The list mixes ints beyond a byte with doubles that no int can hold, such as 2147483648.5
    // and 1e300, so the number has to be bounded before it is converted.
    for (const char* opacity : {"2147483647", "2147483520", "2147483648.5", "1e300", "-1e300", "300", "-5"}) {
        // A file name for each value keeps the timelines apart in the manager, which stores them
        // by that name.
        const std::string name = std::string("fade") + opacity + ".json";
        Widget* root =
            load(name, layoutWith(timeline("t",
                                           R"({"frameid":0,"opacity":0},{"frameid":10,"opacity":)" +
                                               std::string(opacity) + "}",
                                           R"("unittime":0.1,)")));
        ASSERT_NE(root, nullptr) << opacity;
        root->onEnter();
        ActionObject* action = ActionManager::shareManager()->playActionByName(name.c_str(), "t");
        ASSERT_NE(action, nullptr) << opacity;
        // The fade lasts 10 * 0.1 = 1 s. The seek lands in its middle while it is playing, and the
        // 1.2 s run then goes past its end.
        action->updateToFrameByTime(0.5f);
        run(1.2f);
        EXPECT_FALSE(action->isPlaying()) << opacity;
        action->stop();
        root->onExit();
    }
}

TEST_F(ActionTimelineTest, OverlongPropertiesKeepTheirFirstKeyFrames) {
    // Each key frame nests one more sequence, which the action steps walk recursively.
    std::string frames;
    for (int i = 0; i < 5000; ++i) {
        frames += (i ? "," : "") + std::string(R"({"frameid":)") + std::to_string(i) + R"(,"positionx":1})";
    }
    Widget* root = load("long.json", layoutWith(timeline("t", frames, R"("unittime":0.001,)")));
    ASSERT_NE(root, nullptr);
    ActionObject* action = ActionManager::shareManager()->getActionByName("long.json", "t");
    ASSERT_NE(action, nullptr);
    auto* node = static_cast<ActionNode*>(action->getActionNodeList()->objectAtIndex(0));
    // The ids count up from 0, so a last index of 1023 means that the first 1024 of the 5000 key
    // frames were kept. That bounds how deep the nested sequences recurse.
    EXPECT_EQ(node->getLastFrameIndex(), 1023);
    root->onEnter();
    action->play();
    // At 0.001 s a frame this passes about 200 of the key frames, enough to step through the deep
    // nesting without playing it out.
    run(0.2f);
    action->stop();
    root->onExit();
}

} // namespace

namespace {

// Frame ids are any ints a layout gives; the time between two of them is taken whatever their difference.
TEST_F(ActionTimelineTest, FrameIdsAtTheEndsOfTheIntRangeLoadAndPlay) {
    // Time 0 is frame 0. From -2147483648 to 2147483647 it lies 2^31 / (2^32 - 1) of the way, just
    // about half, so x is 50. With 0 as the second id it falls on that key frame, so x is 100. The
    // first gap is 2^32 - 1, which an int subtraction could not hold.
    const struct {
        const char* first;
        const char* second;
        float x; // at time 0
    } cases[] = {
        {"-2147483648", "2147483647", 50.0f},
        {"2147483647", "-2147483648", 0.0f}, // out of order: the first frame is ahead
        {"-1e30", "1e30", 50.0f},            // numbers past the range hold at its ends
        {"-2147483648", "0", 100.0f},        // a difference one past the int range
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string name = "ends" + std::to_string(n++) + ".json";
        Widget* root = load(name, layoutWith(timeline("t",
                                                      std::string(R"({"frameid":)") + c.first +
                                                          R"(,"positionx":0,"positiony":0},{"frameid":)" +
                                                          c.second + R"(,"positionx":100,"positiony":0})",
                                                      R"("unittime":0.1,)")));
        ASSERT_NE(root, nullptr) << c.first;
        Widget* widget = mover(root);
        // 7 is none of the expected values, so a seek that left the widget alone would fail in
        // every case, including the one that expects 0.
        widget->setPosition(CCPoint(7, 7));
        ActionObject* action = ActionManager::shareManager()->getActionByName(name.c_str(), "t");
        ASSERT_NE(action, nullptr) << c.first;
        action->updateToFrameByTime(0.0f);
        EXPECT_NEAR(widget->getPositionX(), c.x, 1e-3f) << c.first;
        root->onEnter();
        action->play();
        // The widest gap would last over 400 million seconds at this unit time, so the run covers
        // starting and stepping such a segment, not reaching its end.
        run(0.2f);
        action->stop();
        root->onExit();
    }
}

} // namespace
