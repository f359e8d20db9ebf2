/*
 * Checks which records come out when armature text in JSON is loaded: bones with their displays,
 * movements with their frames, and textures with their contours. The tests share one path:
 * ArmatureFiles writes the text, addArmatureFileInfo decodes it into the manager, and the records
 * are then looked up by name, so the load must come before the look-ups. One test walks through a
 * full file, one varies the data version at its thresholds, and two feed input that is malformed
 * or out of range.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "armature/utils/CCArmatureDecodeSupport.h"
#include "armature_test_support.h"

using namespace engine;
using namespace engine::extension;
using armaturetest::ArmatureFiles;
using armaturetest::frameOf;
using armaturetest::manager;
using armaturetest::stored;

namespace {

// Needed for the expected unwrapped skew, which differs from the written one by a full turn, 2 *
// kPi.
constexpr double kPi = 3.141592653589793;

// Version 0.2 lies below 0.3, 1.0 and 1.1, so frame indexes are summed from "dr", a closing frame
// is added, skews are unwrapped and colour objects are ignored. The content scale of 2 tells
// scaled fields from those stored as written. Keys that are left out, as in the second "body"
// frame, exercise the defaults.
const char* const kHeroJson = R"({
  "content_scale": 2,
  "armature_data": [{
    "name": "hero", "version": 0.2,
    "bone_data": [
      {"name": "body", "x": 1, "y": 2, "z": 3, "kX": 0.5, "cX": 2,
       "color": {"a": 10, "r": 20},
       "display_data": [
         {"displayType": 0, "name": "body.png", "skin_data": [{"x": 1, "y": 1}]},
         {"displayType": 5, "name": "ignored"},
         {"displayType": 1, "name": "rider"},
         {"displayType": 2, "plist": "fx/smoke.plist"},
         {"displayType": 2, "plist": "../../secret.plist"}
       ]},
      {"name": "arm", "parent": "body"}
    ]
  }],
  "animation_data": [{
    "name": "hero",
    "mov_data": [
      {"name": "idle", "dr": 4, "lp": false, "sc": 0.5, "to": 3, "drTW": 6, "twE": 2,
       "mov_bone_data": [{"name": "body", "dl": 0.25, "frame_data": [
         {"dr": 2, "x": 3, "twE": 7, "dI": 1, "bd_src": 770, "bd_dst": 1, "tweenFrame": false, "evt": "blink"},
         {"dr": 2, "twEP": [0.1, 0.2, 0.3, 0.4]}
       ]}]},
      {"name": "spin", "sc": 0.5,
       "mov_bone_data": [{"name": "body", "frame_data": [{"dr": 1, "kX": 3.0}, {"dr": 1, "kX": -3.0}]}]}
    ]
  }],
  "texture_data": [
    {"name": "body.png", "width": 40, "height": 60,
     "contour_data": [{"vertex": [{"x": 1, "y": 1}, {"x": 2, "y": 2}, {"x": 3, "y": 3}]}]},
    {"name": "arm.png", "pX": 0.25, "pY": 0.75}
  ]
})";

// One armature of the given version with one bone and one two-frame movement.
std::string versioned(const std::string& version) {
    // The version is spliced in unquoted, so it must be text that reads as a JSON number. "dr" and
    // "fi" disagree: the second frame lands at 3 if durations are summed and at 9 if "fi" is
    // taken, so its index shows which rule ran. The skews 3.0 and -3.0 are more than half a turn
    // apart, which is what makes unwrapping visible.
    return R"({"armature_data": [{"name": "v", "version": )" + version +
           R"(, "bone_data": [{"name": "b", "color": {"a": 7}}]}],
  "animation_data": [{"name": "v", "mov_data": [{"name": "m", "mov_bone_data": [{"name": "b", "frame_data": [
    {"dr": 3, "fi": 5, "kX": 3.0}, {"dr": 3, "fi": 9, "kX": -3.0, "color": {"r": 9}}]}]}]}]})";
}

} // namespace

TEST(ArmatureJsonReader, DecodesTheFormat) {
    ArmatureFiles files;
    const std::string path = files.write("anim/hero.json", kHeroJson);
    manager()->addArmatureFileInfo(path.c_str());

    CCArmatureData* armature = manager()->getArmatureData("hero");
    ASSERT_NE(armature, nullptr);
    EXPECT_FLOAT_EQ(armature->dataVersion, 0.2f);
    CCBoneData* body = armature->getBoneData("body");
    ASSERT_NE(body, nullptr);
    // Positions are multiplied by the content scale: 1 * 2 = 2 and 2 * 2 = 4. The order, skew and
    // scale checked below are not.
    EXPECT_FLOAT_EQ(body->x, 2.0f);
    EXPECT_FLOAT_EQ(body->y, 4.0f);
    EXPECT_EQ(body->zOrder, 3);
    EXPECT_FLOAT_EQ(body->skewX, 0.5f);
    EXPECT_FLOAT_EQ(body->scaleX, 2.0f);
    EXPECT_FALSE(body->useColorInfo) << "below 1.1 the colour object is not read";
    EXPECT_EQ(armature->getBoneData("arm")->parentName, "body");

    // All five entries keep their slot, even the unknown type and the refused path. Frames refer
    // to displays by index, so dropping an entry would shift those after it.
    ASSERT_EQ(body->displayDataList.count(), 5u);
    // The cast is unchecked and the index must be below 5, which is why the count is asserted
    // first.
    auto display = [&](unsigned int i) {
        return static_cast<CCDisplayData*>(body->displayDataList.objectAtIndex(i));
    };
    CCSpriteDisplayData* sprite = dynamic_cast<CCSpriteDisplayData*>(display(0));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->displayName, "body.png");
    // The skin offset is scaled like a bone position, 1 * 2 = 2.
    EXPECT_FLOAT_EQ(sprite->skinData.x, 2.0f);
    EXPECT_FLOAT_EQ(sprite->skinData.y, 2.0f);
    // Scales missing from "skin_data" read as 1, and so do the missing skews, which are not 0
    // here.
    EXPECT_FLOAT_EQ(sprite->skinData.scaleX, 1.0f);
    EXPECT_FLOAT_EQ(sprite->skinData.scaleY, 1.0f);
    EXPECT_FLOAT_EQ(sprite->skinData.skewX, 1.0f);
    EXPECT_FLOAT_EQ(sprite->skinData.skewY, 1.0f);
    // An unknown type falls back to a sprite display. It keeps its number 5, but its name is not
    // stored.
    ASSERT_NE(dynamic_cast<CCSpriteDisplayData*>(display(1)), nullptr);
    EXPECT_EQ(display(1)->displayType, 5);
    EXPECT_EQ(display(1)->displayName, "");
    EXPECT_EQ(display(2)->displayType, 1);
    EXPECT_EQ(display(2)->displayName, "rider");
    EXPECT_EQ(display(3)->displayType, 2);
    // A particle's plist is resolved against the folder of the JSON file: "anim/" joined with
    // "fx/smoke.plist".
    EXPECT_EQ(display(3)->displayName, "anim/fx/smoke.plist");
    EXPECT_EQ(display(4)->displayName, "") << "a name leaving the file's folder is refused";

    CCAnimationData* animation = manager()->getAnimationData("hero");
    ASSERT_NE(animation, nullptr);
    CCMovementData* idle = animation->getMovement("idle");
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->duration, 4);
    EXPECT_FALSE(idle->loop);
    // "idle" has both "dr" and "sc", so its 0.5 is taken. "spin" below has "sc" alone and stays at
    // 1.
    EXPECT_FLOAT_EQ(idle->scale, 0.5f);
    EXPECT_EQ(idle->durationTo, 3);
    EXPECT_EQ(idle->durationTween, 6);
    EXPECT_EQ(idle->tweenEasing, 2) << "stored unchanged";
    EXPECT_FLOAT_EQ(animation->getMovement("spin")->scale, 1.0f) << "\"sc\" needs \"dr\"";

    CCMovementBoneData* idleBody = idle->getMovementBoneData("body");
    ASSERT_NE(idleBody, nullptr);
    EXPECT_FLOAT_EQ(idleBody->delay, 0.25f);
    // Two frames are written and a third closes the track. Their indexes are running sums of "dr":
    // 0, then 0 + 2 = 2, then 2 + 2 = 4, which is also the duration of the bone's track.
    ASSERT_EQ(idleBody->frameList.count(), 3u);
    EXPECT_EQ(idleBody->getFrameData(0)->frameIndex, 0);
    EXPECT_EQ(idleBody->getFrameData(1)->frameIndex, 2);
    EXPECT_EQ(idleBody->getFrameData(2)->frameIndex, 4);
    EXPECT_FLOAT_EQ(idleBody->duration, 4.0f);
    CCFrameData* first = idleBody->getFrameData(0);
    // Frame positions are scaled as well, 3 * 2 = 6.
    EXPECT_FLOAT_EQ(first->x, 6.0f);
    EXPECT_EQ(first->tweenEasing, 7);
    EXPECT_EQ(first->displayIndex, 1);
    EXPECT_EQ(first->blendFunc.src, 770u);
    EXPECT_EQ(first->blendFunc.dst, 1u);
    EXPECT_FALSE(first->isTween);
    EXPECT_EQ(first->eventName, "blink");
    // Frame 2 is the closing copy of frame 1, so the four easing parameters must be present in
    // both. The keys for tweening and blending are missing there, which gives tweening on and a
    // destination factor of 771.
    for (int i : {1, 2}) {
        CCFrameData* frame = idleBody->getFrameData(i);
        ASSERT_EQ(frame->easingParamCount, 4) << "frame " << i;
        EXPECT_FLOAT_EQ(frame->easingParams[0], 0.1f);
        EXPECT_FLOAT_EQ(frame->easingParams[3], 0.4f);
        EXPECT_TRUE(frame->isTween);
        EXPECT_EQ(frame->blendFunc.dst, 771u);
    }
    // 3.0 and -3.0 are 6 radians apart the long way. Taking a full turn off the first gives about
    // -3.283, only 0.283 from its neighbour, so the tween takes the short way round.
    EXPECT_NEAR(frameOf(animation->getMovement("spin"), "body", 0)->skewX, 3.0 - 2 * kPi, 1e-5);

    CCTextureData* bodyTexture = manager()->getTextureData("body.png");
    ASSERT_NE(bodyTexture, nullptr);
    // Texture sizes are not multiplied by the content scale; 40 stays 40.
    EXPECT_EQ(bodyTexture->width, 40.0f);
    EXPECT_EQ(bodyTexture->height, 60.0f);
    EXPECT_EQ(bodyTexture->pivotX, 0.0f) << "missing pivots are 0, not the centre";
    EXPECT_EQ(bodyTexture->pivotY, 0.0f);
    ASSERT_EQ(bodyTexture->contourDataList.count(), 1u);
    // Contour vertices are stored in reverse order, so index 0 holds the last one written, (3, 3),
    // and index 2 the first, (1, 1). They are not scaled either.
    CCArray& vertices =
        static_cast<CCContourData*>(bodyTexture->contourDataList.objectAtIndex(0))->vertexList;
    ASSERT_EQ(vertices.count(), 3u);
    EXPECT_EQ(static_cast<CCContourVertex2*>(vertices.objectAtIndex(0))->x, 3.0f);
    EXPECT_EQ(static_cast<CCContourVertex2*>(vertices.objectAtIndex(2))->y, 1.0f);
    EXPECT_FLOAT_EQ(manager()->getTextureData("arm.png")->pivotX, 0.25f);
}

TEST(ArmatureJsonReader, DataVersionSelectsTheRules) {
    // The rows sit on both sides of the thresholds. 0.2 sums durations and 0.3 already reads "fi";
    // 0.3 still unwraps and 1.0 does not; 1.0 skips colours and 1.1 reads them. A comparison that
    // is off at its boundary fails one of these rows.
    const struct Case {
        const char* version;
        int secondIndex;     // frame index of the second frame
        unsigned int frames; // with a closing frame below 0.3
        bool unwrapped;      // skews moved below 1.0
        bool colour;         // colour objects read from 1.1
    } cases[] = {
        {"0.2", 3, 3, true, false}, {"0.3", 9, 2, true, false}, {"1.0", 9, 2, false, false},
        {"1.1", 9, 2, false, true}, {"2.5", 9, 2, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        ArmatureFiles files;
        manager()->addArmatureFileInfo(files.write("v.ExportJson", versioned(c.version)).c_str());
        CCMovementData* movement = manager()->getAnimationData("v")->getMovement("m");
        CCMovementBoneData* bone = movement->getMovementBoneData("b");
        // The count must hold before the frames are read by index. Version 0.2 gives 3: the two
        // written frames at 0 and 3, plus the closing one.
        ASSERT_EQ(bone->frameList.count(), c.frames);
        EXPECT_EQ(bone->getFrameData(1)->frameIndex, c.secondIndex);
        // 3.0 is exact in a float, so a plain inequality tells whether the skew was moved.
        EXPECT_EQ(bone->getFrameData(0)->skewX != 3.0f, c.unwrapped);
        CCBoneData* boneData = manager()->getArmatureData("v")->getBoneData("b");
        EXPECT_EQ(boneData->useColorInfo, c.colour);
        EXPECT_EQ(bone->getFrameData(1)->useColorInfo, c.colour);
        if (c.colour) {
            EXPECT_EQ(boneData->a, 7);
            // "r" is missing from the bone's colour object, and a missing channel reads as 255,
            // not 0.
            EXPECT_EQ(boneData->r, 255);
            EXPECT_EQ(bone->getFrameData(1)->r, 9);
        }
    }
}

TEST(ArmatureJsonReader, BrokenFilesDecodeWhatTheyCanAndNeverCrash) {
    // 100,000 nested arrays would exhaust the stack of a parser that recurses without a limit.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // The three numbers are the totals expected in the manager after the load. Text that does not
    // parse as a whole stores nothing: the truncated row contains the name "hero" and still
    // expects 0. Once the text parses, values of the wrong kind cost only themselves:
    // "animation_data" given as an object yields no animation, while two armatures and a texture
    // from the same text are kept.
    const struct Case {
        const char* name;
        std::string json;
        unsigned int armatures, animations, textures;
    } cases[] = {
        {"empty", "", 0, 0, 0},
        {"truncated", std::string(kHeroJson).substr(0, 400), 0, 0, 0},
        {"XML", "<skeleton/>", 0, 0, 0},
        {"not an object", "[1, 2, 3]", 0, 0, 0},
        {"deep nesting", deep, 0, 0, 0},
        {"deep nesting inside a record", R"({"armature_data": [{"name": "d", "bone_data": )" + deep + "}]}",
         1, 0, 0},
        {"wrong kinds",
         R"({"content_scale": "big", "armature_data": [null, 3, "s", {"name": 5, "version": "x",
            "bone_data": {"name": "b"}}, {"name": "w", "bone_data": [null, {"name": "b", "display_data": [null, 3,
            {"displayType": "1"}, {"displayType": 0, "skin_data": "none"}, {"displayType": 2, "plist": 4}]}]}],
            "animation_data": {"name": "a"}, "texture_data": [{"name": "t", "contour_data": [3, {"vertex": 5},
            {"vertex": [null, 7]}]}], "config_file_path": [3, "x.png"]})",
         2, 0, 1},
        {"huge numbers",
         R"({"content_scale": 1e300, "armature_data": [{"name": "h", "version": 0.1, "bone_data": [{"name": "b",
            "x": 1e300, "z": 99999999999}]}], "animation_data": [{"name": "h", "mov_data": [{"name": "m",
            "dr": 1e30, "mov_bone_data": [{"name": "b", "frame_data": [{"dr": 2147483647}, {"dr": 2147483647},
            {"dr": 2147483647, "twEP": [1e300, "x", null]}]}]}]}]})",
         1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The totals hold only if nothing remains from the row before, so every pass uses its own
        // ArmatureFiles.
        ArmatureFiles files;
        manager()->addArmatureFileInfo(files.write("broken.json", c.json).c_str());
        EXPECT_EQ(stored(manager()->getArmatureDatas()), c.armatures);
        EXPECT_EQ(stored(manager()->getAnimationDatas()), c.animations);
        EXPECT_EQ(stored(manager()->getTextureDatas()), c.textures);
    }

    ArmatureFiles files;
    // Index 7 is the "huge numbers" row; adding or moving rows above it means changing this index.
    manager()->addArmatureFileInfo(files.write("huge.json", cases[7].json).c_str());
    CCMovementBoneData* bone = manager()->getAnimationData("h")->getMovement("m")->getMovementBoneData("b");
    // Three written frames and a closing one, because version 0.1 lies below 0.3.
    ASSERT_EQ(bone->frameList.count(), 4u);
    EXPECT_EQ(bone->getFrameData(3)->frameIndex, kMaxArmatureFrames) << "running frame counts saturate";
    // An entry of the wrong kind keeps its place in the list: 1e300 is held at the largest float
    // instead of becoming infinite, and the text "x" reads as 0.
    EXPECT_EQ(bone->getFrameData(2)->easingParamCount, 3);
    EXPECT_EQ(bone->getFrameData(2)->easingParams[0], FLT_MAX);
    EXPECT_EQ(bone->getFrameData(2)->easingParams[1], 0.0f);
}

TEST(ArmatureJsonReader, CountsIndexesAndOrdersAreHeldToTheirRange) {
    ArmatureFiles files;
    // Version 2.0 makes the reader take "fi" and the colour object. The value 2147483648 is one
    // more than an int can hold, and -2147483649 one less.
    manager()->addArmatureFileInfo(files
                                       .write("range.json", R"({
      "armature_data": [{"name": "r", "version": 2.0, "bone_data": [{"name": "b", "z": -1e12}]}],
      "animation_data": [{"name": "r", "mov_data": [
        {"name": "m", "dr": 2147483648, "to": -5, "drTW": 1e300, "mov_bone_data": [{"name": "b", "frame_data": [
          {"fi": -1, "z": 4294967296, "color": {"a": 2147483648, "r": -2147483649, "g": 7}},
          {"fi": 2147483648}, {"fi": 12.9}]}]},
        {"name": "plain", "dr": 30, "to": 4, "drTW": 6}]}]})")
                                       .c_str());
    CCAnimationData* animation = manager()->getAnimationData("r");
    ASSERT_NE(animation, nullptr);
    CCMovementData* movement = animation->getMovement("m");
    EXPECT_EQ(movement->duration, kMaxArmatureFrames);
    // Counts have a lower bound of 0, so -5 becomes 0. Orders and colours may be negative and are
    // held at -kMaxArmatureFrames instead.
    EXPECT_EQ(movement->durationTo, 0);
    EXPECT_EQ(movement->durationTween, kMaxArmatureFrames);
    CCFrameData* first = frameOf(movement, "b", 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->frameIndex, 0);
    // 4294967296 is 2 to the power 32, so keeping just its low 32 bits would give 0 here.
    EXPECT_EQ(first->zOrder, kMaxArmatureFrames);
    EXPECT_EQ(first->a, kMaxArmatureFrames);
    EXPECT_EQ(first->r, -kMaxArmatureFrames);
    EXPECT_EQ(first->g, 7);
    EXPECT_EQ(frameOf(movement, "b", 1)->frameIndex, kMaxArmatureFrames);
    // Fractions are cut off, not rounded: 12.9 gives 12. The index is also smaller than the one
    // before it, so frames keep the file's order and are not sorted.
    EXPECT_EQ(frameOf(movement, "b", 2)->frameIndex, 12);
    EXPECT_EQ(manager()->getArmatureData("r")->getBoneData("b")->zOrder, -kMaxArmatureFrames);
    // Values in range read as they are.
    CCMovementData* plain = animation->getMovement("plain");
    EXPECT_EQ(plain->duration, 30);
    EXPECT_EQ(plain->durationTo, 4);
    EXPECT_EQ(plain->durationTween, 6);
}
