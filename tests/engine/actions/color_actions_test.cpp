/*
 * Runs fade, tint and blink actions on a colour-capable node and compares the node's state after
 * each frame with exact values. eachFrame() hands the action to the manager and probes the node
 * until the manager no longer lists it; opacities() and colors() are built on it. A one second
 * action at 0.25 s gives five samples, as the first frame only applies progress 0. Exact integers
 * are expected because channels are cut to whole bytes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/action_test_support.h"
#include "actions/CCActionColor.h"
#include "base_nodes/CCNodeRGBA.h"

using namespace engine;
using namespace engine_test;

namespace {

class ColorActionsTest : public ActionsTest {
protected:
    void SetUp() override {
        ActionsTest::SetUp();
        colored = new CCNodeRGBA();
        colored->init();
    }
    void TearDown() override {
        // A test that ended early could leave an action behind, and its entry would still hold the
        // node when the count is checked.
        manager->removeAllActionsFromTarget(colored);
        EXPECT_EQ(colored->retainCount(), 1u);
        colored->release();
        ActionsTest::TearDown();
    }
    // Runs the action on the coloured node with 0.25 s frames; calls `probe` after each frame.
    template <typename Probe> void eachFrame(CCAction* action, Probe probe) {
        run(action, colored);
        // The cap of 100 frames keeps an action that never finishes from hanging the test.
        for (int i = 0; i < 100 && manager->numberOfRunningActionsInTarget(colored) > 0; ++i) {
            manager->update(0.25f);
            probe();
        }
    }
    std::vector<int> opacities(CCAction* action) {
        std::vector<int> out;
        eachFrame(action, [&] { out.push_back(colored->getOpacity()); });
        return out;
    }
    std::vector<std::vector<int>> colors(CCAction* action) {
        std::vector<std::vector<int>> out;
        eachFrame(action, [&] {
            const ccColor3B& c = colored->getColor();
            // Widened from bytes to int, so the samples compare with plain number lists.
            out.push_back({c.r, c.g, c.b});
        });
        return out;
    }

    CCNodeRGBA* colored = nullptr;
};

TEST_F(ColorActionsTest, FadesTruncateEachStep) {
    struct Case {
        const char* name;
        CCActionInterval* action;
        GLubyte start;
        std::vector<int> expected;
    };
    // Fade in gives 255 * 0.25 = 63.75, kept as 63, and 127.5 becomes 127. The odd starting
    // opacities of the first two cases show that both fades set their own start, while a fade-to
    // begins from the value it finds.
    const Case cases[] = {
        {"fade in ignores the current opacity", CCFadeIn::create(1), 200, {0, 63, 127, 191, 255}},
        {"fade out ignores the current opacity", CCFadeOut::create(1), 10, {255, 191, 127, 63, 0}},
        // 255 - 63.5 = 191.5, truncated.
        {"fade to from the current opacity", CCFadeTo::create(1, 128), 255, {255, 223, 191, 159, 128}},
        {"fade to upwards", CCFadeTo::create(1, 250), 50, {50, 100, 150, 200, 250}},
        {"fade in reversed", CCFadeIn::create(1)->reverse(), 0, {255, 191, 127, 63, 0}},
        {"fade out reversed", CCFadeOut::create(1)->reverse(), 0, {0, 63, 127, 191, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        colored->setOpacity(c.start);
        EXPECT_EQ(opacities(c.action), c.expected);
    }
    // A fade-to knows only where it ends, so there is nothing to reverse to.
    EXPECT_EQ(CCFadeTo::create(1, 5)->reverse(), nullptr);
}

TEST_F(ColorActionsTest, TintsWrapOutOfRangeChannels) {
    colored->setColor(ccc3(250, 0, 100));
    // Channels are stored modulo 256 and not clamped. Red goes 250, 255, then 260, which is stored
    // as 4; green falls below zero, so -2 becomes 254; blue reaches 325, stored as 69.
    EXPECT_EQ(colors(CCTintBy::create(1, 20, -8, 300)),
              (std::vector<std::vector<int>>{
                  {250, 0, 100}, {255, 254, 175}, {4, 252, 250}, {9, 250, 69}, {14, 248, 144}}));

    colored->setColor(ccc3(0, 200, 255));
    EXPECT_EQ(colors(CCTintTo::create(1, 255, 100, 0)),
              (std::vector<std::vector<int>>{
                  {0, 200, 255}, {63, 175, 191}, {127, 150, 127}, {191, 125, 63}, {255, 100, 0}}));
    EXPECT_EQ(CCTintTo::create(1, 1, 2, 3)->reverse(), nullptr);

    // The reverse of a tint-by undoes it.
    colored->setColor(ccc3(10, 20, 30));
    // The node goes to (15, 15, 130) and the reversed action, with the signs of its changes
    // swapped, brings it back.
    CCTintBy* by = CCTintBy::create(1, 5, -5, 100);
    colors(by);
    colors(by->reverse());
    const ccColor3B& back = colored->getColor();
    EXPECT_EQ((std::vector<int>{back.r, back.g, back.b}), (std::vector<int>{10, 20, 30}));
}

TEST_F(ColorActionsTest, NodesWithoutColourAreLeftAloneButTheActionStillLasts) {
    CCActionInterval* actions[] = {CCFadeIn::create(1), CCFadeOut::create(1), CCFadeTo::create(1, 3),
                                   CCTintTo::create(1, 1, 2, 3), CCTintBy::create(1, 1, 2, 3)};
    for (CCActionInterval* action : actions) {
        SCOPED_TRACE(typeid(*action).name());
        // Without a second argument the action runs on the fixture's plain node, which has no
        // colour or opacity to change. It must still take its full five frames, so that anything
        // timed after it is not moved forward.
        run(action);
        EXPECT_EQ(framesUntilDone(0.25f), 5);
    }
}

TEST_F(ColorActionsTest, BlinkHidesTheFirstHalfOfEachBlinkAndRestoresAtTheEnd) {
    struct Case {
        const char* name;
        unsigned int blinks;
        bool startVisible;
        std::vector<bool> visibleAfterFrame; // frames of 0.125 s over 1 s
    };
    // Two blinks make slices of 0.5 s, and the node shows only when the time within a slice is
    // greater than 0.25. At 0.25 exactly it is still hidden, and at 0.5 a new slice begins hidden.
    // The last sample is taken after the stop, so it equals the starting visibility.
    const Case cases[] = {
        // t = 0, .125, .25 hidden; .375 shown; .5, .625 hidden; .75 hidden; .875 shown; the stop restores.
        {"two blinks", 2, true, {false, false, false, true, false, false, false, true, true}},
        {"two blinks from hidden", 2, false, {false, false, false, true, false, false, false, true, false}},
        {"no blinks", 0, true, {false, false, false, false, false, false, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        colored->setVisible(c.startVisible);
        std::vector<bool> seen;
        run(CCBlink::create(1, c.blinks), colored);
        for (int i = 0; i < 20 && manager->numberOfRunningActionsInTarget(colored) > 0; ++i) {
            manager->update(0.125f);
            seen.push_back(colored->isVisible());
        }
        EXPECT_EQ(seen, c.visibleAfterFrame);
    }
    EXPECT_NE(dynamic_cast<CCBlink*>(CCBlink::create(1, 3)->reverse()), nullptr);
}

TEST_F(ColorActionsTest, BlinkInsideARepeatIsStoppedTwiceSafely) {
    colored->setVisible(true);
    run(CCRepeat::create(CCBlink::create(0.5f, 1), 2), colored);
    // Two rounds of 0.5 s are eight frames of 0.125 s, plus the first one with its dropped delta.
    EXPECT_EQ(framesUntilDone(0.125f, colored), 9);
    // However often the blink is stopped, the node must end with the visibility it had before the
    // repeat.
    EXPECT_TRUE(colored->isVisible());
}

TEST_F(ColorActionsTest, CopiesKeepTheirParameters) {
    colored->setColor(ccc3(100, 100, 100));
    colored->setOpacity(100);
    CCActionInterval* originals[] = {CCFadeTo::create(1, 30), CCTintTo::create(1, 0, 50, 200),
                                     CCTintBy::create(1, -100, 100, 20), CCFadeIn::create(1)};
    for (CCActionInterval* original : originals) {
        SCOPED_TRACE(typeid(*original).name());
        // Taken before the original has run, so only its parameters can carry over.
        auto* copy = static_cast<CCActionInterval*>(original->copy());
        colored->setColor(ccc3(100, 100, 100));
        colored->setOpacity(100);
        std::vector<std::vector<int>> viaCopy = colors(copy);
        const int copyOpacity = colored->getOpacity();
        // Fade-to and the tints start from the node's current values, so both runs need the same
        // starting state to be comparable.
        colored->setColor(ccc3(100, 100, 100));
        colored->setOpacity(100);
        EXPECT_EQ(colors(original), viaCopy);
        // colors() does not see opacity, so the final opacity is compared separately to cover the
        // fades.
        EXPECT_EQ(colored->getOpacity(), copyOpacity);
        copy->release();
    }
}

} // namespace
