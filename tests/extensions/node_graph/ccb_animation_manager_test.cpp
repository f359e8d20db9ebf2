// Sequences run from documents: first frames, delays, easing, tweens, visibility, base values,
// callback and sound keyframes, completion and chaining.

#include <gtest/gtest.h>

#include "actions/CCActionManager.h"
#include "audio/SimpleAudioEngine.h"
#include "audio/platform/CDBufferManager.h"
#include "audio/platform/SimpleAudioEngine.h"
#include "extensions/node_graph/CCBAnimationManager.h"
#include "extensions/node_graph/CCBCallbackInterfaces.h"
#include "extensions/node_graph/CCBSequence.h"
#include "node_graph_test_support.h"
#include "sprite_nodes/CCSprite.h"
#include "support/sprite_test_support.h"

namespace {

using namespace engine;
using namespace engine::extension;
using namespace nodegraphtest;
using nodegraph::DocumentWriter;

// Plays three parts at once: it resolves callback names for the reader, acts as the animation
// manager's delegate, and is the target of the callbacks. All of them write to one list, so the
// order between delegate and callback can be checked.
class Listener : public CCObject, public CCBSelectorResolver, public CCBAnimationManagerDelegate {
public:
    SEL_MenuHandler resolveMenuItemSelector(CCObject*, const char*) override { return nullptr; }
    SEL_CCControlHandler resolveControlSelector(CCObject*, const char*) override { return nullptr; }
    // Resolves "beat" alone. Any other name gives null, which is how a test obtains a keyframe
    // without a target.
    SEL_CallFuncN resolveCallFuncSelector(CCObject*, const char* name) override {
        return std::string(name) == "beat" ? callfuncN_selector(Listener::beat) : nullptr;
    }
    void beat(CCNode*) { events.push_back("beat"); }
    // Also records the manager's last completed name at the moment of the call, which shows that
    // it is updated before the delegate is told.
    void animationSequenceCompleted(const char* name) override {
        events.push_back(std::string("done ") + name + " last=" + manager->getLastCompletedSequenceName());
    }
    void completed() {
        // The running name is null between sequences and must not be appended to a string as it
        // is.
        events.push_back(std::string("callback, running ") +
                         (manager->getRunningSequenceName() ? manager->getRunningSequenceName() : "none"));
    }

    std::vector<std::string> events;
    // Must be set before a sequence completes with this object as delegate or callback target;
    // beat does not need it.
    CCBAnimationManager* manager = nullptr;
};

class NodeGraphAnimationTest : public spritetest::SpriteSceneTest {
protected:
    void SetUp() override {
        SpriteSceneTest::SetUp();
        frame(); // the scene runs, so what is added to it runs its actions
    }
    void TearDown() override {
        // Done here rather than in the tests, so that the global scale is restored even when an
        // ASSERT ends a test early.
        CCBReader::setResolutionScale(1);
        SpriteSceneTest::TearDown();
    }
    // Loads the document into the scene; the manager through *manager.
    CCNode* place(const DocumentWriter& doc, CCBAnimationManager** manager, CCObject* owner = nullptr) {
        // When loading fails, null is returned and *manager keeps its old value, so callers check
        // the root before they use the manager.
        CCBReader* reader = nullptr;
        CCNode* root = loadBytes(doc.bytes(), owner, CCSize(320, 480), &reader);
        EXPECT_NE(root, nullptr);
        if (!root)
            return nullptr;
        *manager = reader->getAnimationManager();
        scene->addChild(root);
        return root;
    }
    // Advances the actions alone by an exact time, without drawing a frame, so the tests control
    // the animation clock to the fraction.
    void step(float dt) { director->getActionManager()->update(dt); }
};

// A root CCSprite animating one property in sequence 0 ("main", 3 s), with the base value given.
DocumentWriter oneProperty(const std::string& prop, nodegraph::PropType type,
                           const std::vector<std::pair<float, float>>& keys, uint32_t easing = 1,
                           float easingOption = 0.0f) {
    // The document is a flat stream, so the order of these calls matters: sequences, node,
    // animated properties with their keyframes, base properties, then children. Each count is
    // written ahead of its items and must match them.
    DocumentWriter doc;
    doc.sequenceCount(1);
    doc.sequence(3, "main", 0, -1);
    // With -1 no sequence starts on loading, so each test first sees the base value and then
    // starts "main" itself.
    doc.autoPlay(-1);
    doc.node("CCSprite");
    doc.animatedSequences(1);
    doc.animatedSequence(0, 1);
    doc.animatedProperty(prop, type, static_cast<uint32_t>(keys.size()));
    for (const auto& [time, value] : keys) {
        doc.keyframe(time, easing, easingOption);
        // The form of a keyframe's value depends on the property type. Positions and scales take
        // two floats, and both get the same number here, so checking x is usually enough.
        if (type == nodegraph::kPosition || type == nodegraph::kScaleLock) {
            doc.putFloat(value);
            doc.putFloat(value);
        } else if (type == nodegraph::kCheck) {
            doc.putBool(value != 0);
        } else if (type == nodegraph::kByte) {
            // The value has to lie within 0 to 255, since converting a float outside the byte's
            // range is undefined.
            doc.putByte(static_cast<uint8_t>(value));
        } else {
            doc.putFloat(value);
        }
    }
    // The same property is written again as an ordinary one, which gives the node its base value:
    // 0 for positions and angles, 1 for scales, visible, and fully opaque.
    doc.properties(1);
    doc.property(type, prop);
    if (type == nodegraph::kPosition) {
        doc.putFloat(0);
        doc.putFloat(0);
        doc.putUInt(0);
    } else if (type == nodegraph::kScaleLock) {
        doc.putFloat(1);
        doc.putFloat(1);
        doc.putUInt(1); // resolution-scaled
    } else if (type == nodegraph::kCheck) {
        doc.putBool(true);
    } else if (type == nodegraph::kByte) {
        doc.putByte(255);
    } else {
        doc.putFloat(0);
    }
    doc.children(0);
    return doc;
}

TEST_F(NodeGraphAnimationTest, FirstFrameAtOnceThenTheDelayThenTheSegment) {
    CCBAnimationManager* manager = nullptr;
    // The keyframes are 10 at 0.5 s and 110 at 1.5 s. At 1.0 s the segment is half done, so x is
    // 10 + 100 * 0.5 = 60.
    CCNode* root = place(oneProperty("position", nodegraph::kPosition, {{0.5f, 10}, {1.5f, 110}}), &manager);
    ASSERT_NE(root, nullptr);
    manager->runAnimationsForSequenceNamed("main");
    EXPECT_FLOAT_EQ(root->getPosition().x, 10) << "the first keyframe is set at once";
    step(0);
    step(0.5f);
    EXPECT_FLOAT_EQ(root->getPosition().x, 10) << "waits for the first keyframe's time";
    step(0.5f);
    EXPECT_NEAR(root->getPosition().x, 60, 0.01);
    step(0.5f);
    EXPECT_NEAR(root->getPosition().x, 110, 0.01);

    // With a tween the first keyframe is approached, and everything starts that much later.
    root->setPosition(210, 210);
    // The node approaches the first keyframe for 0.4 s, so after 0.2 s it is at (210 + 10) / 2 =
    // 110. The long step then covers the remaining 0.2 s, the 0.5 s delay and half of the
    // one-second segment, which gives 60 again.
    manager->runAnimationsForSequenceIdTweenDuration(0, 0.4f);
    step(0);
    step(0.2f);
    EXPECT_NEAR(root->getPosition().x, 110, 0.01) << "halfway from 210 to 10";
    step(0.2f + 0.5f + 0.5f);
    EXPECT_NEAR(root->getPosition().x, 60, 0.01);
    EXPECT_EQ(manager->getSequenceId("nothing"), -1);
    manager->runAnimationsForSequenceNamed("nothing"); // stops and finds nothing
    EXPECT_EQ(manager->getRunningSequenceName(), nullptr);
}

TEST_F(NodeGraphAnimationTest, VisibilityChangesAtTheLaterKeyframeAndInstantEasingJumps) {
    CCBAnimationManager* manager = nullptr;
    // The base value is visible, so finding the node hidden right after the start shows that the
    // first keyframe was applied at once.
    CCNode* shown = place(oneProperty("visible", nodegraph::kCheck, {{0, 0}, {2, 1}}, 4), &manager);
    ASSERT_NE(shown, nullptr);
    manager->runAnimationsForSequenceNamed("main");
    EXPECT_FALSE(shown->isVisible());
    step(0);
    // Stops just short of the keyframe at 2 s; the next step takes the time to 2.01 s.
    step(1.99f);
    EXPECT_FALSE(shown->isVisible()) << "whatever the easing";
    step(0.02f);
    EXPECT_TRUE(shown->isVisible());

    // The manager variable now refers to the second document. Its keyframes run from 0 to 80 with
    // easing 0, and the angle is already 80 after a step of zero.
    CCNode* turned = place(oneProperty("rotation", nodegraph::kDegrees, {{0, 0}, {2, 80}}, 0), &manager);
    manager->runAnimationsForSequenceNamed("main");
    step(0);
    EXPECT_FLOAT_EQ(turned->getRotation(), 80) << "an instant segment is at its end on its first frame";
}

// An easing rate from the document can take a fade's time far past 0-1: the opacity wraps to a byte as
// ever while it is an int, and past the int range ends at the nearer end of the byte.
TEST_F(NodeGraphAnimationTest, FadesEasedPastTheIntRange) {
    // At the half-way point the eased time is 0.5 to the power of rate, and the opacity is from +
    // (to - from) * time. Rate 1 gives 127.5, cut to 127; rate -1 gives 510, and 510 - 256 is 254.
    // In the downward case the result is hugely negative and ends at 0.
    const struct {
        float rate;
        float from;
        float to;
        int halfway;
    } cases[] = {
        {1, 0, 255, 127},    // cubic in at rate 1 is linear
        {-1, 0, 255, 254},   // 0.5^-1 = 2: 510 wraps
        {-100, 0, 255, 255}, // 2^100 times 255
        {-100, 255, 0, 0},   // and downwards
        {-200, 0, 255, 255}, // 0.5^-200 is infinite
        {1e30f, 0, 255, 0},  // 0.5^1e30 is 0
    };
    for (const auto& c : cases) {
        CCBAnimationManager* manager = nullptr;
        CCNode* root = place(oneProperty("opacity", nodegraph::kByte, {{0, c.from}, {1, c.to}},
                                         kCCBKeyframeEasingCubicIn, c.rate),
                             &manager);
        ASSERT_NE(root, nullptr) << c.rate;
        auto* sprite = dynamic_cast<CCSprite*>(root);
        ASSERT_NE(sprite, nullptr);
        manager->runAnimationsForSequenceNamed("main");
        step(0);
        step(0.5f);
        EXPECT_EQ(sprite->getOpacity(), c.halfway) << c.rate;
        // The time is now 1.1 s, past the end. 1 to any power is 1, so the final opacity is the
        // second keyframe's whatever the rate.
        step(0.6f);
        EXPECT_EQ(sprite->getOpacity(), static_cast<int>(c.to)) << c.rate;
        // Takes this case's node out of the running scene before the next document is loaded.
        root->removeFromParent();
    }
}

TEST_F(NodeGraphAnimationTest, ResolutionScaledScalesAndBaseValues) {
    // Set before the document is loaded, because the base scale is multiplied during loading.
    CCBReader::setResolutionScale(2);
    CCBAnimationManager* manager = nullptr;
    CCNode* root = place(oneProperty("scale", nodegraph::kScaleLock, {{0, 2}, {1, 2}}), &manager);
    ASSERT_NE(root, nullptr);
    EXPECT_FLOAT_EQ(root->getScaleX(), 2) << "the base scale 1 times the resolution scale";
    manager->runAnimationsForSequenceNamed("main");
    step(0);
    step(1);
    // The keyframe value 2 is multiplied by the resolution scale 2; both keyframes are equal, so
    // the time within the segment does not matter.
    EXPECT_FLOAT_EQ(root->getScaleX(), 4);
    EXPECT_FLOAT_EQ(root->getScaleY(), 4);

    // A second sequence that does not animate the scale brings it back to its base value.
    CCBSequence* other = new CCBSequence();
    other->setName("rest");
    other->setSequenceId(7);
    other->setDuration(1);
    other->setChainedSequenceId(-1);
    manager->getSequences()->addObject(other);
    other->release();
    manager->runAnimationsForSequenceNamed("rest");
    // Checked without a step: the base value is restored while the sequence is being started, and
    // it is again 1 times 2.
    EXPECT_FLOAT_EQ(root->getScaleX(), 2);
}

TEST_F(NodeGraphAnimationTest, CompletionDelegateCallbackAndChain) {
    DocumentWriter doc;
    doc.sequenceCount(2);
    // A lasts 1 s, has id 0 and chains to id 1, which is B; B lasts 2 s and chains to nothing.
    // Auto-play names id 0, so A is already running when the listener is attached.
    doc.sequence(1, "A", 0, 1);
    doc.sequence(2, "B", 1, -1);
    doc.autoPlay(0);
    bareNode(doc, "CCNode");

    CCBAnimationManager* manager = nullptr;
    CCNode* root = place(doc, &manager);
    ASSERT_NE(root, nullptr);
    Listener* listener = new Listener();
    listener->manager = manager;
    manager->setDelegate(listener);
    manager->setAnimationCompletedCallback(listener, callfunc_selector(Listener::completed));
    EXPECT_STREQ(manager->getRunningSequenceName(), "A");
    step(0);
    step(0.5f);
    EXPECT_TRUE(listener->events.empty());
    step(0.6f);
    // Fixes the order at the end of a sequence: the delegate first, then the callback while no
    // sequence is running, and only then the start of the chained one.
    EXPECT_EQ(listener->events, (std::vector<std::string>{"done A last=A", "callback, running none"}));
    EXPECT_STREQ(manager->getRunningSequenceName(), "B") << "the chained sequence starts";
    EXPECT_EQ(manager->getLastCompletedSequenceName(), "A");
    step(0);
    // B ends after 2 s and adds two more events. Its chain id is -1, so nothing is running
    // afterwards.
    step(2.1f);
    EXPECT_EQ(listener->events.size(), 4u);
    EXPECT_EQ(manager->getRunningSequenceName(), nullptr);
    // Both links are cut before the listener is released, so the manager cannot call an object
    // that is gone.
    manager->setDelegate(nullptr);
    manager->setAnimationCompletedCallback(nullptr, nullptr);
    listener->release();
}

TEST_F(NodeGraphAnimationTest, CallbackAndSoundKeyframes) {
    // Eleven thousand silent 16-bit mono samples.
    std::string wav = "RIFF";
    // Appends the low byte first whatever the host's byte order: 22050 is 0x5622 and becomes 22 56
    // 00 00.
    auto le32 = [&wav](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            wav.push_back(static_cast<char>(v >> (8 * i)));
    };
    const uint32_t samples = 11025;
    // The RIFF size counts everything after this field: 36 bytes of headers plus 22050 bytes of
    // samples, 22086 in all.
    le32(36 + samples * 2);
    wav += "WAVEfmt ";
    le32(16);
    // The length is given explicitly because the bytes contain NULs, at which a plain literal
    // would be cut off. They are format 1 (PCM) and one channel, each as a 16-bit number.
    wav += std::string("\x01\x00\x01\x00", 4);
    le32(22050);
    // Bytes per second: 22050 samples of two bytes each.
    le32(44100);
    wav += std::string("\x02\x00\x10\x00", 4);
    wav += "data";
    le32(samples * 2);
    wav += std::string(samples * 2, '\0');
    write("drum.wav", wav);

    DocumentWriter doc;
    doc.sequenceCount(1);
    // Two callbacks share time 0, an unresolvable one sits at 0.5 s together with the sound, and
    // the last is at 1 s.
    doc.sequence(2, "beats", 0, -1, {{0, "beat", 2}, {0, "beat", 2}, {0.5f, "nobody", 2}, {1, "beat", 2}},
                 {{0.5f, "drum.wav", 2, 0, 1}});
    doc.autoPlay(-1);
    bareNode(doc, "CCNode");

    Listener* owner = new Listener();
    CCBAnimationManager* manager = nullptr;
    ASSERT_NE(place(doc, &manager, owner), nullptr);
    audio::CDBufferManager* buffers = audio::SimpleAudioEngine::sharedEngine()->bufferManager();
    // The audio engine is shared, so the test compares with the count before the run instead of
    // expecting zero.
    const unsigned int before = buffers->loadedBufferCount();
    manager->runAnimationsForSequenceNamed("beats");
    step(0);
    // Keyframes with the same time both fire, in a step of zero length.
    EXPECT_EQ(owner->events.size(), 2u);
    step(0.45f);
    EXPECT_EQ(buffers->loadedBufferCount(), before);
    // The time goes from 0.45 s to 0.55 s, across the sound keyframe at 0.5 s.
    step(0.1f);
    EXPECT_EQ(buffers->loadedBufferCount(), before + 1)
        << "the sound keyframe played through the audio facade";
    // At 0.95 s the last beat must still be waiting. If the unresolved keyframe were skipped along
    // with its delay, the beat would have come at 0.5 s.
    step(0.4f);
    EXPECT_EQ(owner->events.size(), 2u) << "the unresolved keyframe still took its half second";
    step(0.1f);
    EXPECT_EQ(owner->events.size(), 3u);
    // Shuts down the shared engine once the checks are over; buffers must not be used after this.
    SimpleAudioEngine::end();
    owner->release();
}

} // namespace
