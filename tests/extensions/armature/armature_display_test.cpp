/*
 * Loads small armatures from generated JSON, draws them and reads back pixels, draw counts,
 * content sizes and contour points. The fixture registers one armature, "duo", with a skin at x
 * -40, another at x 40 and a bone at x 100 that shows nothing. A typical test places it in a
 * scene, changes a display or a parent, runs updates and frames, and then compares pixel colours
 * with positions worked out from the bone offsets. Textures, sprite frames and armature data sit
 * in shared caches, so the set-up has to fill them before an armature is created by name.
 */
#include <gtest/gtest.h>

#include <string>

#include "armature/CCArmature.h"
#include "armature/display/CCBatchNode.h"
#include "armature/display/CCDisplayManager.h"
#include "armature/display/CCSkin.h"
#include "armature/physics/CCColliderDetector.h"
#include "armature_runtime_support.h"
#include "textures/CCTextureAtlas.h"

using namespace engine;
using namespace engine::extension;
using namespace armaturert;
using spritetest::kClear;
using spritetest::kGreen;
using spritetest::kRed;

namespace {

// Frames of one 40 x 20 texture: "red.png" its left half, "green.png" its right half, and "blue.png" of a
// second texture.
class ArmatureDrawTest : public spritetest::SpriteSceneTest {
protected:
    // The armature data manager is shared by the whole process, so it is purged before and after a
    // test; otherwise a "duo" left by an earlier test could be found under the same name.
    void SetUp() override {
        SpriteSceneTest::SetUp();
        CCArmatureDataManager::purge();
        spritetest::Picture picture(40, 20, kRed);
        picture.fill(20, 0, 20, 20, kGreen);
        CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(
            write("sheet.png", spritetest::png(picture)).c_str());
        CCSpriteFrameCache* frames = CCSpriteFrameCache::sharedSpriteFrameCache();
        frames->addSpriteFrame(CCSpriteFrame::createWithTexture(texture, CCRectMake(0, 0, 20, 20)),
                               "red.png");
        frames->addSpriteFrame(CCSpriteFrame::createWithTexture(texture, CCRectMake(20, 0, 20, 20)),
                               "green.png");
        CCTexture2D* blue = CCTextureCache::sharedTextureCache()->addImage(
            write("blue.png", spritetest::png(spritetest::Picture(20, 20, spritetest::kBlue))).c_str());
        frames->addSpriteFrame(CCSpriteFrame::createWithTexture(blue, CCRectMake(0, 0, 20, 20)), "blue.png");

        // The left bone has three displays to switch between: index 0 is red and index 2 is blue
        // from the second texture. Index 1 is what the later key frame of "flip" selects.
        const std::string left =
            "\"x\": -40, \"display_data\": [{\"displayType\": 0, \"name\": \"red.png\"}, "
            "{\"displayType\": 0, \"name\": \"green\"}, {\"displayType\": 0, \"name\": \"blue.png\"}]";
        const std::string right =
            "\"x\": 40, \"display_data\": [{\"displayType\": 0, \"name\": \"green.png\"}]";
        // The contour is a rectangle 2 wide and 4 high around the skin's centre. It is filed under
        // "red" while the display is called "red.png"; the contour test finds it on the left bone,
        // so the two names are matched without the extension.
        const std::string textures =
            "{\"name\": \"red\", \"pX\": 0.5, \"pY\": 0.5, \"contour_data\": [{\"vertex\": [{\"x\": 1, "
            "\"y\": 2}, "
            "{\"x\": -1, \"y\": 2}, {\"x\": -1, \"y\": -2}, {\"x\": 1, \"y\": -2}]}]}";
        // "flip" is 4 frames long, has no blend-in and loops. It puts the left bone on display 0
        // at frame 0 and on display 1 at frame 2, while the right bone has a single key frame. The
        // bone "empty" has neither displays nor frames.
        const std::string json = armatureFile(
            "duo", "2.0", {bone("left", "", left), bone("right", "", right), bone("empty", "", "\"x\": 100")},
            {movement(
                "flip", 4, 0, true,
                {boneFrames("left", {armaturert::frame(0, "\"dI\": 0"), armaturert::frame(2, "\"dI\": 1")}),
                 boneFrames("right", {armaturert::frame(0)})})},
            textures);
        CCArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo(
            write("duo.json", json).c_str());
    }
    void TearDown() override {
        CCArmatureDataManager::purge();
        SpriteSceneTest::TearDown();
    }

    // Creates a "duo" under the given parent. It returns a value, so it can't use ASSERT_NE, which
    // needs a void function. Its name hides the base class's pixel reader of the same name, which
    // the using declaration below brings back for the two-argument calls.
    CCArmature* at(CCNode* parent, float x, float y) {
        CCArmature* armature = CCArmature::create("duo");
        EXPECT_NE(armature, nullptr);
        armature->setPosition(ccp(x, y));
        parent->addChild(armature);
        return armature;
    }
    using SpriteSceneTest::at;
};

} // namespace

TEST_F(ArmatureDrawTest, SkinsDrawAtTheirBonesInOneAtlasDraw) {
    at(scene, 160, 240);
    // Red and green are halves of the same texture, so both skins fit into one draw.
    EXPECT_EQ(frame(), 1u);
    saveFrame("armature_duo");
    // The left skin is centred at 160 - 40 = 120 and is 20 wide, so it covers 110 .. 130 across
    // and 230 .. 250 up. The next check, at (111, 231), lies just inside its corner.
    EXPECT_EQ(at(120, 240), kRed);
    EXPECT_EQ(at(111, 231), kRed);
    EXPECT_EQ(at(200, 240), kGreen);
    // The gap between the skins runs from 130 to 190, so the armature's own position and x = 140
    // both stay clear.
    EXPECT_EQ(at(160, 240), kClear);
    EXPECT_EQ(at(140, 240), kClear);
}

TEST_F(ArmatureDrawTest, BatchNodeSharesAtlasesUntilAnArmatureLeaves) {
    CCBatchNode* batch = CCBatchNode::create();
    scene->addChild(batch);
    at(batch, 160, 100);
    CCArmature* upper = at(batch, 160, 300);
    // The first frame learns which atlas each armature ends with; from then on one draw serves both.
    frame();
    EXPECT_EQ(frame(), 1u);
    EXPECT_EQ(at(120, 100), kRed);
    EXPECT_EQ(at(200, 300), kGreen);

    // Removal drops the batch node's reference, so the test holds one of its own until the scene
    // has taken the armature over. Releasing before addChild could destroy it.
    upper->retain();
    batch->removeChild(upper, true);
    scene->addChild(upper);
    upper->release();
    frame();
    // The upper armature now draws by itself and the lower one still draws through the batch node,
    // which makes two draws although the texture is the same.
    EXPECT_EQ(frame(), 2u);
    EXPECT_EQ(at(120, 300), kRed);
    EXPECT_EQ(at(200, 100), kGreen);
}

TEST_F(ArmatureDrawTest, TextureChangeFlushesAndForcedDisplaysHold) {
    CCArmature* armature = at(scene, 160, 240);
    CCBone* left = armature->getBone("left");
    // The second argument forces the display, which must then hold against the key frames played
    // below.
    left->changeDisplayWithIndex(2, true); // blue, another texture
    armature->update(kStep);
    // Blue and green lie in different textures, so the quads collected for one must be drawn
    // before the other starts: two draws.
    EXPECT_EQ(frame(), 2u);
    EXPECT_EQ(at(120, 240), spritetest::kBlue);

    armature->getAnimation()->play("flip");
    // An update advances one frame, so nine updates run through the 4-frame loop more than twice
    // and cross the key frame for display 1 repeatedly. The forced index 2 has to survive those
    // crossings.
    for (int i = 0; i < 9; ++i) {
        armature->update(kStep);
        EXPECT_EQ(left->getDisplayManager()->getCurrentDisplayIndex(), 2) << i;
    }
    // Without force the key frames switch it again.
    left->changeDisplayWithIndex(0, false);
    // Four updates are one full pass of "flip", so frame 2 is crossed wherever the loop stands
    // now. The flag collects the result because the exact update doesn't matter here.
    bool sawGreen = false;
    for (int i = 0; i < 4; ++i) {
        armature->update(kStep);
        sawGreen = sawGreen || left->getDisplayManager()->getCurrentDisplayIndex() == 1;
    }
    EXPECT_TRUE(sawGreen);
}

TEST_F(ArmatureDrawTest, AddDisplayAtTheShownIndexReplacesItAtOnce) {
    CCArmature* armature = at(scene, 160, 240);
    CCBone* right = armature->getBone("right");
    ASSERT_EQ(right->getDisplayManager()->getCurrentDisplayIndex(), 0);
    CCSkin* skin = CCSkin::createWithSpriteFrameName("red.png");
    // The right bone has one display, so index 1 is a new slot that isn't being shown, and the
    // render node must stay as it was.
    right->addDisplay(skin, 1);
    EXPECT_NE(right->getDisplayRenderNode(), skin);
    // Index 0 is the shown slot, so the render node must change inside this call, before an update
    // runs.
    right->addDisplay(skin, 0);
    EXPECT_EQ(right->getDisplayRenderNode(), skin);
    armature->update(kStep);
    frame();
    // The right bone stands at 160 + 40 = 200, where green was drawn until its skin was replaced.
    EXPECT_EQ(at(200, 240), kRed);
}

TEST_F(ArmatureDrawTest, BoundingBoxIncludesTheOriginOfABoneShowingNothing) {
    CCArmature* armature = at(scene, 0, 0);
    // Skins span -50 .. 50 across and -10 .. 10 up; the empty bone adds the origin, which is inside.
    EXPECT_FLOAT_EQ(armature->getContentSize().width, 100.0f);
    // Index -1 means no display, which leaves the bone contributing its origin at most.
    armature->getBone("left")->changeDisplayWithIndex(-1, true);
    // The content size is worked out anew here, without an update or a frame, so the next checks
    // see the left skin gone.
    armature->updateOffsetPoint();
    // Now 0 .. 50: the origin widens the right skin's 30 .. 50.
    EXPECT_FLOAT_EQ(armature->getContentSize().width, 50.0f);
    EXPECT_FLOAT_EQ(armature->getContentSize().height, 20.0f);
}

TEST_F(ArmatureDrawTest, ContoursFollowTheShownDisplay) {
    CCContourData* contour = new CCContourData();
    contour->init();
    // Gives the points (1, -1), (2, -2), (3, -3) and (4, -4), so an index can be told from the
    // coordinates.
    for (float v : {1.0f, 2.0f, 3.0f, 4.0f}) {
        contour->addVertex(ccp(v, -v));
    }
    CCColliderDetector* detector = CCColliderDetector::create();
    detector->addContour(contour);
    contour->release();
    ColliderBody* body = static_cast<ColliderBody*>(detector->getBodyList()->objectAtIndex(0));
    ASSERT_EQ(body->getWorldVertices()->count(), 4u);
    // World points exist as soon as the contour is added, but stay at zero until a transform
    // reaches them.
    for (unsigned int i = 0; i < 4; ++i) {
        const CCContourVertex2* v =
            static_cast<CCContourVertex2*>(body->getWorldVertices()->objectAtIndex(i));
        EXPECT_EQ(v->x, 0.0f);
        EXPECT_EQ(v->y, 0.0f);
    }
    detector->transformContours(CCAffineTransformMake(1, 0, 0, 1, 5, 5));
    EXPECT_EQ(static_cast<CCContourVertex2*>(body->getWorldVertices()->objectAtIndex(0))->x,
              0.0f); // not tracking
    detector->setTracking(true);
    detector->transformContours(CCAffineTransformMake(1, 0, 0, 1, 5, 5));
    // Point 3 is (4, -4), and the shift by 5 gives x = 9. Points added by hand therefore keep
    // their order, unlike those read from the file further down.
    EXPECT_EQ(static_cast<CCContourVertex2*>(body->getWorldVertices()->objectAtIndex(3))->x, 9.0f);

    // The red skin's contour, in the armature's parent space around the skin's anchor.
    CCArmature* armature = at(scene, 160, 240);
    CCBone* left = armature->getBone("left");
    frame(); // drawing rebuilds the armature's transform; the next update maps the contour with it
    armature->update(kStep);
    CCArray* bodies = left->getColliderBodies();
    ASSERT_NE(bodies, nullptr);
    ASSERT_EQ(bodies->count(), 1u);
    const CCContourVertex2* first = static_cast<CCContourVertex2*>(
        static_cast<ColliderBody*>(bodies->objectAtIndex(0))->getWorldVertices()->objectAtIndex(0));
    // The reader stores the points last first: (1, -2) around the skin's centre at (-40, 0).
    EXPECT_FLOAT_EQ(first->x, 160.0f - 40.0f + 1.0f);
    EXPECT_FLOAT_EQ(first->y, 240.0f - 2.0f);
    // No texture entry describes the green picture, so the right bone has no contour and returns
    // null instead of an empty list.
    EXPECT_EQ(armature->getBone("right")->getColliderBodies(), nullptr);

    // Shown elsewhere, the old contour keeps its points.
    left->changeDisplayWithIndex(1, true);
    armature->setPosition(ccp(0, 0));
    frame();
    armature->update(kStep);
    EXPECT_FLOAT_EQ(first->x, 121.0f);
    // With the armature at the origin its skins lie within 50 of x = 0, far from this point.
    EXPECT_EQ(armature->getBoneAtPoint(120, 240), nullptr);
}

TEST_F(ArmatureDrawTest, NestedArmatureDrawsIntoItsOwnersAtlas) {
    // Display type 1 names another armature instead of a sprite frame, so the bone "holder"
    // carries a whole "duo" as its display.
    const std::string holder = "\"x\": 10, \"display_data\": [{\"displayType\": 1, \"name\": \"duo\"}]";
    const std::string json =
        armatureFile("outer", "2.0", {bone("holder", "", holder)},
                     {movement("show", 2, 0, true, {boneFrames("holder", {armaturert::frame(0)})})});
    CCArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo(
        write("outer.json", json).c_str());
    CCArmature* outer = CCArmature::create("outer");
    ASSERT_NE(outer, nullptr);
    outer->setPosition(ccp(160, 240));
    scene->addChild(outer);
    CCArmature* inner = outer->getBone("holder")->getChildArmature();
    ASSERT_NE(inner, nullptr);
    // The nested skins fill the outer armature's atlas: one draw for both figures' quads.
    CCSkin* skin = dynamic_cast<CCSkin*>(inner->getBone("left")->getDisplayRenderNode());
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->getTextureAtlas(), outer->getTexureAtlasWithTexture(skin->getTexture()));
    frame();
    EXPECT_EQ(frame(), 1u);
    // Offsets add up through the nesting: 160 + 10 - 40 = 130 for the red skin and 160 + 10 + 40 =
    // 210 for the green one. x = 170 is the inner armature's own position, in the gap.
    EXPECT_EQ(at(130, 240), kRed);
    EXPECT_EQ(at(210, 240), kGreen);
    EXPECT_EQ(at(170, 240), kClear);
}

TEST_F(ArmatureDrawTest, AtlasesStartAtFourQuadsAndDouble) {
    std::vector<std::string> bones;
    for (int i = 0; i < 5; ++i) {
        bones.push_back(bone("b" + std::to_string(i), "",
                             "\"x\": " + std::to_string(i * 30) +
                                 ", \"display_data\": [{\"displayType\": 0, \"name\": \"red.png\"}]"));
    }
    const std::string json = armatureFile(
        "five", "2.0", bones, {movement("show", 2, 0, true, {boneFrames("b0", {armaturert::frame(0)})})});
    CCArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo(write("five.json", json).c_str());
    CCArmature* armature = CCArmature::create("five");
    ASSERT_NE(armature, nullptr);
    // Only b0 has key frames in "show", so the other four bones are put on display 0 directly to
    // get five skins of one texture.
    for (int i = 1; i < 5; ++i) {
        armature->getBone(("b" + std::to_string(i)).c_str())->changeDisplayWithIndex(0, true);
    }
    armature->setPosition(ccp(100, 100));
    scene->addChild(armature);
    CCSkin* skin = dynamic_cast<CCSkin*>(armature->getBone("b0")->getDisplayRenderNode());
    ASSERT_NE(skin, nullptr);
    // Before the first draw the atlas has room for four quads. Drawing five skins needs a fifth,
    // which doubles the capacity to 8 and must still leave a single draw.
    EXPECT_EQ(skin->getTextureAtlas()->getCapacity(), 4u);
    frame();
    EXPECT_EQ(frame(), 1u);
    EXPECT_EQ(skin->getTextureAtlas()->getCapacity(), 8u);
    // The skins are centred at 100, 130, 160, 190 and 220. Checking the lot shows that no quad was
    // lost when the atlas grew.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(at(100 + 30 * i, 100), kRed) << i;
    }
}
