/*
 * Plays movements update by update and checks which events arrive, in which update and in which
 * order. An event log counts the updates and writes entries such as "5:start:walk", which the
 * tests compare as a whole. One update of kStep advances one frame at normal speed, so the numbers
 * in the log can be read as frames. Later tests let listeners jump or destroy the armature in the
 * middle of an update, play very long movements and take the animation data away during playback.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "armature/CCArmature.h"
#include "armature/animation/CCTween.h"
#include "armature/utils/CCArmatureDecodeSupport.h"
#include "armature_runtime_support.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCAutoreleasePool.h"

using namespace engine;
using namespace engine::extension;
using namespace armaturert;

namespace {

// Provides the armature "p" with bones "b" and "c" and has the log listen to it from the start. A
// test that wants its own listener replaces the log's.
class ArmaturePlaybackTest : public ArmatureRuntimeTest {
protected:
    void SetUp() override {
        ArmatureRuntimeTest::SetUp();
        // x runs from 0 at frame 0 to 9 at frame 9. The movements that share these frames differ
        // in length, blend-in and looping.
        const std::string twoFrames = boneFrames("b", {frame(0, "\"x\": 0"), frame(9, "\"x\": 9")});
        // The three values after a movement's name are its length, its blend-in and whether it
        // loops. So "walk" blends for 5 frames and then plays 10 once, while "run" loops over 4
        // frames. "marks" puts events of both bones on frame 5, which the listener tests need.
        load("p.json",
             armatureFile(
                 "p", "2.0", {bone("b"), bone("c")},
                 {movement("walk", 10, 5, false, {twoFrames}), movement("run", 4, 0, true, {twoFrames}),
                  movement("a", 3, 0, false, {twoFrames}), movement("bb", 3, 0, false, {twoFrames}),
                  movement(
                      "marks", 10, 0, false,
                      {boneFrames("b", {frame(0, "\"evt\": \"e0\""), frame(5, "\"evt\": \"e5\""), frame(9)}),
                       boneFrames("c", {frame(0), frame(5, "\"evt\": \"c5\""), frame(9)})})}));
        armature = make("p");
        ASSERT_NE(armature, nullptr);
        log.listen(armature);
    }

    CCArmature* armature = nullptr;
    EventLog log;
};

} // namespace

TEST_F(ArmaturePlaybackTest, OnceStartsAfterTheBlendAndCompletes) {
    armature->getAnimation()->play("walk");
    // The blend-in takes updates 1 to 5 and the 10 frames take 6 to 15, so after 14 updates the
    // movement is one short of its end.
    log.step(armature, 14);
    EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "walk");
    log.step(armature, 6);
    EXPECT_EQ(log.events, (std::vector<std::string>{"5:start:walk", "15:complete:walk"}));
    // A movement that has completed no longer counts as current, so the name is empty.
    EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "");
}

TEST_F(ArmaturePlaybackTest, LoopReportsEveryPassAndNeverCompletes) {
    armature->getAnimation()->play("run");
    // Without a blend-in the start is reported within play itself, at update 0. A pass then ends
    // at updates 4, 8 and 12, and the 13th adds nothing.
    log.step(armature, 13);
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"0:start:run", "4:loop:run", "8:loop:run", "12:loop:run"}));
    EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "run");
}

TEST_F(ArmaturePlaybackTest, BlendOfZeroEndsAtTheFirstUpdate) {
    // Play runs the first update (0 s) itself: the blend-in ends there.
    armature->getAnimation()->play("walk", 0);
    // The second argument of play replaces the file's blend-in of 5 frames with 0, so the start
    // has been reported before an update is made.
    EXPECT_EQ(log.events, (std::vector<std::string>{"0:start:walk"}));
    log.step(armature, 1);
    // The start must not be reported a second time by the first real update.
    EXPECT_EQ(log.events.size(), 1u);
}

TEST_F(ArmaturePlaybackTest, ListsPlayInTurn) {
    // Both entries last 3 frames. With no blend-in, "a" completes at update 3 and "bb" at update
    // 6; the last argument says that the list doesn't repeat.
    armature->getAnimation()->playMovementNames({"a", "bb"}, 0, false);
    log.step(armature, 3);
    // The next entry starts inside the update in which the previous one completes.
    EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "bb");
    log.step(armature, 10);
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"0:start:a", "3:complete:a", "3:start:bb", "6:complete:bb"}));

    // The log goes on counting across plays, so the entries and the counter are reset to let the
    // second list start at 0 again.
    log.events.clear();
    log.update = 0;
    armature->getAnimation()->playMovementNames({"a", "bb"}, 0, true);
    log.step(armature, 12);
    // A repeating list goes from its last entry back to the first within the same update: "bb"
    // completes and "a" starts at 6 and again at 12.
    EXPECT_EQ(log.events, (std::vector<std::string>{"0:start:a", "3:complete:a", "3:start:bb",
                                                    "6:complete:bb", "6:start:a", "9:complete:a",
                                                    "9:start:bb", "12:complete:bb", "12:start:a"}));
}

namespace {

// Jumps back to frame 2 the first time frame 5 is reached.
class Jumper : public EventLog {
public:
    // Logs the event first and jumps afterwards, so the frame that causes the jump is in the list
    // too.
    void onFrameJump(CCBone* bone, const char* name, int origin, int current) {
        onFrame(bone, name, origin, current);
        // The flag limits this to one jump. Playback reaches frame 5 again after going back to
        // frame 2, and without the flag it would never get past it.
        if (std::string(name) == "e5" && !jumped) {
            jumped = true;
            target->getAnimation()->gotoAndPlay(2);
        }
    }
    CCArmature* target = nullptr;
    bool jumped = false;
};

} // namespace

TEST_F(ArmaturePlaybackTest, JumpFromAFrameListenerRaisesNoEvents) {
    Jumper jumper;
    jumper.target = armature;
    // Takes the frame events over from the fixture's log; its movement listener stays in place.
    armature->getAnimation()->setFrameEventCallFunc(&jumper, frameEvent_selector(Jumper::onFrameJump));
    armature->getAnimation()->play("marks");
    jumper.step(armature, 12);
    // The jump passes frame 0 (e0) without a report; frame 5 comes again after it.
    std::vector<std::string> names;
    // A frame entry has the update number before the first colon and further values after the "@".
    // Cutting out what lies between leaves bone and event, such as "b:e5", so the check doesn't
    // depend on the timing.
    for (const std::string& e : jumper.events) {
        names.push_back(e.substr(e.find(':') + 1, e.find('@') - e.find(':') - 1));
    }
    // The first "c:c5" follows although b's listener has already jumped: an event raised in the
    // same update is still delivered. The second pair comes from replaying frames 2 to 5.
    EXPECT_EQ(names, (std::vector<std::string>{"b:e0", "b:e5", "c:c5", "b:e5", "c:c5"}));
}

namespace {

// Removes the armature from its parent at its first movement event or at the frame event "e5".
class Remover : public CCObject {
public:
    void onMovement(CCArmature* armature, CCMovementEventKind, const char*) { remove(armature); }
    // Counts a report before acting on it, so reports that arrive after the removal are counted
    // too.
    void onFrame(CCBone* bone, const char* name, int, int) {
        ++frames;
        if (std::string(name) == "e5") {
            remove(bone->getArmature());
        }
    }
    // Can be called again once the armature has left its parent, or with null from a bone that has
    // lost its armature. The test on the parent makes such calls harmless, and the counter still
    // records them.
    void remove(CCArmature* armature) {
        ++calls;
        if (armature && armature->getParent()) {
            armature->removeFromParent();
        }
    }
    int calls = 0;
    int frames = 0;
};

} // namespace

TEST_F(ArmaturePlaybackTest, ListenerMayDestroyTheArmature) {
    // Held by the test, since the pool is drained below and the created node would go with it.
    CCNode* stage = hold(CCNode::create());
    for (const char* movementName : {"marks", "walk"}) {
        CCArmature* doomed = CCArmature::create("p");
        ASSERT_NE(doomed, nullptr);
        stage->addChild(doomed);
        // Draining the pool drops the reference left by create, so removing the child really
        // destroys the armature. The push then opens a new pool for the objects made from here on.
        CCPoolManager::sharedPoolManager()->pop(); // the stage holds the only reference now
        CCPoolManager::sharedPoolManager()->push();
        Remover remover;
        // With "marks" the start event would already remove the armature, long before frame 5, so
        // a movement listener is set for "walk" alone.
        if (std::string(movementName) == "walk") {
            doomed->getAnimation()->setMovementEventCallFunc(&remover,
                                                             movementEvent_selector(Remover::onMovement));
        }
        doomed->getAnimation()->setFrameEventCallFunc(&remover, frameEvent_selector(Remover::onFrame));
        // For "walk" the start event comes inside this call, because the blend-in is 0, so the
        // armature is taken off the stage before play returns.
        doomed->getAnimation()->play(movementName, 0);
        // The child count is read before an update is made, because the pointer must not be used
        // once the stage is empty.
        for (int i = 0; i < 12 && stage->getChildrenCount() > 0; ++i) {
            doomed->update(kStep);
        }
        EXPECT_EQ(stage->getChildrenCount(), 0u) << movementName;
        // Both bones' frame-5 records of "marks" are delivered, the second after the removal.
        if (std::string(movementName) == "marks") {
            // The three are e0, e5 and c5. The last one reaches the listener after b's e5 has
            // removed the armature.
            EXPECT_EQ(remover.frames, 3);
        }
        EXPECT_GE(remover.calls, 1);
    }
}

TEST_F(ArmaturePlaybackTest, SpeedScaleReachesEveryTweenAtOnce) {
    // Switches off the fixture's log, as this test looks at the tweens directly. It also shows
    // that playback runs without listeners.
    armature->getAnimation()->setMovementEventCallFunc(nullptr, nullptr);
    armature->getAnimation()->setFrameEventCallFunc(nullptr, nullptr);
    armature->getAnimation()->play("marks", 0);
    // Set after play, so the new speed has to reach tweens that are already running, not just
    // those of the next movement.
    armature->getAnimation()->setSpeedScale(2.0f);
    EXPECT_FLOAT_EQ(armature->getBone("b")->getTween()->getProcessScale(), 2.0f);
    EXPECT_FLOAT_EQ(armature->getBone("c")->getTween()->getProcessScale(), 2.0f);
    // At double speed six updates cover 12 frames, enough for the 10 of "marks"; at normal speed
    // it would still be playing.
    for (int i = 0; i < 6; ++i) {
        armature->update(kStep);
    }
    EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "");
}

TEST_F(ArmaturePlaybackTest, HugeDurationsFromAFilePlayWithinTheirRange) {
    // Frame lengths of the older format run up past the int range; the movement's own length too.
    const std::string frames = "{\"name\": \"b\", \"frame_data\": [{\"dr\": 2147483648, \"x\": 1}, "
                               "{\"dr\": 2147483647}, {\"dr\": 1}]}";
    // 2147483648 is one more than the largest 32-bit int. It appears as the length and in both
    // further duration fields, so no path from the file to the player may squeeze it into an int
    // unchecked.
    load("huge.json", "{\"armature_data\": [{\"name\": \"h\", \"version\": 0.2, \"bone_data\": [" +
                          bone("b") +
                          "]}], \"animation_data\": [{\"name\": \"h\", \"mov_data\": [{\"name\": \"m\", "
                          "\"dr\": 2147483648, \"to\": 2147483648, \"drTW\": 2147483648, \"lp\": true, "
                          "\"mov_bone_data\": [" +
                          frames + "]}]}]}");
    CCArmature* huge = make("h");
    ASSERT_NE(huge, nullptr);
    huge->getAnimation()->playWithIndex(0);
    // Steps of a whole second, far longer than kStep, move a long way through the movement at a
    // time.
    for (int i = 0; i < 4; ++i)
        huge->update(1.0f);
    // Jumps to the last frame below the limit, where adding to the position is most likely to
    // leave the range. The movement loops, so it has to be playing still after the next update.
    huge->getAnimation()->gotoAndPlay(kMaxArmatureFrames - 1);
    huge->update(kStep);
    EXPECT_TRUE(huge->getAnimation()->isPlaying());
}

namespace {

// One way in which a player can lose the records it is playing from.
struct DataChange {
    const char* name;
    // Acts on the armature while "walk" plays from its records q; q2 is another file's animation.
    std::function<void(CCArmature*, CCAnimationData* q2)> change;
};

} // namespace

// The player and the tweens keep what they play: once the armature's or another player's animation
// data goes, the movement plays on from the frames it started with, exactly as when the data lives on.
TEST_F(ArmaturePlaybackTest, AMovementPlaysOnWhenItsAnimationDataGoes) {
    const DataChange changes[] = {
        {"the player is given another record",
         [](CCArmature* walker, CCAnimationData* q2) { walker->getAnimation()->setAnimationData(q2); }},
        {"the player is given none",
         [](CCArmature* walker, CCAnimationData*) { walker->getAnimation()->setAnimationData(nullptr); }},
        {"a second player moves the bones from its record and goes",
         [](CCArmature* walker, CCAnimationData* q2) {
             // The second player starts q2's "walk" on the same bones and is then destroyed, since
             // this release drops its single reference. The bones are left with frames from a
             // record that soon goes as well.
             CCArmatureAnimation* second = new CCArmatureAnimation();
             second->init(walker);
             second->setAnimationData(q2);
             second->play("walk", 0);
             second->release();
         }},
    };
    // Builds a looping "walk" whose x goes from 0 up to the given value. With 9 for one file and
    // 90 for the other, a tween that reads the wrong record gives clearly different numbers.
    const auto walk = [](int to) {
        return movement("walk", 10, 0, true,
                        {boneFrames("b", {frame(0, "\"x\": 0"), frame(9, "\"x\": " + std::to_string(to))})});
    };
    CCArmatureDataManager* manager = CCArmatureDataManager::sharedArmatureDataManager();
    int runs = 0;
    for (const DataChange& change : changes) {
        SCOPED_TRACE(change.name);
        std::vector<float> traces[2];
        // The first run keeps the data alive and serves as the reference; the second lets it go.
        // Nothing else differs between them.
        for (const bool dataGoes : {false, true}) {
            // Files of its own, so that each run decodes fresh records.
            const std::string run = std::to_string(++runs);
            load("q" + run + ".json", armatureFile("q", "2.0", {bone("b")}, {walk(9)}));
            load("r" + run + ".json", armatureFile("q2", "2.0", {bone("b")}, {walk(90)}));
            CCArmature* walker = make("q");
            ASSERT_NE(walker, nullptr);
            walker->getAnimation()->play("walk", 0);
            walker->update(kStep);
            if (!dataGoes) {
                // The extra references must be taken before the change, while the manager can
                // still supply both records.
                hold(manager->getAnimationData("q"));
                hold(manager->getAnimationData("q2"));
            }
            change.change(walker, manager->getAnimationData("q2"));
            // Removing the records from the manager and then draining the pool leaves the player
            // and the tweens as the last possible holders in the second run.
            manager->removeAnimationData("q");
            manager->removeAnimationData("q2");
            CCPoolManager::sharedPoolManager()->pop();
            CCPoolManager::sharedPoolManager()->push();
            // Fourteen updates go past the end of the 10-frame loop, and the jump at the eighth
            // makes the tween look up its frames afresh, so the old records are read again in
            // several ways.
            for (int i = 0; i < 14; ++i) {
                if (i == 7)
                    walker->getAnimation()->gotoAndPlay(2);
                walker->update(kStep);
                traces[dataGoes].push_back(walker->getBone("b")->getTweenValues()->x);
            }
        }
        // Compared exactly and without a tolerance, because both runs do the same arithmetic on
        // the same values.
        EXPECT_EQ(traces[true], traces[false]);
        const auto range = std::minmax_element(traces[true].begin(), traces[true].end());
        // Two runs that both stood still would also give equal traces, so x must have changed
        // during the run.
        EXPECT_LT(*range.first, *range.second);
    }
}
