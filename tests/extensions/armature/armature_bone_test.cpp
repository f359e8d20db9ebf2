/*
 * Builds small armatures from JSON written by the test and checks how their bones behave once the
 * runtime drives them. Most tests follow one path: load a definition, make the armature by name,
 * play a movement or edit a bone, call update, then read the bone's world info, display or colour.
 * World values are refreshed by update, so an expected position depends on how many steps came
 * before it. Other tests feed in definitions that loop, name unknown bones or nest themselves, and
 * check that building still ends. The last one uses very long chains to exercise the same
 * operations at depth.
 */
#include <gtest/gtest.h>

#include <string>

#include "armature/CCArmature.h"
#include "armature/display/CCDecorativeDisplay.h"
#include "armature/display/CCDisplayManager.h"
#include "armature_runtime_support.h"
#include "sprite_nodes/CCSprite.h"

using namespace engine;
using namespace engine::extension;
using namespace armaturert;

namespace {

class ArmatureBoneTest : public ArmatureRuntimeTest {};

// root at (10, 20) scaled 2; arm under it at (5, 0) turned by skew 0.5.
std::string skeleton(const std::string& version, const std::vector<std::string>& movements) {
    // The arm is listed before its parent on purpose, so every test using this skeleton also
    // depends on bones being built in parent order rather than file order.
    return armatureFile("sk", version,
                        {bone("arm", "root", "\"x\": 5, \"kX\": 0.5"),
                         bone("root", "", "\"x\": 10, \"y\": 20, \"cX\": 2, \"cY\": 2")},
                        movements);
}

} // namespace

TEST_F(ArmatureBoneTest, WorldInfoFollowsFramesAndParents) {
    // Frame values are offsets on top of the bone definition: root moves from 1 to 5 between
    // frames 0 and 3, while arm has a single key and holds still relative to root.
    load("sk.json",
         skeleton("2.0", {movement("pose", 4, 0, false,
                                   {boneFrames("root", {frame(0, "\"x\": 1"), frame(3, "\"x\": 5")}),
                                    boneFrames("arm", {frame(0, "\"x\": 3, \"y\": 4")})})}));
    CCArmature* armature = make("sk");
    ASSERT_NE(armature, nullptr);
    CCBone* root = armature->getBone("root");
    CCBone* arm = armature->getBone("arm");
    // The parent is built first although it comes second.
    EXPECT_EQ(arm->getParentBone(), root);
    // Only root counts as a top bone; arm is reached through root's children.
    EXPECT_EQ(armature->getTopBoneList()->count(), 1u);

    armature->getAnimation()->play("pose");
    // Three half-frame steps in all put root at 1 + (5 - 1) * 1.5 / 3 = 3 before its definition is
    // added.
    for (int i = 0; i < 2; ++i) {
        armature->update(kStep);
    }
    // Two updates after play's own are 1.5 frames in: root frame x 3, plus its definition's 10. Frame scale 1
    // is the definition's 2.
    EXPECT_FLOAT_EQ(root->getWorldInfo()->x, 13.0f);
    EXPECT_FLOAT_EQ(root->getWorldInfo()->y, 20.0f);
    EXPECT_FLOAT_EQ(root->getWorldInfo()->scaleX, 2.0f);
    // arm: (3 + 5, 4) through root's matrix (scale 2) from root's position; scales and skews add up.
    EXPECT_FLOAT_EQ(arm->getWorldInfo()->x, 13.0f + 2.0f * 8.0f);
    // The frame's y of 4 is doubled by root's scale and added to root's 20, giving 28.
    EXPECT_FLOAT_EQ(arm->getWorldInfo()->y, 20.0f + 2.0f * 4.0f);
    EXPECT_FLOAT_EQ(arm->getWorldInfo()->scaleX, 2.0f);
    EXPECT_FLOAT_EQ(arm->getWorldInfo()->skewX, 0.5f);

    for (int i = 0; i < 2; ++i) {
        armature->update(kStep);
    }
    // Root now shows its last key: 5 plus the definition's 10. Arm's own offset has not changed,
    // so it stays 2 * 8 = 16 further along x.
    EXPECT_FLOAT_EQ(root->getWorldInfo()->x, 15.0f);
    EXPECT_FLOAT_EQ(arm->getWorldInfo()->x, 15.0f + 16.0f);
    // The matrix handed to displays must agree with the world info: its translation is 15 + 16 =
    // 31 and 20 + 8 = 28.
    const CCAffineTransform t = arm->nodeToArmatureTransform();
    EXPECT_FLOAT_EQ(t.tx, 31.0f);
    EXPECT_FLOAT_EQ(t.ty, 28.0f);
}

// A bone without frames in the current movement is still recomputed whenever its parent moves.
// This guards against its definition being added again on each of those passes.
TEST_F(ArmatureBoneTest, IdleChildOfAMovingParentDoesNotDrift) {
    load("sk.json",
         skeleton("2.0",
                  {movement("still", 2, 0, false,
                            {boneFrames("arm", {frame(0, "\"x\": 3")}), boneFrames("root", {frame(0)})}),
                   movement("sway", 10, 0, true,
                            {boneFrames("root", {frame(0, "\"x\": 0"), frame(9, "\"x\": 9")})})}));
    CCArmature* armature = make("sk");
    ASSERT_NE(armature, nullptr);
    CCBone* arm = armature->getBone("arm");
    arm->setIgnoreMovementBoneData(true); // keeps its pose through movements without its frames
    armature->getAnimation()->play("still");
    armature->update(kStep);
    // The frame's 3 plus the definition's 5.
    EXPECT_FLOAT_EQ(arm->getTweenValues()->x, 8.0f);

    armature->getAnimation()->play("sway");
    // The looping movement has no frames for arm. Were the definition added on every update, x
    // would grow by 5 each time instead of staying at 8.
    for (int i = 0; i < 25; ++i) {
        armature->update(kStep);
    }
    // Dirtied by its parent every frame, the idle arm keeps its definition added once.
    EXPECT_FLOAT_EQ(arm->getTweenValues()->x, 8.0f);
    CCBone* root = armature->getBone("root");
    // Root's own x depends on where the loop stands, so arm is checked relative to it: 8 units
    // scaled by 2.
    EXPECT_FLOAT_EQ(arm->getWorldInfo()->x, root->getWorldInfo()->x + 2.0f * 8.0f);
}

// Building must end and give every listed bone a place, even when the parent names form a loop or
// lead nowhere.
TEST_F(ArmatureBoneTest, BrokenDefinitionsStillBuild) {
    // a and b name each other; c names a bone that does not exist.
    load("odd.json", armatureFile("odd", "2.0", {bone("a", "b"), bone("b", "a"), bone("c", "ghost")}, {}));
    CCArmature* armature = make("odd");
    ASSERT_NE(armature, nullptr);
    ASSERT_NE(armature->getBone("a"), nullptr);
    ASSERT_NE(armature->getBone("b"), nullptr);
    ASSERT_NE(armature->getBone("c"), nullptr);
    // An unknown parent name leaves the bone without a parent, which makes it a top bone.
    EXPECT_EQ(armature->getBone("c")->getParentBone(), nullptr);
    // One of the loop's bones became a top bone, the other hangs under it.
    EXPECT_EQ(armature->getTopBoneList()->count(), 2u);
    // The loop is cut at b: a, listed first, hangs under b, and b joins c as the second top bone.
    // The update that follows would not end if the loop were still closed.
    EXPECT_EQ(armature->getBone("a")->getParentBone(), armature->getBone("b"));
    armature->update(kStep);

    // An unknown name gives null, whereas a null name gives an empty armature under a default
    // name, whose data is also filed in the manager.
    EXPECT_EQ(CCArmature::create("never_loaded"), nullptr);
    CCArmature* unnamed = make(nullptr);
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(unnamed->getName(), "new_armature");
    EXPECT_NE(CCArmatureDataManager::sharedArmatureDataManager()->getArmatureData("new_armature"), nullptr);
}

// An armature holds its own references to its data, so dropping the manager's entries must not
// affect one already built.
TEST_F(ArmatureBoneTest, ArmatureKeepsItsDataWhenTheManagerDropsIt) {
    load("sk.json",
         skeleton("2.0", {movement("m", 2, 0, false, {boneFrames("root", {frame(0), frame(1)})})}));
    CCArmature* armature = make("sk");
    ASSERT_NE(armature, nullptr);
    CCArmatureDataManager::sharedArmatureDataManager()->removeArmatureData("sk");
    CCArmatureDataManager::sharedArmatureDataManager()->removeAnimationData("sk");
    ASSERT_NE(armature->getArmatureData(), nullptr);
    EXPECT_EQ(armature->getArmatureData()->name, "sk");
    EXPECT_FLOAT_EQ(armature->getArmatureData()->dataVersion, 2.0f);
    // Playing after the removal needs the animation data too, not just the armature data checked
    // above.
    armature->getAnimation()->play("m");
    armature->update(kStep);
}

// Tween colours are ints and can overshoot a byte. Keeping only the low bits would turn 264 into 8
// and -8 into 248, so the bone has to limit them before they reach the display.
TEST_F(ArmatureBoneTest, ColourOutsideAByteIsClamped) {
    load("sk.json", skeleton("2.0", {}));
    CCArmature* armature = make("sk");
    ASSERT_NE(armature, nullptr);
    CCBone* root = armature->getBone("root");
    CCSprite* display = CCSprite::create();
    root->addDisplay(display, 0);
    // The sprite must be the shown display, since updateColor writes to that one.
    root->changeDisplayWithIndex(0, true);
    struct Case {
        int value;
        GLubyte shown;
    };
    for (const Case& c : {Case{264, 255}, Case{-8, 0}, Case{128, 128}}) {
        root->getTweenValues()->r = c.value;
        root->getTweenValues()->a = c.value;
        root->updateColor();
        EXPECT_EQ(display->getColor().r, c.shown) << c.value;
        EXPECT_EQ(display->getOpacity(), c.shown) << c.value;
    }
    // The armature's colour cascades: half red times full frame red.
    root->getTweenValues()->r = 255;
    // No explicit updateColor call follows: setting the armature's colour has to reach the bones
    // by itself. The result is 255 * 128 / 255 = 128.
    armature->setColor(ccc3(128, 255, 255));
    EXPECT_EQ(display->getColor().r, 128);
}

// Covers an armature that shows itself directly and a pair that show each other. Without a check
// on what is already being built, creating either would never end.
TEST_F(ArmatureBoneTest, NestedArmatureNamingItselfIsRefused) {
    const std::string shows = "\"display_data\": [{\"displayType\": 1, \"name\": \"%s\"}]";
    // Gives the display list of a bone that shows one nested armature of the given name.
    auto showing = [&](const std::string& name) {
        std::string s = shows;
        s.replace(s.find("%s"), 2, name);
        return s;
    };
    load("self.json", armatureFile("self", "2.0", {bone("b", "", showing("self"))}, {}));
    load("ping.json", armatureFile("ping", "2.0", {bone("b", "", showing("pong"))}, {}));
    load("pong.json", armatureFile("pong", "2.0", {bone("b", "", showing("ping"))}, {}));

    CCArmature* self = make("self");
    ASSERT_NE(self, nullptr);
    CCDecorativeDisplay* entry = self->getBone("b")->getDisplayManager()->getDisplayAt(0);
    ASSERT_NE(entry, nullptr);
    // The refused display keeps its entry in the list but has no node, so display indices still
    // match the file.
    EXPECT_EQ(entry->getDisplayNode(), nullptr);

    CCArmature* ping = make("ping");
    ASSERT_NE(ping, nullptr);
    // One level of nesting is allowed: ping builds pong, and the refusal comes only when pong asks
    // for ping again.
    CCArmature* pong =
        dynamic_cast<CCArmature*>(ping->getBone("b")->getDisplayManager()->getDisplayAt(0)->getDisplayNode());
    ASSERT_NE(pong, nullptr);
    EXPECT_EQ(pong->getName(), "pong");
    // The nested armature knows the bone that carries it.
    EXPECT_EQ(pong->getParentBone(), ping->getBone("b"));
    EXPECT_EQ(pong->getBone("b")->getDisplayManager()->getDisplayAt(0)->getDisplayNode(), nullptr);

    // Shown, the nested armature advances with its parent.
    ping->getBone("b")->changeDisplayWithIndex(0, true);
    EXPECT_EQ(ping->getBone("b")->getChildArmature(), pong);
    ping->update(kStep);
}

// Removing entries shifts the indices behind them, so the shown index has to follow its display.
TEST_F(ArmatureBoneTest, DisplayListEdits) {
    load("sk.json", skeleton("2.0", {}));
    CCArmature* armature = make("sk");
    ASSERT_NE(armature, nullptr);
    CCBone* root = armature->getBone("root");
    CCDisplayManager* displays = root->getDisplayManager();
    CCSprite* first = CCSprite::create();
    CCSprite* second = CCSprite::create();
    root->addDisplay(first, 0);
    root->addDisplay(second, 1);
    root->changeDisplayWithIndex(1, false);
    ASSERT_EQ(root->getDisplayRenderNode(), second);

    // Outside the list: ignored.
    for (int index : {-1, 2, 99}) {
        root->removeDisplay(index);
        EXPECT_EQ(displays->getDecorativeDisplayList()->count(), 2u) << index;
    }
    // Before the shown one: it stays shown under its new index.
    root->removeDisplay(0);
    // The shown sprite was at 1; with entry 0 gone it moves to 0 and remains the render node.
    EXPECT_EQ(displays->getCurrentDisplayIndex(), 0);
    EXPECT_EQ(root->getDisplayRenderNode(), second);
    root->removeDisplay(0);
    // Removing the shown display leaves the bone showing nothing, with the index back at -1.
    EXPECT_EQ(root->getDisplayRenderNode(), nullptr);
    EXPECT_EQ(displays->getCurrentDisplayIndex(), -1);
}

TEST_F(ArmatureBoneTest, ParticlePathsFromFilesStayInsideTheirFolders) {
    load("fx.json",
         armatureFile(
             "fx", "2.0",
             {bone("b", "", "\"display_data\": [{\"displayType\": 2, \"plist\": \"../../secret.plist\"}]")},
             {}));
    // The file really is written, so a missing file is not what keeps the particle from being
    // built.
    res->writeOutside("secret.plist", "<plist></plist>");
    CCArmature* armature = make("fx");
    ASSERT_NE(armature, nullptr);
    CCDecorativeDisplay* entry = armature->getBone("b")->getDisplayManager()->getDisplayAt(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getDisplayInfo()->displayName, "");
    EXPECT_EQ(entry->getDisplayNode(), nullptr);
}

TEST_F(ArmatureBoneTest, ChainsOfAnyDepthBuildUpdateAndEnd) {
    // Each bone the parent of the next, listed last to first: built, updated, drawn, partly removed
    // (recursively) and released with its armature.
    const int depth = 100000;
    std::string bones;
    // Counting down puts each bone before its parent in the file, the worst order for a builder
    // that needs parents first.
    for (int i = depth - 1; i >= 0; --i) {
        bones += (bones.empty() ? "" : ", ") +
                 bone("b" + std::to_string(i), i > 0 ? "b" + std::to_string(i - 1) : "", "\"x\": 1");
    }
    load("chain.json", "{\"armature_data\": [{\"name\": \"chain\", \"version\": 2.0, \"bone_data\": [" +
                           bones + "]}], \"animation_data\": [{\"name\": \"chain\", \"mov_data\": []}]}");
    CCArmature* chain = CCArmature::create("chain");
    ASSERT_NE(chain, nullptr);
    chain->retain();
    CCBone* last = chain->getBone(("b" + std::to_string(depth - 1)).c_str());
    ASSERT_NE(last, nullptr);
    ASSERT_NE(last->getParentBone(), nullptr);
    EXPECT_EQ(last->getParentBone()->getName(), "b" + std::to_string(depth - 2));
    chain->update(kStep);
    // Each of the 100000 bones adds 1, so b0 stands at 1 and b99999 at 100000, which a float holds
    // exactly.
    EXPECT_FLOAT_EQ(last->getWorldInfo()->x, static_cast<float>(depth)) << "each bone one step further";
    chain->visit();
    // Takes b50000 and everything below it, leaving b0 to b49999. The child list of b49999 remains
    // but is empty.
    chain->removeBone(chain->getBone("b50000"), true);
    EXPECT_EQ(chain->getBone("b49999")->getChildBones()->count(), 0u);
    chain->update(kStep);
    chain->release();

    // A loop of bones is refused, so that updates and removals end.
    CCBone* a = hold(CCBone::create("a"));
    CCBone* b = hold(CCBone::create("b"));
    // The first link is accepted. The second would make b the parent of its own parent, so it is
    // dropped and b never gets a child list.
    a->addChildBone(b);
    b->addChildBone(a);
    EXPECT_EQ(b->getChildBones(), nullptr);
    a->update(kStep);

    // A chain held only by its own links, ended by the release of its top.
    CCBone* top = new CCBone();
    CCBone* above = top;
    for (int i = 0; i < depth; ++i) {
        CCBone* next = new CCBone();
        above->addChildBone(next);
        // Gives up the creator's reference, so from here each bone is owned by its parent's child
        // list alone.
        next->release();
        above = next;
    }
    top->update(kStep);
    // This last reference ends all 100001 bones, each freed as its parent lets go of it.
    top->release();
}
