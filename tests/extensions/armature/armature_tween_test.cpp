#include <gtest/gtest.h>

#include "armature/CCArmature.h"
#include "armature/animation/CCTween.h"
#include "armature_runtime_support.h"
#include "sprite_nodes/CCSprite.h"

using namespace engine;
using namespace engine::extension;
using namespace armaturert;

namespace {

class ArmatureTweenTest : public ArmatureRuntimeTest {
protected:
    // One bone "b" and the given movements.
    CCArmature* single(const std::vector<std::string>& movements) {
        load("t.json", armatureFile("t", "2.0", {bone("b")}, movements));
        return make("t");
    }
};

} // namespace

TEST_F(ArmatureTweenTest, WrapSegmentShowsTheLastFrameAndEventsComeOncePerPass) {
    CCArmature* armature = single({movement(
        "m", 11, 0, true,
        {boneFrames("b", {frame(0, "\"x\": 0, \"evt\": \"a\""), frame(10, "\"x\": 10, \"evt\": \"z\"")})})});
    ASSERT_NE(armature, nullptr);
    EventLog log;
    log.listen(armature);
    armature->getAnimation()->play("m");
    CCFrameData* values = armature->getBone("b")->getTweenValues();

    // The blend-in of length 0 ends inside play (update 0).
    log.step(armature, 10);
    EXPECT_NEAR(values->x, 10.0f * 10.0f / 11.0f, 1e-4f);
    log.step(armature, 1); // the end of the first pass: the segment from the last frame back to the first
    EXPECT_FLOAT_EQ(values->x, 10.0f);
    log.step(armature, 1);
    EXPECT_NEAR(values->x, 10.0f / 11.0f, 1e-4f);
    log.step(armature, 21);
    const std::vector<std::string> expected = {"0:b:a@0/0",    "11:b:z@10/10", "12:b:a@0/0",
                                               "22:b:z@10/10", "23:b:a@0/0",   "33:b:z@10/10"};
    std::vector<std::string> frames;
    for (const std::string& e : log.events) {
        if (e.find(":b:") != std::string::npos) {
            frames.push_back(e);
        }
    }
    EXPECT_EQ(frames, expected);
}

TEST_F(ArmatureTweenTest, HeldFramesAndHiddenDisplaysDoNotInterpolate) {
    CCArmature* armature = single(
        {movement("held", 5, 0, false,
                  {boneFrames("b", {frame(0, "\"x\": 0, \"tweenFrame\": false"), frame(4, "\"x\": 8")})}),
         movement("shown", 5, 0, false,
                  {boneFrames("b", {frame(0, "\"x\": 0, \"dI\": -1"), frame(4, "\"x\": 8")})}),
         movement("eased", 5, 0, false, {boneFrames("b", {frame(0, "\"x\": 0"), frame(4, "\"x\": 8")})})});
    ASSERT_NE(armature, nullptr);
    CCFrameData* values = armature->getBone("b")->getTweenValues();
    struct Case {
        const char* movement;
        float midX;
    };
    // Two steps: 1.6 frames into frames 0 .. 4 (play itself ends the blend-in of length 0).
    for (const Case& c : {Case{"held", 0.0f}, Case{"shown", 8.0f}, Case{"eased", 3.2f}}) {
        armature->getAnimation()->play(c.movement);
        for (int i = 0; i < 2; ++i) {
            armature->update(kStep);
        }
        EXPECT_FLOAT_EQ(values->x, c.midX) << c.movement;
    }
}

TEST_F(ArmatureTweenTest, BlendTakesTheShortWayRound) {
    CCArmature* armature =
        single({movement("from", 1, 0, false, {boneFrames("b", {frame(0, "\"kX\": 3.0")})}),
                movement("to", 1, 10, false, {boneFrames("b", {frame(0, "\"kX\": -3.0")})})});
    ASSERT_NE(armature, nullptr);
    CCFrameData* values = armature->getBone("b")->getTweenValues();
    armature->getAnimation()->play("from");
    armature->update(kStep);
    EXPECT_FLOAT_EQ(values->skewX, 3.0f);

    armature->getAnimation()->play("to");
    for (int i = 0; i < 10; ++i) {
        armature->update(kStep);
        EXPECT_GE(values->skewX, 3.0f - 1e-5f) << i;
    }
    // -3 and 3 are 0.28 apart across pi, not 6 apart the long way.
    EXPECT_NEAR(values->skewX - 3.0f, 2.0f * 3.1415927f - 6.0f, 1e-4f);
}

TEST_F(ArmatureTweenTest, OneFrameMovementJumpsWithoutDividingByZero) {
    CCArmature* armature =
        single({movement("still", 1, 0, false, {boneFrames("b", {frame(0, "\"x\": 2")})})});
    ASSERT_NE(armature, nullptr);
    armature->getAnimation()->play("still");
    armature->getAnimation()->gotoAndPlay(0);
    EXPECT_EQ(armature->getAnimation()->getCurrentPercent(), 0.0f);
    CCTween* tween = armature->getBone("b")->getTween();
    tween->gotoAndPlay(0);
    EXPECT_EQ(tween->getCurrentPercent(), 0.0f);
    armature->update(kStep);
    EXPECT_FLOAT_EQ(armature->getBone("b")->getTweenValues()->x, 2.0f);
}

// A custom easing curve from the file can take the colour blend far past its ends or to NaN: the channels
// saturate at the int limits (the bone clamps them to a byte) and a NaN step keeps the start colour.
TEST_F(ArmatureTweenTest, CustomCurvesPastTheIntRangeSaturateTheColour) {
    const struct {
        const char* what;
        const char* midControls; // the y values of the curve's two middle control points
        int midAlpha;
        GLubyte shown;
    } cases[] = {
        {"in range", "0.5, 0, 0.5", 142, 142},
        {"far above", "1e38, 0, 1e38", 2147483647, 255},
        {"far below", "-1e38, 0, -1e38", -2147483647 - 1, 0},
        {"NaN", "3e38, 0, -3e38", 100, 100},
    };
    for (const auto& c : cases) {
        const std::string colour = "\"color\": {\"a\": %, \"r\": 255, \"g\": 255, \"b\": 255}";
        const auto frameColour = [&colour](int alpha) {
            std::string text = colour;
            return text.replace(text.find('%'), 1, std::to_string(alpha));
        };
        const std::string curve =
            std::string("\"twE\": -1, \"twEP\": [0, 0, 0, ") + c.midControls + ", 0, 1]";
        // A file and armature of their own per case: the data manager keeps the first of a name.
        const std::string name = std::string("curve ") + c.what;
        load(name + ".json",
             armatureFile(name, "2.0", {bone("b")},
                          {movement("m", 5, 0, false,
                                    {boneFrames("b", {frame(0, frameColour(100) + ", " + curve),
                                                      frame(4, frameColour(200))})})}));
        CCArmature* armature = make(name.c_str());
        ASSERT_NE(armature, nullptr) << c.what;
        CCSprite* display = CCSprite::create();
        CCBone* bone = armature->getBone("b");
        bone->addDisplay(display, 0);
        bone->changeDisplayWithIndex(0, true);
        armature->getAnimation()->play("m");
        // Two steps: 1.6 frames into frames 0 .. 4 (play itself ends the blend-in of length 0).
        for (int i = 0; i < 2; ++i) {
            armature->update(kStep);
        }
        EXPECT_EQ(bone->getTweenValues()->a, c.midAlpha) << c.what;
        EXPECT_EQ(display->getOpacity(), c.shown) << c.what;
    }
}

// A movement's speed is any float a file gives: past about 2.4e9 one step carries the position past every
// frame an int holds, and a speed near the float limit carries it past every float. Frame events report
// the position held to int's range; a step no float holds is dropped.
TEST_F(ArmatureTweenTest, SpeedsPastTheIntRangeHoldTheEventFrame) {
    const struct {
        const char* speed;
        float dt;          // one step
        const char* event; // the first frame event, "" for none
        float x;           // the bone's x after three steps
        int frameIndex;    // the player's frame then
    } cases[] = {
        {"1", kStep, "", 2.7f, 2}, // 3 of 10 frames: 2.7 of the 9 between the first and the last
        {"1e30", kStep, "e@4/2147483647", 9.0f, 2147483647},
        {"2.5e9", kStep, "e@4/2147483647", 9.0f, 2147483647},
        {"-1e30", kStep, "", 0.0f, -2147483647 - 1},
        {"1e39", 3 * kStep, "", 0.0f, 0}, // saturates to the float limit; three frames of it are past it
    };
    for (const auto& c : cases) {
        const std::string name = std::string("speed ") + c.speed;
        load(name + ".json",
             armatureFile(
                 name, "2.0", {bone("b")},
                 {movement("m", 10, 0, true,
                           {boneFrames("b", {frame(0, "\"x\": 0"), frame(4, "\"x\": 4, \"evt\": \"e\""),
                                             frame(9, "\"x\": 9")})},
                           std::string("\"sc\": ") + c.speed)}));
        CCArmature* armature = make(name.c_str());
        ASSERT_NE(armature, nullptr) << c.speed;
        EventLog log;
        log.listen(armature);
        armature->getAnimation()->play("m");
        for (int i = 0; i < 3; ++i) {
            armature->update(c.dt);
        }
        std::string first;
        for (const std::string& e : log.events) {
            const size_t at = e.find(":b:");
            if (at != std::string::npos) {
                first = e.substr(at + 3);
                break;
            }
        }
        EXPECT_EQ(first, c.event) << c.speed;
        EXPECT_FLOAT_EQ(armature->getBone("b")->getTweenValues()->x, c.x) << c.speed;
        EXPECT_EQ(armature->getAnimation()->computeFrameIndex(), c.frameIndex) << c.speed;
    }
}

// A colour blend an easing curve carried to the int limit is the start of the next movement's blend-in:
// the difference to a negative channel holds at the limit instead of overflowing.
TEST_F(ArmatureTweenTest, BlendInFromASaturatedColourHolds) {
    const std::string curve = "\"twE\": -1, \"twEP\": [0, 0, 0, 1e38, 0, 1e38, 0, 1]";
    load("blend.json", armatureFile("blend", "2.0", {bone("b")},
                                    {movement("m", 5, 0, false,
                                              {boneFrames("b", {frame(0, "\"color\": {\"a\": 100}, " + curve),
                                                                frame(4, "\"color\": {\"a\": 200}")})}),
                                     movement("n", 5, 4, false,
                                              {boneFrames("b", {frame(0, "\"color\": {\"a\": -1000}"),
                                                                frame(4, "\"color\": {\"a\": -1000}")})})}));
    CCArmature* armature = make("blend");
    ASSERT_NE(armature, nullptr);
    CCSprite* display = CCSprite::create();
    CCBone* bone = armature->getBone("b");
    bone->addDisplay(display, 0);
    bone->changeDisplayWithIndex(0, true);
    armature->getAnimation()->play("m");
    for (int i = 0; i < 2; ++i) {
        armature->update(kStep);
    }
    ASSERT_EQ(bone->getTweenValues()->a, 2147483647);
    armature->getAnimation()->play("n");
    EXPECT_EQ(display->getOpacity(), 255);
    for (int i = 0; i < 6; ++i) {
        armature->update(kStep);
    }
    EXPECT_EQ(bone->getTweenValues()->a, -1000);
    EXPECT_EQ(display->getOpacity(), 0);
}
