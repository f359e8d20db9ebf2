/*
 * Checks that parts of an armature survive the destruction of the object they point back at. A
 * table of cases describes how to build an owner and a part, how to use the part afterwards and
 * how to tell that the link is gone. One loop runs the table, and its order matters: build, drain
 * the autorelease pool, release the owner, use the part, check it, release the part. Reference
 * counts must be exact, since a spare reference to the owner would keep it alive and make a case
 * prove nothing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "armature/CCArmature.h"
#include "armature/animation/CCTween.h"
#include "armature/display/CCBatchNode.h"
#include "armature/display/CCDisplayManager.h"
#include "armature/display/CCSkin.h"
#include "armature/physics/CCColliderDetector.h"
#include "armature_runtime_support.h"
#include "cocoa/CCAutoreleasePool.h"
#include "textures/CCTextureAtlas.h"

using namespace engine;
using namespace engine::extension;
using namespace armaturert;

namespace {

// A script may delete an armature, bone, player, batch node or atlas while keeping a part that points
// back at it. Each case builds the part with a pointer to a short-lived owner, destroys the owner, then
// uses the part: the part must have forgotten the owner rather than touch freed memory.
class ArmatureOwnerLifetimeTest : public ArmatureRuntimeTest {
protected:
    void SetUp() override {
        ArmatureRuntimeTest::SetUp();
        texture = solidFrame("dot.png", 4, 4, spritetest::kRed);
        // "root" shows a sprite and "arm" hangs below it, so an armature has a bone with a display
        // and a child bone. "pose" loops, so a player kept by a test doesn't run to completion and
        // lose its movement name. The event on root's first frame gives a tween something to
        // report to its player.
        load(
            "sk.json",
            armatureFile("sk", "2.0",
                         {bone("root", "", "\"display_data\": [{\"displayType\": 0, \"name\": \"dot.png\"}]"),
                          bone("arm", "root", "\"x\": 5")},
                         {movement("pose", 4, 0, true,
                                   {boneFrames("root", {frame(0, "\"evt\": \"step\""), frame(3, "\"x\": 5")}),
                                    boneFrames("arm", {frame(0), frame(3, "\"x\": 3")})})}));
    }

    // Owned only by the caller: one release destroys it.
    static CCArmature* newArmature() {
        CCArmature* armature = new CCArmature();
        armature->init("sk");
        return armature;
    }
    // A bone that belongs to no armature, also with a single reference held by the caller.
    static CCBone* newBone() {
        CCBone* bone = new CCBone();
        bone->init("loose");
        return bone;
    }

public:
    // Opens the fixture's hold to the case functions. They run inside a test class derived from
    // this one and get a plain reference to the fixture, through which C++ gives them no access to
    // a protected member. The static helpers are called without an object and so need no such
    // door.
    template <class T> T* keep(T* object) { return hold(object); }

protected:
    // The key frames come from the shared data manager and not from an armature, so a tween can
    // still be played with them after its owner has gone.
    static CCMovementBoneData* rootFrames() {
        return CCArmatureDataManager::sharedArmatureDataManager()
            ->getAnimationData("sk")
            ->getMovement("pose")
            ->getMovementBoneData("root");
    }

    CCTexture2D* texture = nullptr;
};

// One row of the table. Both the returned owner and the part must come back with exactly one
// reference that the caller has to release. A part made by a create function is therefore
// retained, while one made with new is handed over as it is.
struct OwnerCase {
    const char* name;
    // Makes the short-lived owner and a part pointing at it; the part is held by the test.
    std::function<CCObject*(ArmatureOwnerLifetimeTest&, CCObject*& part)> build;
    // Runs after the owner's release and calls the methods that would follow the old pointer.
    std::function<void(CCObject* part)> use;
    // Runs last and returns true if the link is cleared or, where there is no getter for it, if
    // the part still works.
    std::function<bool(CCObject* part)> forgot;
};

} // namespace

TEST_F(ArmatureOwnerLifetimeTest, PartsForgetADestroyedOwner) {
    // A local copy, so that the functions below can capture the texture by value; a member can't
    // be captured by itself.
    CCTexture2D* tex = texture;
    const OwnerCase cases[] = {
        {"player kept after its armature",
         [](ArmatureOwnerLifetimeTest&, CCObject*& part) {
             CCArmature* armature = newArmature();
             CCArmatureAnimation* player = new CCArmatureAnimation();
             player->init(armature);
             // A player made by hand gets its records here, borrowed from the armature's own
             // player, so that "pose" can be found by name.
             player->setAnimationData(armature->getAnimation()->getAnimationData());
             player->play("pose");
             part = player;
             return static_cast<CCObject*>(armature);
         },
         [](CCObject* part) {
             auto* player = static_cast<CCArmatureAnimation*>(part);
             // The bones went with the armature, so updating, starting again and jumping must all
             // manage without them.
             player->update(0.1f);
             player->play("pose");
             player->gotoAndPlay(1);
         },
         [](CCObject* part) {
             // The player still knows its movement, so losing the armature did not reset it.
             return static_cast<CCArmatureAnimation*>(part)->getCurrentMovementID() == "pose";
         }},
        {"display manager kept after its bone",
         [](ArmatureOwnerLifetimeTest&, CCObject*& part) {
             CCBone* bone = newBone();
             // The created object is autoreleased and would vanish when the pool is drained, hence
             // the retain.
             part = CCDisplayManager::create(bone);
             part->retain();
             return static_cast<CCObject*>(bone);
         },
         [](CCObject* part) {
             auto* displays = static_cast<CCDisplayManager*>(part);
             // Goes through both ways of adding a display: a finished skin at index 0, and a
             // description at index 1 from which the manager has to make one. Neither may ask the
             // lost bone for anything.
             displays->addDisplay(CCSkin::createWithSpriteFrameName("dot.png"), 0);
             CCSpriteDisplayData data;
             data.displayName = "dot.png";
             displays->addDisplay(&data, 1);
             displays->changeDisplayWithIndex(0, false);
         },
         // Its displays stay usable without the bone.
         [](CCObject* part) {
             auto* displays = static_cast<CCDisplayManager*>(part);
             return displays->getDecorativeDisplayList()->count() == 2 && displays->getDisplayRenderNode();
         }},
        {"skin kept after its bone and armature",
         [](ArmatureOwnerLifetimeTest&, CCObject*& part) {
             CCArmature* armature = newArmature();
             CCSkin* skin = CCSkin::createWithSpriteFrameName("dot.png");
             skin->retain();
             // The skin is linked to the bone without being one of its displays, so the armature's
             // end takes the bone but not the skin. Both links, to the bone and to its armature,
             // have to be cleared.
             skin->setBone(armature->getBone("root"));
             part = skin;
             return static_cast<CCObject*>(armature);
         },
         [](CCObject* part) {
             auto* skin = static_cast<CCSkin*>(part);
             // These three calls work out the skin's place from its bone and armature, so they
             // must cope with having neither.
             skin->updateArmatureTransform();
             skin->nodeToWorldTransform();
             skin->nodeToWorldTransformAR();
         },
         [](CCObject* part) {
             auto* skin = static_cast<CCSkin*>(part);
             return !skin->getBone() && !skin->getArmature();
         }},
        {"armature kept after its batch node",
         [](ArmatureOwnerLifetimeTest&, CCObject*& part) {
             CCBatchNode* batch = new CCBatchNode();
             batch->init();
             CCArmature* armature = newArmature();
             // The link is set directly, without adding the armature as a child, so the batch node
             // holds no claim that would matter when it goes.
             armature->setBatchNode(batch);
             part = armature;
             return static_cast<CCObject*>(batch);
         },
         [tex](CCObject* part) { static_cast<CCArmature*>(part)->getTexureAtlasWithTexture(tex); },
         [](CCObject* part) { return static_cast<CCArmature*>(part)->getBatchNode() == nullptr; }},
        {"armature kept after the atlas handed to it",
         [tex](ArmatureOwnerLifetimeTest&, CCObject*& part) {
             CCTextureAtlas* atlas = new CCTextureAtlas();
             // Room for two quads, a number the last check uses to recognise this atlas. Drawing
             // may enlarge it, so that check accepts more.
             atlas->initWithTexture(tex, 2);
             CCArmature* armature = newArmature();
             armature->setTextureAtlas(atlas);
             part = armature;
             return static_cast<CCObject*>(atlas);
         },
         [](CCObject* part) { static_cast<CCArmature*>(part)->draw(); },
         // The armature draws from the atlas it was handed, so it keeps that one alive.
         [](CCObject* part) {
             return static_cast<CCArmature*>(part)->getTextureAtlas()->getCapacity() >= 2;
         }},
        {"armature kept after its parent bone",
         [](ArmatureOwnerLifetimeTest&, CCObject*& part) {
             CCBone* bone = newBone();
             CCArmature* armature = newArmature();
             armature->setParentBone(bone);
             part = armature;
             return static_cast<CCObject*>(bone);
         },
         [tex](CCObject* part) {
             // Looks up an atlas, plays, updates and draws, which together cover the places where
             // an armature inside another one depends on its parent.
             auto* armature = static_cast<CCArmature*>(part);
             armature->getTexureAtlasWithTexture(tex);
             armature->getAnimation()->play("pose");
             armature->update(kStep);
             armature->draw();
         },
         [](CCObject* part) { return static_cast<CCArmature*>(part)->getParentBone() == nullptr; }},
        {"bone kept after the armature it was given",
         [](ArmatureOwnerLifetimeTest&, CCObject*& part) {
             CCArmature* armature = newArmature();
             CCBone* bone = newBone();
             // The bone is told of the armature but not added to it, so the armature's end doesn't
             // destroy the bone.
             bone->setArmature(armature);
             part = bone;
             return static_cast<CCObject*>(armature);
         },
         [](CCObject* part) {
             auto* bone = static_cast<CCBone*>(part);
             bone->nodeToWorldTransform();
             bone->update(kStep);
         },
         [](CCObject* part) {
             auto* bone = static_cast<CCBone*>(part);
             // The bone's tween refers to the armature's player, which goes at the same time, so
             // that second link is checked as well.
             return !bone->getArmature() && !bone->getTween()->getAnimation();
         }},
        {"tween kept after the player it was given",
         [](ArmatureOwnerLifetimeTest& test, CCObject*& part) {
             // Here the armature must outlive its player. The test's hold keeps it, and the
             // release gives up the reference from new, so the player is the sole thing destroyed.
             CCArmature* armature = test.keep(newArmature());
             armature->release();
             CCArmatureAnimation* player = new CCArmatureAnimation();
             player->init(armature);
             CCTween* tween = armature->getBone("root")->getTween();
             // Replaces the armature's own player as the tween's target with the short-lived one.
             tween->setAnimation(player);
             tween->retain();
             part = tween;
             return static_cast<CCObject*>(player);
         },
         [](CCObject* part) {
             // The first frame's event goes to the tween's player, if it still has one.
             auto* tween = static_cast<CCTween*>(part);
             tween->play(rootFrames(), 0, 4, 1, 0);
             tween->update(kStep);
         },
         [](CCObject* part) { return static_cast<CCTween*>(part)->getAnimation() == nullptr; }},
        {"collider detector kept after its bone",
         [](ArmatureOwnerLifetimeTest&, CCObject*& part) {
             CCBone* bone = newBone();
             part = CCColliderDetector::create(bone);
             part->retain();
             return static_cast<CCObject*>(bone);
         },
         [](CCObject* part) {
             // A detector normally serves its bone's contours. This one has neither contours nor a
             // bone left, and the call must simply return.
             static_cast<CCColliderDetector*>(part)->transformContours(CCAffineTransformIdentity);
         },
         [](CCObject* part) { return static_cast<CCColliderDetector*>(part)->getBone() == nullptr; }},
        {"tween kept after its bone",
         [](ArmatureOwnerLifetimeTest&, CCObject*& part) {
             CCArmature* armature = newArmature();
             // Nobody sets a player here: the tween has the link it got when the armature was
             // built. Releasing the armature destroys the bone and its player, while the retained
             // tween stays.
             part = armature->getBone("root")->getTween();
             part->retain();
             return static_cast<CCObject*>(armature);
         },
         [](CCObject* part) {
             auto* tween = static_cast<CCTween*>(part);
             // Starts anew, jumps and then updates, so the first frame's event comes up with no
             // player to receive it.
             tween->play(rootFrames(), 0, 4, 1, 0);
             tween->gotoAndPlay(1);
             tween->update(kStep);
         },
         [](CCObject* part) { return !static_cast<CCTween*>(part)->getAnimation(); }},
    };
    for (const OwnerCase& c : cases) {
        SCOPED_TRACE(c.name);
        CCObject* part = nullptr;
        CCObject* owner = c.build(*this, part);
        // Ends the test at once, because the rest of the loop would work on a null part.
        ASSERT_NE(part, nullptr);
        // The end of a frame: nothing but the test and the owner's own links keep anything alive.
        CCPoolManager::sharedPoolManager()->pop();
        // Must come after the pool is drained: an autoreleased reference still pending would keep
        // the owner alive through the use below.
        owner->release();
        c.use(part);
        EXPECT_TRUE(c.forgot(part));
        // Destroying the part last also runs its destructor without the owner, which must not try
        // to unregister from freed memory.
        part->release();
    }
}
