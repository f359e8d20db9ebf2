/*
 * Exercises the plain data records behind armatures and the matrix helpers that combine them,
 * without loading files or building an armature. The records hold transforms, colours, frame
 * timing and displays; the tests fix how they are subtracted, copied and stored, including which
 * fields each operation leaves alone. The transform helpers turn a record into an affine matrix
 * and back, and use that to express a child relative to its parent. Several cases sit at the
 * edges, such as a skew of exactly half a turn or a parent without an inverse.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "armature/datas/CCDatas.h"
#include "armature/utils/CCBoneTransformMath.h"

using namespace engine;
using namespace engine::extension;

namespace {
constexpr double kPi = 3.141592653589793;
}

TEST(ArmatureDatas, ColourBytesKeepTheLowBits) {
    // Channels are ints, because differences between frames can be negative. Converting to bytes
    // keeps the low eight bits: 300 - 256 = 44, and -1 becomes 255. Limiting to 0..255 is left to
    // the bone.
    CCBaseData data;
    data.r = 300;
    data.g = -1;
    data.b = 0;
    data.a = 255;
    const ccColor4B colour = data.getColor();
    EXPECT_EQ(colour.r, 44);
    EXPECT_EQ(colour.g, 255);
    EXPECT_EQ(colour.b, 0);
    EXPECT_EQ(colour.a, 255);
    data.setColor(ccc4(1, 2, 3, 4));
    EXPECT_EQ(data.r, 1);
    EXPECT_EQ(data.a, 4);
}

// The result is the second record minus the first. The last argument asks for skews to be brought
// within half a turn, so that a tween takes the shorter way round.
TEST(ArmatureDatas, SubtractLimitsSkewsAndAddsTurns) {
    CCBaseData from, to;
    to.skewX = 4.0f;
    to.skewY = -4.0f;
    to.x = 3.0f;
    to.scaleX = 2.0f;

    CCBaseData plain;
    plain.zOrder = 7;
    // Without the limit a skew of 4 stays 4, although it is more than half a turn. The scale is a
    // difference too: 2 - 1 = 1.
    plain.subtract(&from, &to, false);
    EXPECT_FLOAT_EQ(plain.skewX, 4.0f);
    EXPECT_FLOAT_EQ(plain.x, 3.0f);
    EXPECT_FLOAT_EQ(plain.scaleX, 1.0f);
    EXPECT_EQ(plain.zOrder, 7) << "z order is not a difference";
    EXPECT_FALSE(plain.useColorInfo);
    EXPECT_EQ(plain.a, 0);

    CCBaseData limited;
    limited.subtract(&from, &to, true);
    // 4 is above pi, so a full turn is taken off, giving about -2.283; -4 gains one and becomes
    // about 2.283.
    EXPECT_EQ(limited.skewX, 4.0f - 6.2831855f);
    EXPECT_EQ(limited.skewY, -4.0f + 6.2831855f);

    // Exactly half a turn stays.
    CCBaseData half;
    // The limit applies only beyond pi. Treating pi itself as too large would flip it to -pi and
    // reverse the direction of the tween.
    to.skewX = static_cast<float>(kPi);
    half.subtract(&from, &to, true);
    EXPECT_EQ(half.skewX, static_cast<float>(kPi));

    to.skewX = 0.5f;
    to.skewY = 0.25f;
    // Whole turns are added after the limit, otherwise they would be taken off again. One turn is
    // added to skewX, 0.5 + 6.283 = 6.783, and subtracted from skewY, 0.25 - 6.283 = -6.033.
    to.tweenRotate = 1.0f;
    CCBaseData turned;
    turned.subtract(&from, &to, true);
    EXPECT_FLOAT_EQ(turned.skewX, static_cast<float>(0.5 + 2 * kPi));
    EXPECT_FLOAT_EQ(turned.skewY, static_cast<float>(0.25 - 2 * kPi));
}

// Colour is subtracted when the receiving record already has the flag or when the second frame has
// it, and the result then carries the flag.
TEST(ArmatureDatas, SubtractColourFollowsAnyFlag) {
    CCBaseData from, to;
    from.r = 100;
    to.r = 40;
    CCBaseData own;
    own.useColorInfo = true; // neither frame has colour, but this object already had
    own.subtract(&from, &to, false);
    EXPECT_TRUE(own.useColorInfo);
    // 40 - 100 = -60, kept with its sign because it is a difference and not a colour to show.
    EXPECT_EQ(own.r, -60);
    EXPECT_EQ(own.a, 0);

    CCBaseData viaTo;
    // Here the receiver starts without the flag, so it can only come from this frame.
    to.useColorInfo = true;
    viaTo.subtract(&from, &to, false);
    EXPECT_TRUE(viaTo.useColorInfo);
    EXPECT_EQ(viaTo.r, -60);
}

TEST(ArmatureDatas, FrameCopyTakesTimingButNotNames) {
    const float params[] = {0.1f, 0.2f, 0.3f, 0.4f};
    CCFrameData source;
    source.setEasingParams(params, 4);
    source.duration = 6;
    source.frameIndex = 9;
    source.eventName = "hit";
    source.blendFunc = {770, 1};
    source.isTween = false;
    source.x = 5.0f;

    // The index and the event name belong to the place in the movement, so the copy keeps its own
    // defaults of 0 and empty.
    CCFrameData copy;
    copy.copy(&source);
    ASSERT_EQ(copy.easingParamCount, 4);
    ASSERT_NE(copy.easingParams, source.easingParams) << "the copy owns its parameters";
    EXPECT_FLOAT_EQ(copy.easingParams[3], 0.4f);
    EXPECT_EQ(copy.duration, 6);
    EXPECT_EQ(copy.frameIndex, 0);
    EXPECT_TRUE(copy.eventName.empty());
    EXPECT_EQ(copy.blendFunc.src, 770u);
    EXPECT_FALSE(copy.isTween);
    EXPECT_FLOAT_EQ(copy.x, 5.0f);

    CCFrameData none;
    // Copying from a frame without parameters has to drop the old ones, leaving a null pointer and
    // a count of 0 rather than a stale array.
    copy.copy(&none);
    EXPECT_EQ(copy.easingParamCount, 0);
    EXPECT_EQ(copy.easingParams, nullptr);

    // A plain record copies only the transform.
    CCBaseData plain;
    plain.y = 2.0f;
    // The source's actual type decides how much is copied: a plain record has no timing, so the
    // frame's duration and easing parameters stay as they were.
    source.copy(&plain);
    EXPECT_FLOAT_EQ(source.y, 2.0f);
    EXPECT_EQ(source.duration, 6);
    EXPECT_EQ(source.easingParamCount, 4);
}

TEST(ArmatureDatas, ContainersAndDefaults) {
    // Adding a second movement under the same name replaces the first in the lookup but appends to
    // the list of names, so the two counts differ: 1 and 2.
    CCAnimationData animation;
    for (int i = 0; i < 2; ++i) {
        CCMovementData* movement = new CCMovementData();
        movement->name = "walk";
        animation.addMovement(movement);
        // The container holds its own reference, so the creator can let go straight after adding.
        movement->release();
    }
    EXPECT_EQ(animation.getMovementCount(), 1);
    ASSERT_EQ(animation.movementNames.size(), 2u);
    EXPECT_EQ(animation.movementNames[1], "walk");
    EXPECT_NE(animation.getMovement("walk"), nullptr);
    EXPECT_EQ(animation.getMovement("run"), nullptr);

    CCDisplayData display;
    EXPECT_EQ(display.displayType, 3);
    CCSpriteDisplayData sprite;
    EXPECT_EQ(sprite.displayType, 0);
    EXPECT_EQ(sprite.skinData.scaleX, 1.0f);
    CCSpriteDisplayData other;
    other.displayName = "arm";
    other.skinData.x = 4.0f;
    sprite.copy(&other);
    EXPECT_EQ(sprite.displayName, "arm");
    EXPECT_EQ(sprite.skinData.x, 4.0f);
    CCArmatureDisplayData nested;
    nested.displayName = "n";
    // The type follows the source even when the receiver is a sprite record. Its skin is left as
    // it was, so x is still the 4 copied before.
    sprite.copy(&nested);
    EXPECT_EQ(sprite.displayType, 1);
    EXPECT_EQ(sprite.skinData.x, 4.0f) << "no skin to copy from a nested armature";

    CCFrameData frame;
    EXPECT_EQ(frame.blendFunc.src, 1u);
    EXPECT_EQ(frame.blendFunc.dst, 771u);
    EXPECT_EQ(frame.duration, 1);
    EXPECT_TRUE(frame.isTween);

    CCArmatureData armature;
    CCBoneData* bone = new CCBoneData();
    bone->name = "arm";
    armature.addBoneData(bone);
    bone->release();
    // Comparing with the pointer after the release is valid because the armature data still holds
    // the bone.
    EXPECT_EQ(armature.getBoneData("arm"), bone);
    EXPECT_EQ(armature.getBoneData(nullptr), nullptr);

    CCContourData contour;
    contour.addVertex(CCPoint(1, 2));
    ASSERT_EQ(contour.vertexList.count(), 1u);
    // The point is stored as an object of its own type, hence the cast when reading it back.
    EXPECT_EQ(static_cast<CCContourVertex2*>(contour.vertexList.objectAtIndex(0))->y, 2.0f);
}

TEST(BoneTransformMath, MatrixRoundTrip) {
    struct Case {
        float x, y, skewX, skewY, scaleX, scaleY;
    } cases[] = {
        {0, 0, 0, 0, 1, 1},         {10, -5, 0.5f, -0.5f, 2, 3},   {1, 2, 0.3f, 0.7f, 0.5f, 4},
        {-3, 7, 3.0f, -2.5f, 1, 1}, {0, 0, -1.2f, 1.2f, 0.25f, 8}, {5, 5, 2.0f, 2.0f, 1.5f, 1.5f},
        {0, 0, 6.0f, -1.0f, 1, 2},
    };
    // Angles may come back a full turn away from where they started: 6.0 can return as about
    // -0.283. The remainder brings such a difference of 2 pi to 0, so only a real error counts.
    auto wrapped = [](double difference) { return std::remainder(difference, 2 * kPi); };
    for (const Case& c : cases) {
        CCBaseData data;
        data.x = c.x;
        data.y = c.y;
        data.skewX = c.skewX;
        data.skewY = c.skewY;
        data.scaleX = c.scaleX;
        data.scaleY = c.scaleY;
        CCAffineTransform matrix;
        CCBoneTransformMath::dataToMatrix(&data, matrix);
        CCBaseData back;
        // Position is carried over directly and compared closely; scales and skews are recovered
        // from the matrix by calculation and get a tolerance.
        CCBoneTransformMath::matrixToData(matrix, &back);
        SCOPED_TRACE(testing::Message() << "skews " << c.skewX << ", " << c.skewY);
        EXPECT_FLOAT_EQ(back.x, c.x);
        EXPECT_FLOAT_EQ(back.y, c.y);
        EXPECT_NEAR(back.scaleX, c.scaleX, 1e-5);
        EXPECT_NEAR(back.scaleY, c.scaleY, 1e-5);
        EXPECT_NEAR(wrapped(back.skewX - c.skewX), 0.0, 1e-5);
        EXPECT_NEAR(wrapped(back.skewY - c.skewY), 0.0, 1e-5);
    }
}

TEST(BoneTransformMath, RelativeToParentUndoesTheParent) {
    CCBaseData parent;
    parent.x = 10;
    parent.y = 20;
    parent.skewX = 0.5f;
    parent.skewY = -0.5f;

    CCBaseData child;
    child.x = 13;
    child.y = 20;
    child.skewX = 0.5f;
    child.skewY = -0.5f;
    // Rewrites the child in place. Both records have the same turn, so the skews cancel to 0 and
    // the scale stays 1.
    CCBoneTransformMath::relativeToParent(&child, &parent);
    // The child's own matrix is the parent's moved by 3 along x: relative, only that move remains, seen in
    // the parent's turned frame.
    EXPECT_NEAR(child.skewX, 0.0f, 1e-5);
    EXPECT_NEAR(child.skewY, 0.0f, 1e-5);
    EXPECT_NEAR(child.scaleX, 1.0f, 1e-5);
    // Only the length is checked, since the direction depends on the parent's turn while a
    // rotation keeps the distance of 3.
    EXPECT_NEAR(std::hypot(child.x, child.y), 3.0, 1e-4);

    // A parent squashed to nothing, or with skews that are no numbers, has no inverse: the child stays.
    for (float skew : {0.0f, NAN}) {
        CCBaseData flat;
        // The loop value picks the case: 0 gives a parent with no width, and NAN, which never
        // equals 0, gives a normal scale with an unusable skew.
        flat.scaleX = skew == 0.0f ? 0.0f : 1.0f;
        flat.skewX = skew;
        CCBaseData kept;
        kept.x = 4;
        kept.skewX = 0.25f;
        CCBoneTransformMath::relativeToParent(&kept, &flat);
        EXPECT_EQ(kept.x, 4.0f);
        EXPECT_EQ(kept.skewX, 0.25f);
    }

    CCBaseData sum;
    // Scales are added like the other fields, so two neutral records give 1 + 1 = 2 rather than 1.
    // Subtracting the same record brings back the scale of 1 and the x of 0.
    CCBoneTransformMath::addData(&sum, &parent);
    EXPECT_FLOAT_EQ(sum.scaleX, 2.0f);
    CCBoneTransformMath::subtractData(&sum, &parent);
    EXPECT_FLOAT_EQ(sum.x, 0.0f);
    EXPECT_FLOAT_EQ(sum.scaleX, 1.0f);
}
