/*
 * Checks the records decoded from armature XML, and the list of files already loaded.
 * ArmatureFiles writes the text, addArmatureFileInfo decodes it, and the manager then hands out
 * the records by name. The XML rules differ from the JSON ones: y and kY change sign, angles are
 * in degrees, pivots are given in pixels, and a child bone's frames are turned into values
 * relative to its parent. Later tests cover broken documents, values beyond the range of the
 * decoded fields, and integer attributes in decimal and hexadecimal at the ends of int.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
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

// Needed for the expected skew after unwrapping, in radians, while the XML gives degrees.
constexpr double kPi = 3.141592653589793;

// Version 1.5 makes the reader use the plain attribute names; from 2.0 it takes the prefixed ones.
// "walk" names the bone "body" twice, "reach" gives parent and child frames that start at
// different times, and "spin" holds 3.0 and -3.0 radians written as degrees. The second SubTexture
// has no usable size.
const char* const kHeroXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<skeleton name="hero" version="1.5">
  <armatures>
    <armature name="hero">
      <b name="body" z="1"><d name="body.png"/><d name="rider" isArmature="1"/></b>
      <b name="arm" parent="body" z="2"><d name="arm.png"/></b>
    </armature>
  </armatures>
  <animations>
    <animation name="hero">
      <mov name="walk" dr="5" to="2" drTW="5" lp="1" twE="2">
        <b name="body" dl="0.25">
          <f dr="3" y="10" kY="90" twE="NaN" bd="5" evt="step" sd="thud">
            <colorTransform a="0" r="0" g="0" b="0" aM="100" rM="50" gM="0" bM="0"/>
          </f>
          <f dr="2" twE="5" bd="4" tweenFrame="false"/>
        </b>
        <b name="body" dl="0.5"><f dr="9"/></b>
      </mov>
      <mov name="reach" dr="8" lp="0">
        <b name="body"><f dr="4" x="10"/><f dr="4" x="20"/></b>
        <b name="arm"><f dr="2" x="15"/><f dr="4" x="25"/><f dr="2" x="30"/></b>
      </mov>
      <mov name="spin">
        <b name="body"><f dr="1" kX="171.887338539"/><f dr="1" kX="-171.887338539"/></b>
      </mov>
    </animation>
  </animations>
  <TextureAtlas name="hero">
    <SubTexture name="body.png" pX="20" pY="30" width="40" height="60">
      <con><con_vt x="1" y="2"/><con_vt x="3" y="4"/></con>
    </SubTexture>
    <SubTexture name="flat.png" pX="20" pY="30" width="0"/>
  </TextureAtlas>
</skeleton>
)";

} // namespace

TEST(ArmatureXmlReader, DecodesTheFormat) {
    ArmatureFiles files;
    const std::string path = files.write("anim/hero.xml", kHeroXml);
    manager()->addArmatureFileInfo(path.c_str());

    CCArmatureData* armature = manager()->getArmatureData("hero");
    ASSERT_NE(armature, nullptr);
    // The 1.5 on the root does not become the data version. XML data counts as 0.1, which brings
    // running frame indexes, a closing frame and unwrapped skews. Colours are read all the same,
    // as the first "walk" frame shows.
    EXPECT_FLOAT_EQ(armature->dataVersion, 0.1f);
    CCBoneData* body = armature->getBoneData("body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->zOrder, 1);
    ASSERT_EQ(body->displayDataList.count(), 2u);
    // A display without "isArmature" is a sprite, type 0. The flag set to 1 makes it a nested
    // armature, type 1.
    EXPECT_EQ(static_cast<CCDisplayData*>(body->displayDataList.objectAtIndex(0))->displayType, 0);
    EXPECT_EQ(static_cast<CCDisplayData*>(body->displayDataList.objectAtIndex(1))->displayType, 1);
    EXPECT_EQ(static_cast<CCDisplayData*>(body->displayDataList.objectAtIndex(1))->displayName, "rider");
    EXPECT_EQ(armature->getBoneData("arm")->parentName, "body");

    CCAnimationData* animation = manager()->getAnimationData("hero");
    ASSERT_NE(animation, nullptr);
    CCMovementData* walk = animation->getMovement("walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->duration, 5);
    EXPECT_EQ(walk->durationTo, 2);
    EXPECT_EQ(walk->durationTween, 5);
    EXPECT_TRUE(walk->loop);
    EXPECT_EQ(walk->tweenEasing, 3) << "sine-out is played as sine-in-out";
    EXPECT_FALSE(animation->getMovement("reach")->loop);

    CCMovementBoneData* walkBody = walk->getMovementBoneData("body");
    ASSERT_NE(walkBody, nullptr);
    // The reader shifts the delay down by one: 0.25 - 1 = -0.75.
    EXPECT_FLOAT_EQ(walkBody->delay, -0.75f);
    EXPECT_FLOAT_EQ(walkBody->scale, 1.0f);
    // The first element for a bone wins, so the duration is 3 + 2 = 5, and neither the 9 nor the
    // delay of 0.5 from the repeat has any effect.
    EXPECT_FLOAT_EQ(walkBody->duration, 5.0f) << "the second body element is skipped";
    ASSERT_EQ(walkBody->frameList.count(), 3u);
    // Indexes are running sums of "dr": 0, then 3, then 3 + 2 = 5 for the closing frame.
    EXPECT_EQ(walkBody->getFrameData(0)->frameIndex, 0);
    EXPECT_EQ(walkBody->getFrameData(1)->frameIndex, 3);
    EXPECT_EQ(walkBody->getFrameData(2)->frameIndex, 5);
    EXPECT_EQ(walkBody->getFrameData(2)->duration, 2) << "the closing frame copies the last one";
    // The closing frame takes this from the frame it copies, which has tweenFrame="false".
    EXPECT_FALSE(walkBody->getFrameData(2)->isTween);

    CCFrameData* first = walkBody->getFrameData(0);
    // The sign of y is flipped, so 10 becomes -10.
    EXPECT_FLOAT_EQ(first->y, -10.0f);
    // 90 degrees become pi / 2 radians, with the sign flipped as for y. kX is converted but keeps
    // its sign, as the skews of "spin" show.
    EXPECT_FLOAT_EQ(first->skewY, -1.5707963f);
    // The text "NaN" is accepted as an easing and stands for 0.
    EXPECT_EQ(first->tweenEasing, 0);
    // "bd" is a mode number, not a blend factor. Mode 5 gives the pair 1 and 769, and mode 4 on
    // the next frame gives 1 and 771.
    EXPECT_EQ(first->blendFunc.src, 1u);
    EXPECT_EQ(first->blendFunc.dst, 769u);
    EXPECT_TRUE(first->useColorInfo);
    EXPECT_EQ(first->a, 254) << "100 x 2.55 lies just below 255 in double";
    // Multipliers are percentages, and the result is cut off, not rounded: 50 * 2.55 = 127.5 gives
    // 127.
    EXPECT_EQ(first->r, 127);
    EXPECT_EQ(first->g, 0);
    EXPECT_EQ(first->b, 0);
    EXPECT_EQ(first->eventName, "step");
    EXPECT_EQ(first->soundName, "thud");
    CCFrameData* second = walkBody->getFrameData(1);
    EXPECT_EQ(second->tweenEasing, 5);
    EXPECT_EQ(second->blendFunc.src, 1u);
    EXPECT_EQ(second->blendFunc.dst, 771u);
    // Without a colorTransform element the frame carries no colour of its own.
    EXPECT_FALSE(second->useColorInfo);

    // Skews unwrap so that the step between neighbours is short.
    CCMovementData* spin = animation->getMovement("spin");
    // The first skew loses a full turn, from 3.0 to about -3.283, and the last one stays at -3.0.
    // The step between them shrinks from 6 to about 0.283.
    EXPECT_NEAR(frameOf(spin, "body", 0)->skewX, 3.0 - 2 * kPi, 1e-5);
    EXPECT_NEAR(frameOf(spin, "body", 1)->skewX, -3.0, 1e-5);

    CCTextureData* texture = manager()->getTextureData("body.png");
    ASSERT_NE(texture, nullptr);
    // The pixel pivot is divided by the size: 20 / 40 = 0.5. The vertical one is also flipped, 1 -
    // 30 / 60 = 0.5, which this value cannot show; the test of the prefixed names has a case where
    // it matters.
    EXPECT_FLOAT_EQ(texture->pivotX, 0.5f);
    EXPECT_FLOAT_EQ(texture->pivotY, 0.5f);
    // The XML size serves to work out the pivot and is not kept in the record, unlike in the JSON
    // format.
    EXPECT_EQ(texture->width, 0.0f);
    EXPECT_EQ(texture->height, 0.0f);
    ASSERT_EQ(texture->contourDataList.count(), 1u);
    CCContourData* contour = static_cast<CCContourData*>(texture->contourDataList.objectAtIndex(0));
    ASSERT_EQ(contour->vertexList.count(), 2u);
    // Contour vertices keep the file's order here, while the JSON reader reverses them. Their y is
    // flipped, so (3, 4) becomes (3, -4).
    EXPECT_EQ(static_cast<CCContourVertex2*>(contour->vertexList.objectAtIndex(1))->x, 3.0f);
    EXPECT_EQ(static_cast<CCContourVertex2*>(contour->vertexList.objectAtIndex(1))->y, -4.0f);
    // No size: the centre, not an infinite pivot.
    CCTextureData* flat = manager()->getTextureData("flat.png");
    // The width is 0 and the height is missing, so dividing 20 or 30 by them must be avoided.
    ASSERT_NE(flat, nullptr);
    EXPECT_FLOAT_EQ(flat->pivotX, 0.5f);
    EXPECT_FLOAT_EQ(flat->pivotY, 0.5f);

    // The manager remembers under each path which names came from that file. This needs the same
    // path string that was given to the load.
    const RelativeData relative = manager()->getRelativeData(path.c_str());
    EXPECT_EQ(relative.armatures, std::vector<std::string>{"hero"});
    EXPECT_EQ(relative.animations, std::vector<std::string>{"hero"});
    EXPECT_EQ(relative.textures, (std::vector<std::string>{"body.png", "flat.png"}));
}

TEST(ArmatureXmlReader, FramesBecomeRelativeToTheParentFrameOfTheirTime) {
    ArmatureFiles files;
    manager()->addArmatureFileInfo(files.write("hero.xml", kHeroXml).c_str());
    CCMovementData* reach = manager()->getAnimationData("hero")->getMovement("reach");
    ASSERT_NE(reach, nullptr);
    // Arm frames start at 0, 2 and 6; body frames cover [0, 4) at x 10 and [4, 8) at x 20.
    EXPECT_NEAR(frameOf(reach, "arm", 0)->x, 5.0f, 1e-4);
    // The body frame that covers time 2 is used as it stands, 25 - 10 = 15. Blending the body's 10
    // and 20 halfway would give 10 instead.
    EXPECT_NEAR(frameOf(reach, "arm", 1)->x, 15.0f, 1e-4);
    // Time 6 falls into the body's second frame, so 30 - 20 = 10.
    EXPECT_NEAR(frameOf(reach, "arm", 2)->x, 10.0f, 1e-4);
    // The copy carries the relative value, 10, not the 30 written in the file. Its index is the
    // sum 2 + 4 + 2 = 8.
    EXPECT_NEAR(frameOf(reach, "arm", 3)->x, 10.0f, 1e-4) << "closing copy";
    EXPECT_EQ(frameOf(reach, "arm", 3)->frameIndex, 8);
    EXPECT_FLOAT_EQ(frameOf(reach, "body", 1)->x, 20.0f) << "a top-level bone keeps its values";
}

TEST(ArmatureXmlReader, EnginePrefixedNamesFromToolVersionTwo) {
    ArmatureFiles files;
    // The plain x="99" and pX="1" are decoys: a reader that ignored the tool version would pick
    // them up and fail the checks below.
    const std::string xml = R"(<skeleton version="2.0">
  <armatures><armature name="v2"><b name="b"/></armature></armatures>
  <animations><animation name="v2"><mov name="m">
    <b name="b"><f dr="1" x="99" engine_x="7" engine_y="3"/></b>
  </mov></animation></animations>
  <TextureAtlas><SubTexture name="t" pX="1" engine_pX="10" engine_pY="20" width="40" height="80"/></TextureAtlas>
</skeleton>)";
    manager()->addArmatureFileInfo(files.write("v2.xml", xml).c_str());
    CCFrameData* frame = frameOf(manager()->getAnimationData("v2")->getMovement("m"), "b", 0);
    ASSERT_NE(frame, nullptr);
    EXPECT_FLOAT_EQ(frame->x, 7.0f);
    // The prefixed y is flipped just like the plain one.
    EXPECT_FLOAT_EQ(frame->y, -3.0f);
    CCTextureData* texture = manager()->getTextureData("t");
    ASSERT_NE(texture, nullptr);
    // 10 / 40 = 0.25 across, and 1 - 20 / 80 = 0.75 down. The plain pX would have given 0.025.
    EXPECT_FLOAT_EQ(texture->pivotX, 0.25f);
    EXPECT_FLOAT_EQ(texture->pivotY, 0.75f);
}

TEST(ArmatureXmlReader, LoadedFileList) {
    ArmatureFiles files;
    CCDataReaderHelper* reader = CCDataReaderHelper::sharedDataReaderHelper();
    const std::string path = files.write("a/b/hero.xml", kHeroXml);
    // The folder keeps its trailing slash and is empty for a bare file name, so a relative name
    // can be appended directly in both cases.
    EXPECT_EQ(armatureBaseFolder(path), "a/b/");
    EXPECT_EQ(armatureBaseFolder("c.xml"), "");

    manager()->addArmatureFileInfo(path.c_str());
    // Removing the armature leaves its path on the list of loaded files, so the next call returns
    // without decoding.
    manager()->removeArmatureData("hero");
    manager()->addArmatureFileInfo(path.c_str());
    EXPECT_EQ(manager()->getArmatureData("hero"), nullptr) << "a listed path is not decoded again";
    // Taking the path off the list is what allows a second decode.
    reader->removeConfigFile(path);
    manager()->addArmatureFileInfo(path.c_str());
    EXPECT_NE(manager()->getArmatureData("hero"), nullptr);

    // Another extension is listed but decodes nothing.
    files.write("plain", kHeroXml);
    // This also removes the "hero" that the file brought in. Otherwise the null check after
    // loading "plain" would find the old record.
    manager()->removeArmatureFileInfo(path.c_str());
    manager()->addArmatureFileInfo("plain");
    EXPECT_TRUE(reader->isConfigFileLoaded("plain"));
    EXPECT_EQ(manager()->getArmatureData("hero"), nullptr);

    // A file that cannot be read leaves the list, so that it loads once it exists.
    manager()->addArmatureFileInfo("late.xml");
    EXPECT_FALSE(reader->isConfigFileLoaded("late.xml"));
    files.write("late.xml", kHeroXml);
    manager()->addArmatureFileInfo("late.xml");
    // "hero" was removed before, so it can only have come from "late.xml".
    EXPECT_NE(manager()->getArmatureData("hero"), nullptr);
}

TEST(ArmatureXmlReader, BrokenFilesDecodeWhatTheyCanAndNeverCrash) {
    // 5000 elements are opened and never closed, which tests both the nesting depth and the
    // missing end tags.
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "<a>";
    // The numbers are the totals expected in the manager. Text that does not parse stores nothing,
    // but a gap in well-formed text costs little: an animation without its armature is still
    // stored, and so is one whose bone has an unknown parent. The binary row passes its length of
    // 4, since its first byte is zero and would otherwise end the string. In the last row a
    // SubTexture without attributes still counts as a texture.
    const struct Case {
        const char* name;
        std::string xml;
        unsigned int armatures, animations, textures;
    } cases[] = {
        {"empty", "", 0, 0, 0},
        {"truncated", std::string(kHeroXml).substr(0, 300), 0, 0, 0},
        {"not XML", "{\"armature_data\": []}", 0, 0, 0},
        {"binary", std::string("\0\x01\xff<", 4), 0, 0, 0},
        {"deep nesting", "<skeleton>" + deep, 0, 0, 0},
        {"root only", "<skeleton/>", 0, 0, 0},
        {"animation without its armature",
         R"(<s><animations><animation name="ghost"><mov name="m"><b name="x"><f dr="2" x="4"/></b>
            <b name="y"><f dr="1"/></b></mov></animation></animations></s>)",
         0, 1, 0},
        {"bone missing from the armature",
         R"(<s><armatures><armature name="one"><b name="a" parent="nobody"/></armature></armatures>
            <animations><animation name="one"><mov name="m"><b name="stranger"><f dr="1"/></b>
            <b name="a"><f dr="1"/></b></mov></animation></animations></s>)",
         1, 1, 0},
        {"huge and odd numbers",
         R"(<s><armatures><armature name="n"><b name="a" z="99999999999"/></armature></armatures>
            <animations><animation name="n"><mov name="m" dr="abc" lp="maybe" twE="x">
            <b name="a" dl="nan" sc="-inf"><f dr="2147483647" x="nan" kX="inf"/><f dr="2147483647"/>
            <f dr="2147483647" bd="-7"><colorTransform aM="2147483647" rM="-2147483648" a="2147483647"/></f>
            <f dr="-5"/></b></mov></animation></animations>
            <TextureAtlas><SubTexture name="z" width="nan" height="-0"/><SubTexture/></TextureAtlas></s>)",
         1, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every pass needs an empty manager, because the totals would otherwise include the rows
        // before.
        ArmatureFiles files;
        manager()->addArmatureFileInfo(files.write("broken.xml", c.xml).c_str());
        EXPECT_EQ(stored(manager()->getArmatureDatas()), c.armatures);
        EXPECT_EQ(stored(manager()->getAnimationDatas()), c.animations);
        EXPECT_EQ(stored(manager()->getTextureDatas()), c.textures);
        // This holds for text that failed to parse too. Being listed says that the file was read,
        // not that it decoded to anything.
        EXPECT_TRUE(CCDataReaderHelper::sharedDataReaderHelper()->isConfigFileLoaded("broken.xml"))
            << "a readable file stays listed";
    }

    ArmatureFiles files;
    // Index 8 is the row with huge and odd numbers, and index 6, used at the end, is the animation
    // without its armature. Both depend on the order of the table.
    const std::string huge = cases[8].xml;
    manager()->addArmatureFileInfo(files.write("huge.xml", huge).c_str());
    CCMovementData* movement = manager()->getAnimationData("n")->getMovement("m");
    // Text that is not a number, here "abc", reads as 0.
    EXPECT_EQ(movement->duration, 0);
    // The third frame starts after two durations of 2147483647, a sum that would overflow an int.
    EXPECT_EQ(frameOf(movement, "a", 2)->frameIndex, kMaxArmatureFrames) << "running frame counts saturate";
    // Both the alpha multiplier and its offset are at int's maximum. The result is held at the
    // limit instead of overflowing.
    EXPECT_EQ(frameOf(movement, "a", 2)->a, kMaxArmatureFrames);
    EXPECT_EQ(frameOf(movement, "a", 2)->r, -kMaxArmatureFrames);
    EXPECT_EQ(manager()->getArmatureData("n")->getBoneData("a")->zOrder, kMaxArmatureFrames);

    // Counts, indexes and orders are held to their range where they are read.
    manager()->addArmatureFileInfo(files
                                       .write("range.xml", R"(<s><animations><animation name="r">
        <mov name="m" dr="2147483648" to="-3" drTW="99999999999999"><b name="a"><f dr="-5" z="-4294967296"/>
        <f dr="2147483648"/><f dr="3"/></b></mov><mov name="plain" dr="30" to="4" drTW="6"/>
        </animation></animations></s>)")
                                       .c_str());
    // This file is loaded into the same manager as "huge.xml". Its animation has another name, so
    // the records read earlier stay in place and "movement" can still be used further down.
    CCMovementData* range = manager()->getAnimationData("r")->getMovement("m");
    EXPECT_EQ(range->duration, kMaxArmatureFrames);
    EXPECT_EQ(range->durationTo, 0);
    EXPECT_EQ(range->durationTween, kMaxArmatureFrames);
    // A negative duration counts as 0, so the second frame also starts at 0. The second one's
    // 2147483648 is held at the limit, which is where the third starts.
    EXPECT_EQ(frameOf(range, "a", 0)->duration, 0);
    EXPECT_EQ(frameOf(range, "a", 0)->zOrder, -kMaxArmatureFrames);
    EXPECT_EQ(frameOf(range, "a", 1)->frameIndex, 0);
    EXPECT_EQ(frameOf(range, "a", 2)->frameIndex, kMaxArmatureFrames);
    CCMovementData* plain = manager()->getAnimationData("r")->getMovement("plain");
    EXPECT_EQ(plain->duration, 30);
    EXPECT_EQ(plain->durationTo, 4);
    EXPECT_EQ(plain->durationTween, 6);
    // The blend mode -7 is none of the known ones and gets the destination factor 771.
    EXPECT_EQ(frameOf(movement, "a", 2)->blendFunc.dst, 771u);

    // Without its armature an animation decodes its frames as they stand.
    manager()->addArmatureFileInfo(files.write("ghost.xml", cases[6].xml).c_str());
    // With no armature there is no parent to look up, so the 4 is neither dropped nor made
    // relative.
    EXPECT_FLOAT_EQ(frameOf(manager()->getAnimationData("ghost")->getMovement("m"), "x", 0)->x, 4.0f);
}

// Integer attributes past int's range hold at its ends where the library's scanf wrapped them to their low
// bits (4294967297 read as 1): a display index, a blend mode, a loop flag, an easing, a display kind and
// colour offsets. Hexadecimal reads as the library reads it, a 32-bit word (0xFFFFFFFF is -1), and holds
// past 32 bits.
TEST(ArmatureXmlReader, IntegerAttributesPastTheIntRangeHoldAtItsEnds) {
    // One row tests one attribute in one document. "read" picks the field that the attribute ends
    // up in from the movement, the frame or the bone, and turns it into an int so that all rows
    // compare alike.
    const struct {
        const char* attribute;
        const char* text;
        std::function<int(CCMovementData*, CCFrameData*, CCBoneData*)> read;
        int expected;
    } cases[] = {
        {"dI", "4294967297", [](CCMovementData*, CCFrameData* f, CCBoneData*) { return f->displayIndex; },
         INT_MAX},
        {"dI", "-2147483649", [](CCMovementData*, CCFrameData* f, CCBoneData*) { return f->displayIndex; },
         INT_MIN},
        {"dI", "-2147483648", [](CCMovementData*, CCFrameData* f, CCBoneData*) { return f->displayIndex; },
         INT_MIN},
        {"dI", "2147483647", [](CCMovementData*, CCFrameData* f, CCBoneData*) { return f->displayIndex; },
         INT_MAX},
        {"dI", "0", [](CCMovementData*, CCFrameData* f, CCBoneData*) { return f->displayIndex; }, 0},
        {"dI", "-1", [](CCMovementData*, CCFrameData* f, CCBoneData*) { return f->displayIndex; }, -1},
        // 4294967299 wraps to 3, a multiply blend.
        {"bd", "4294967299",
         [](CCMovementData*, CCFrameData* f, CCBoneData*) { return static_cast<int>(f->blendFunc.src); }, 1},
        {"bd", "3",
         [](CCMovementData*, CCFrameData* f, CCBoneData*) { return static_cast<int>(f->blendFunc.src); },
         774},
        // 4294967298 wraps to 2, stored as 3.
        {"twE", "4294967298", [](CCMovementData*, CCFrameData* f, CCBoneData*) { return f->tweenEasing; },
         INT_MAX},
        {"twE", "-4294967296", [](CCMovementData*, CCFrameData* f, CCBoneData*) { return f->tweenEasing; },
         INT_MIN},
        // 4294967296 wraps to 0, no loop.
        {"lp", "4294967296", [](CCMovementData* m, CCFrameData*, CCBoneData*) { return m->loop ? 1 : 0; }, 1},
        {"lp", "0", [](CCMovementData* m, CCFrameData*, CCBoneData*) { return m->loop ? 1 : 0; }, 0},
        {"isArmature", "4294967296",
         [](CCMovementData*, CCFrameData*, CCBoneData* b) {
             // The value is held at INT_MAX, which is not zero and so sets the flag. Wrapped to 0
             // it would have made a sprite display.
             return static_cast<CCDisplayData*>(b->displayDataList.objectAtIndex(0))->displayType;
         },
         CS_DISPLAY_ARMATURE},
        {"a", "4294967296", [](CCMovementData*, CCFrameData* f, CCBoneData*) { return f->a; },
         kMaxArmatureFrames},
        {"aM", "-4294967296", [](CCMovementData*, CCFrameData* f, CCBoneData*) { return f->a; },
         -kMaxArmatureFrames},
        {"dr", "1e300", [](CCMovementData* m, CCFrameData*, CCBoneData*) { return m->duration; },
         kMaxArmatureFrames},
        {"dI", "0x10", [](CCMovementData*, CCFrameData* f, CCBoneData*) { return f->displayIndex; }, 16},
        {"dI", " 0X1f", [](CCMovementData*, CCFrameData* f, CCBoneData*) { return f->displayIndex; }, 31},
        {"dI", "0xFFFFFFFF", [](CCMovementData*, CCFrameData* f, CCBoneData*) { return f->displayIndex; },
         -1},
        {"dI", "0x80000000", [](CCMovementData*, CCFrameData* f, CCBoneData*) { return f->displayIndex; },
         INT_MIN},
        // 0x100000010 wraps to 16.
        {"dI", "0x100000010", [](CCMovementData*, CCFrameData* f, CCBoneData*) { return f->displayIndex; },
         INT_MAX},
        {"dI", "0xFFFFFFFFFFFFFFFFFF",
         [](CCMovementData*, CCFrameData* f, CCBoneData*) { return f->displayIndex; }, INT_MAX},
        // A sign before "0x" is decimal to the library: "-0" and other text.
        {"dI", "-0x10", [](CCMovementData*, CCFrameData* f, CCBoneData*) { return f->displayIndex; }, 0},
        {"dI", "0x", [](CCMovementData*, CCFrameData* f, CCBoneData*) { return f->displayIndex; }, 0},
        {"bd", "0x3",
         [](CCMovementData*, CCFrameData* f, CCBoneData*) { return static_cast<int>(f->blendFunc.src); },
         774},
        {"twE", "0x2", [](CCMovementData*, CCFrameData* f, CCBoneData*) { return f->tweenEasing; }, 3},
        {"lp", "0x0", [](CCMovementData* m, CCFrameData*, CCBoneData*) { return m->loop ? 1 : 0; }, 0},
        // 0x100000000 wraps to 0, no loop.
        {"lp", "0x100000000", [](CCMovementData* m, CCFrameData*, CCBoneData*) { return m->loop ? 1 : 0; },
         1},
        {"isArmature", "0x1",
         [](CCMovementData*, CCFrameData*, CCBoneData* b) {
             return static_cast<CCDisplayData*>(b->displayDataList.objectAtIndex(0))->displayType;
         },
         CS_DISPLAY_ARMATURE},
        // 100% of 255 plus an offset of 16.
        {"a", "0x10", [](CCMovementData*, CCFrameData* f, CCBoneData*) { return f->a; }, 271},
        {"dr", "0x10", [](CCMovementData* m, CCFrameData*, CCBoneData*) { return m->duration; }, 16},
        {"dr", "-1e300", [](CCMovementData* m, CCFrameData*, CCBoneData*) { return m->duration; }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.attribute) + "=" + c.text);
        const std::string value = std::string("\"") + c.text + "\"";
        // Gives the attribute with its value if this row tests it, and an empty string otherwise.
        // With dI and "0x10", on("dI") yields dI="0x10" after a leading space, and on("bd") yields
        // nothing. The template below can therefore name all places at once.
        const auto on = [&](const char* where) {
            return std::strcmp(where, c.attribute) == 0 ? std::string(" ") + c.attribute + "=" + value : "";
        };
        // The element is written only for rows that test a colour. With "a" alone the multiplier
        // is missing and counts as 100 percent, which gives 255 + 16 = 271 for the offset 0x10.
        const std::string colour =
            on("a").empty() && on("aM").empty() ? "" : "<colorTransform" + on("a") + on("aM") + "/>";
        ArmatureFiles files;
        // The frame's own dr="2" is fixed; the tested "dr" goes on the movement. A new attribute
        // in the table also needs its place in this text, or its row would check a default.
        manager()->addArmatureFileInfo(
            files
                .write("ends.xml", "<s><armatures><armature name=\"e\"><b name=\"b\"><d name=\"d\"" +
                                       on("isArmature") + "/></b></armature></armatures>" +
                                       "<animations><animation name=\"e\"><mov name=\"m\"" + on("lp") +
                                       on("dr") + "><b name=\"b\"><f dr=\"2\"" + on("dI") + on("bd") +
                                       on("twE") + ">" + colour +
                                       "</f></b></mov></animation></animations></s>")
                .c_str());
        CCMovementData* movement = manager()->getAnimationData("e")->getMovement("m");
        ASSERT_NE(movement, nullptr);
        CCFrameData* frame = frameOf(movement, "b", 0);
        ASSERT_NE(frame, nullptr);
        // The bone comes from the armature "e" in the same file, since the display kind is stored
        // on the bone and not on the frame.
        EXPECT_EQ(c.read(movement, frame, manager()->getArmatureData("e")->getBoneData("b")), c.expected);
    }
}
