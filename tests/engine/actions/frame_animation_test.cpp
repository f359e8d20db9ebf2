/*
 * Plays frame animations and flips on a sprite and checks which frame shows after each step and
 * which frames were set on the way. The sprite records an index for every frame set through
 * setDisplayFrame, while its texture rectangle tells what is on show now. Actions run on the
 * shared director's manager, so the fixture has to empty it after each test. Time moves when a
 * test calls update on that manager by hand, mostly through play.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "CCDirector.h"
#include "actions/CCActionAnimate.h"
#include "actions/CCActionFlip.h"
#include "actions/CCActionManager.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCAutoreleasePool.h"
#include "support/gl_test_support.h"
#include "sprite_nodes/CCAnimation.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteFrame.h"

using namespace engine;

namespace {

// Records, by the x of its rectangle divided by 10, every frame it is told to show.
class RecordingSprite : public CCSprite {
public:
    static RecordingSprite* make() {
        auto* sprite = new RecordingSprite();
        sprite->init();
        return sprite;
    }
    void setDisplayFrame(CCSpriteFrame* frame) override {
        shown.push_back(static_cast<int>(frame->getRect().origin.x) / 10);
        CCSprite::setDisplayFrame(frame);
    }
    // The frame index the sprite shows now (-1 for its original rectangle).
    int showing() {
        // Animation frames are 10 wide and the original rectangle 64, so the width tells the
        // original apart from frame 0, which also starts at x = 0.
        return getTextureRect().size.width == 10 ? static_cast<int>(getTextureRect().origin.x) / 10 : -1;
    }

    std::vector<int> shown;
};

// Sprites need a GL context for their texture and shader; the actions run on the director's manager.
class FrameAnimationTest : public engine::test::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        manager = CCDirector::sharedDirector()->getActionManager();
        manager->retain();
        sprite = RecordingSprite::make();
        sprite->setTextureRect(CCRect(0, 0, 64, 64));
    }
    void TearDown() override {
        // The order matters: the manager holds the targets of running actions and pooled objects
        // may hold more, so both are dropped before a count of 1 can show that nothing else keeps
        // the sprite.
        manager->removeAllActions();
        manager->release();
        CCPoolManager::sharedPoolManager()->pop();
        EXPECT_EQ(sprite->retainCount(), 1u);
        sprite->release();
        GLTest::TearDown();
    }
    // Frames at x = 0, 10, 20... of the sprite's own texture, with the given delay units.
    CCAnimation* animation(const std::vector<float>& units, float delayPerUnit, unsigned int loops) {
        CCArray* frames = CCArray::create();
        for (size_t i = 0; i < units.size(); ++i) {
            CCSpriteFrame* spriteFrame = CCSpriteFrame::createWithTexture(
                sprite->getTexture(), CCRect(static_cast<float>(i) * 10, 0, 10, 10));
            auto* frame = new CCAnimationFrame();
            frame->initWithSpriteFrame(spriteFrame, units[i], nullptr);
            frames->addObject(frame);
            // The array holds its own reference after addObject, so the one from new is given back
            // here.
            frame->release();
        }
        return CCAnimation::create(frames, delayPerUnit, loops);
    }
    // Runs the action and returns the frame shown after each step of dt, until it is done.
    std::vector<int> play(CCAction* action, float dt, CCNode* target = nullptr) {
        target = target ? target : sprite;
        manager->addAction(action, target, false);
        std::vector<int> out;
        // The cap of 100 steps ends the loop for an action that does not finish.
        for (int i = 0; i < 100 && manager->numberOfRunningActionsInTarget(target) > 0; ++i) {
            manager->update(dt);
            out.push_back(sprite->showing());
        }
        return out;
    }

    CCActionManager* manager = nullptr;
    RecordingSprite* sprite = nullptr;
};

TEST_F(FrameAnimationTest, FramesStartAtTheirShareOfTheDelayUnits) {
    // Units 1, 1, 2, 1 over 1 s: frames begin at 0, 0.2, 0.4 and 0.8.
    CCAnimate* animate = CCAnimate::create(animation({1, 1, 2, 1}, 0.2f, 1));
    EXPECT_FLOAT_EQ(animate->getDuration(), 1.0f);
    // Steps fall at 0, 0.15, 0.3, 0.45, 0.6, 0.75, 0.9 and 1.05 s, as the first counts as time 0.
    // At 0.3 s frame 1 is on, at 0.9 s frame 3.
    EXPECT_EQ(play(animate, 0.15f), (std::vector<int>{0, 0, 1, 2, 2, 2, 3, 3}));
    EXPECT_EQ(sprite->shown, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(sprite->showing(), 3) << "without the restore flag the last frame stays";
}

TEST_F(FrameAnimationTest, EachLoopStartsAgainFromTheFirstFrame) {
    CCAnimate* animate = CCAnimate::create(animation({1, 1, 2, 1}, 0.2f, 2));
    EXPECT_FLOAT_EQ(animate->getDuration(), 2.0f);
    // In the first loop frame 3 begins at 0.8 s, between the steps at 0.75 and 1 s, so it is
    // missing from the list; the second loop ends on it at 2 s.
    EXPECT_EQ(play(animate, 0.25f), (std::vector<int>{0, 1, 2, 2, 0, 1, 2, 2, 3}));
}

TEST_F(FrameAnimationTest, FramesDueTogetherAreEachShownInTurn) {
    // Frames begin at 0, 0.25, 0.5 and 0.75 s. The second step lands at 0.9 s, so 1, 2 and 3 are
    // set within it, in order, and none is skipped.
    play(CCAnimate::create(animation({1, 1, 1, 1}, 0.25f, 1)), 0.9f);
    EXPECT_EQ(sprite->shown, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(FrameAnimationTest, RestoresTheOriginalFrameWhenAsked) {
    CCAnimation* restoring = animation({1, 1}, 0.5f, 1);
    restoring->setRestoreOriginalFrame(true);
    EXPECT_EQ(play(CCAnimate::create(restoring), 0.5f), (std::vector<int>{0, 1, -1}));
    EXPECT_EQ(sprite->getTextureRect().size.width, 64) << "the original rectangle is back";
    EXPECT_EQ(sprite->shown.size(), 3u) << "restored through the display frame";

    // Switched on after the start, there is no original to go back to: the last frame stays.
    CCAnimation* late = animation({1, 1}, 0.5f, 1);
    CCAnimate* animate = CCAnimate::create(late);
    manager->addAction(animate, sprite, false);
    // The action has started by now, and the original is saved at the start if at all.
    late->setRestoreOriginalFrame(true);
    while (manager->numberOfRunningActionsInTarget(sprite) > 0) {
        manager->update(0.5f);
    }
    EXPECT_EQ(sprite->showing(), 1);
}

TEST_F(FrameAnimationTest, ZeroDelayShowsNoFrameAndEndsAtOnce) {
    CCAnimate* animate = CCAnimate::create(animation({1, 1}, 0.0f, 1));
    EXPECT_EQ(animate->getDuration(), FLT_EPSILON);
    play(animate, 0.1f);
    EXPECT_TRUE(sprite->shown.empty());
    EXPECT_EQ(CCAnimate::create(nullptr), nullptr);
}

TEST_F(FrameAnimationTest, ReverseAndCopyPlayTheSameFrames) {
    CCAnimation* anim = animation({1, 1, 2, 1}, 0.2f, 1);
    anim->setRestoreOriginalFrame(true);
    CCAnimate* animate = CCAnimate::create(anim);

    auto* reversed = static_cast<CCAnimate*>(animate->reverse());
    ASSERT_NE(reversed, nullptr);
    EXPECT_TRUE(reversed->getAnimation()->getRestoreOriginalFrame());
    EXPECT_NE(reversed->getAnimation()->getFrames()->objectAtIndex(0), anim->getFrames()->objectAtIndex(3))
        << "copies of the frames";
    // Reversed units 1, 2, 1, 1: frames 3, 2, 1, 0 begin at 0, 0.2, 0.6 and 0.8.
    EXPECT_EQ(play(reversed, 0.14f), (std::vector<int>{3, 3, 2, 2, 2, 1, 0, 0, -1}));

    sprite->shown.clear();
    auto* copy = static_cast<CCAnimate*>(animate->copy());
    EXPECT_EQ(copy->getAnimation()->getFrames()->count(), 4u);
    // Steps of 0.14 s reach 1.12 s on the ninth, where the restore flag, carried over by the copy,
    // brings back the original.
    EXPECT_EQ(play(copy, 0.14f), (std::vector<int>{0, 0, 1, 2, 2, 2, 3, 3, -1}));
    copy->release();
}

TEST_F(FrameAnimationTest, TargetsThatAreNotSpritesAreLeftAlone) {
    auto* plain = new CCNode();
    CCAnimation* anim = animation({1, 1}, 0.5f, 1);
    // With the flag set, both the start and the end of the animation have to cope with a target
    // that is no sprite.
    anim->setRestoreOriginalFrame(true);
    play(CCAnimate::create(anim), 0.5f, plain);
    play(CCFlipX::create(true), 0.1f, plain);
    EXPECT_TRUE(sprite->shown.empty());
    plain->release();
}

TEST_F(FrameAnimationTest, FlipsSetTheSpritesFlagsAndReverseToTheOpposite) {
    CCFlipX* flipX = CCFlipX::create(true);
    play(flipX, 0.1f);
    EXPECT_TRUE(sprite->isFlipX());
    play(flipX->reverse(), 0.1f);
    EXPECT_FALSE(sprite->isFlipX());

    CCFlipY* flipY = CCFlipY::create(true);
    auto* copy = static_cast<CCFlipY*>(flipY->copy());
    play(copy, 0.1f);
    copy->release();
    EXPECT_TRUE(sprite->isFlipY());
    play(flipY->reverse(), 0.1f);
    EXPECT_FALSE(sprite->isFlipY());
    // Undoing the vertical flip leaves the horizontal flag as it was.
    EXPECT_FALSE(sprite->isFlipX());
}

} // namespace
