/*
 * Follows a CDSoundSource from the engine that hands it out, through its settings and transport,
 * to the release that unlocks its OpenAL source. It then drives sources, the engine and long audio
 * through interrupt groups and modifiers. A modifier takes a time fraction, has an interpolator
 * turn it into a value and sets that on its target, which it can also stop at the end. Sources
 * come back autoreleased, so a test that needs one after a pool pop must retain it. Under mute the
 * remembered gain and the one OpenAL holds differ, so both are read.
 */
#include <AL/al.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/audio_test_support.h"
#include "audio/platform/CDAudioInterruptTargetGroup.h"
#include "audio/platform/CDLongAudioSource.h"
#include "audio/platform/CDPropertyModifier.h"
#include "audio/platform/CDSoundEngine.h"
#include "audio/platform/CDSoundSource.h"
#include "cocoa/CCAutoreleasePool.h"

using namespace engine;
using namespace engine::audio;

namespace {

// Loads two sounds for each test: id 0 is two seconds of mono and id 1 a tenth of a second of
// stereo.
class SoundSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(audiotest::writeWav16(dir.file("long.wav"), 1, 22050, 22050 * 2));
        ASSERT_TRUE(audiotest::writeWav16(dir.file("short.wav"), 2, 44100, 4410));
        engine_ = new CDSoundEngine();
        engine_->init();
        ASSERT_TRUE(engine_->functioning());
        ASSERT_TRUE(engine_->loadBuffer(0, dir.file("long.wav")));
        ASSERT_TRUE(engine_->loadBuffer(1, dir.file("short.wav")));
    }
    void TearDown() override {
        // Sources still in the pool hold references to the engine, so they go first and the
        // release below can then be the last one.
        CCPoolManager::sharedPoolManager()->pop();
        CC_SAFE_RELEASE_NULL(engine_);
    }
    // Uses EXPECT because a gtest ASSERT cannot be used in a function that returns a value.
    // Callers therefore check for null themselves. The pointer is borrowed from the pool.
    CDSoundSource* source(int soundId = 0) {
        CDSoundSource* s = engine_->soundSourceForSound(soundId, 0);
        EXPECT_NE(s, nullptr);
        return s;
    }
    // Asks OpenAL for the gain in force, which is 0 under mute while gain() still returns the
    // remembered value.
    float alGain(CDSoundSource* s) {
        ALfloat g = -1;
        alGetSourcef(s->sourceId(), AL_GAIN, &g);
        return g;
    }

    audiotest::TempDir dir;
    CDSoundEngine* engine_ = nullptr;
};

} // namespace

TEST_F(SoundSourceTest, StartsAttachedWithNeutralSettings) {
    CDSoundSource* s = source(1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->soundId(), 1);
    EXPECT_FLOAT_EQ(s->pitch(), 1.0f);
    EXPECT_FLOAT_EQ(s->pan(), 0.0f);
    EXPECT_FLOAT_EQ(s->gain(), 1.0f);
    EXPECT_FALSE(s->looping());
    EXPECT_FLOAT_EQ(s->durationInSeconds(), 0.1f);
    s->setPitch(0.5f);
    s->setPan(0.75f);
    s->setLooping(true);
    EXPECT_FLOAT_EQ(s->pitch(), 0.5f);
    EXPECT_FLOAT_EQ(s->pan(), 0.75f);
    EXPECT_TRUE(s->looping());
    // Moving the source to another sound changes the duration with it, from 4410 / 44100 = 0.1 s
    // to 44100 / 22050 = 2 s.
    s->setSoundId(0);
    EXPECT_EQ(s->soundId(), 0);
    EXPECT_FLOAT_EQ(s->durationInSeconds(), 2.0f);
    EXPECT_EQ(s->lastError(), AL_NO_ERROR);
}

TEST_F(SoundSourceTest, TransportAndDisable) {
    CDSoundSource* s = source();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->play());
    EXPECT_TRUE(s->isPlaying());
    EXPECT_TRUE(s->pause());
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->play());
    EXPECT_TRUE(s->rewind());
    EXPECT_TRUE(s->play());
    // Disabling stops a playing source as well as refusing later plays, and play() reports the
    // refusal by returning false.
    s->setEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FALSE(s->play());
    EXPECT_FALSE(s->isPlaying());
    s->setEnabled(true);
    EXPECT_TRUE(s->play());
    EXPECT_TRUE(s->stop());
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(SoundSourceTest, MuteKeepsTheGainAndUnmuteRestoresIt) {
    CDSoundSource* s = source();
    ASSERT_NE(s, nullptr);
    s->setGain(0.8f);
    s->setMute(true);
    EXPECT_FLOAT_EQ(s->gain(), 0.8f);
    EXPECT_FLOAT_EQ(alGain(s), 0.0f);
    // A muted source still plays, only without sound, so unmuting lets it be heard partway
    // through.
    EXPECT_TRUE(s->play());
    s->setMute(false);
    EXPECT_FLOAT_EQ(alGain(s), 0.8f);

    s->setMute(true);
    s->setGain(0.3f);
    EXPECT_FLOAT_EQ(alGain(s), 0.0f);
    EXPECT_FLOAT_EQ(s->gain(), 0.3f);
    s->setMute(false);
    EXPECT_FLOAT_EQ(alGain(s), 0.3f);
}

TEST_F(SoundSourceTest, ReleasingTheLastReferenceUnlocksTheSource) {
    CDSoundSource* s = source();
    ASSERT_NE(s, nullptr);
    s->retain();
    const int index = s->sourceIndex();
    EXPECT_EQ(engine_->sourceGroupInfo(0).entries[index] & 1, 1);
    // Round-robin plays pass the locked source by, twice round.
    for (int i = 0; i < 2 * CD_MAX_SOURCES; ++i) {
        // With 31 sources left unlocked, 64 plays go round the group twice, so a lock that wore
        // off after one pass would show up.
        EXPECT_NE(engine_->playSound(1, 0, 1, 0, 0, false), s->sourceId());
    }
    CCPoolManager::sharedPoolManager()->pop();
    // The pop took the pool's reference and left the one retained above. The lock is tied to the
    // last of them, so the release below clears it.
    EXPECT_EQ(s->retainCount(), 1u);
    s->release();
    EXPECT_EQ(engine_->sourceGroupInfo(0).entries[index] & 1, 0);
}

TEST_F(SoundSourceTest, SourceKeepsItsEngineAliveUntilReleased) {
    CDSoundSource* s = source();
    ASSERT_NE(s, nullptr);
    s->retain();
    CCPoolManager::sharedPoolManager()->pop();
    const unsigned int before = engine_->retainCount();
    engine_->release();
    // Cleared so that TearDown does not release the engine a second time. From here on, the sound
    // source holds the only reference to it.
    engine_ = nullptr;
    EXPECT_EQ(before, 2u);
    EXPECT_TRUE(s->play());
    // This also lets go of the engine's last reference, so neither object may be used afterwards.
    s->release();
}

TEST_F(SoundSourceTest, InterruptGroupPassesMuteAndEnableToItsMembers) {
    CDAudioInterruptTargetGroup* group = CDAudioInterruptTargetGroup::create();
    CDSoundSource* a = source();
    CDSoundSource* b = source();
    ASSERT_TRUE(a && b);
    a->setGain(0.5f);
    group->addAudioInterruptTarget(a);
    // The engine is a target just like a single source, so one group can silence both.
    group->addAudioInterruptTarget(engine_);
    group->setMute(true);
    EXPECT_TRUE(a->mute());
    EXPECT_TRUE(engine_->mute());
    // A member added while the group is muted is muted on entry.
    group->addAudioInterruptTarget(b);
    EXPECT_TRUE(b->mute());
    EXPECT_EQ(group->count(), 3u);
    group->setMute(false);
    EXPECT_FALSE(a->mute());
    EXPECT_FALSE(b->mute());
    EXPECT_FALSE(engine_->mute());
    EXPECT_FLOAT_EQ(alGain(a), 0.5f);

    EXPECT_TRUE(a->play());
    group->setEnabled(false);
    EXPECT_FALSE(a->isPlaying());
    EXPECT_FALSE(a->play());
    group->removeAudioInterruptTarget(a);
    group->setEnabled(true);
    // A removed member keeps the state it had on leaving. The group no longer reaches it, so a
    // stays disabled until someone enables it directly.
    EXPECT_FALSE(a->enabled());
    EXPECT_TRUE(b->enabled());
}

TEST(FloatInterpolator, Curves) {
    // Smooth step is t * t * (3 - 2t): for 0.25 that is 0.0625 * 2.5 = 0.15625. The rising
    // exponential is 2^(10(t - 1)) - 0.001, so 0.5 gives 0.03125 - 0.001 = 0.03025, and t = 0 must
    // give exactly the start. A falling exponential uses 1 - 2^(-10t) instead, which leaves
    // 0.03125 at the halfway point. A time of 1 or more, or NaN, gives the end value, and an
    // unknown type gives 0.
    struct Case {
        int type;
        float start, end, t, expected;
    } cases[] = {
        {InterpolationLinear, 0, 10, 0.25f, 2.5f},
        {InterpolationLinear, 10, 0, 0.25f, 7.5f},
        {InterpolationSmoothStep, 0, 10, 0.5f, 5.0f},
        {InterpolationSmoothStep, 0, 1, 0.25f, 0.15625f},
        {InterpolationExponential, 0, 1, 0.5f, 0.03025f},
        {InterpolationExponential, 0, 1, 0.0f, 0.0f},
        {InterpolationExponential, 1, 0, 0.5f, 1.0f - (1.0f - std::pow(2.0f, -5.0f))},
        {InterpolationLinear, 0, 10, 1.2f, 10.0f},
        {InterpolationSmoothStep, 0, 10, 1.2f, 10.0f},
        {InterpolationExponential, 0, 10, 1.0f, 10.0f},
        {InterpolationLinear, 3, 4, std::numeric_limits<float>::quiet_NaN(), 4.0f},
        {7, 0, 10, 0.5f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " t " << c.t);
        CDFloatInterpolator* i = CDFloatInterpolator::create(c.type, c.start, c.end);
        EXPECT_NEAR(i->interpolate(c.t), c.expected, 1e-6);
    }
    CCPoolManager::sharedPoolManager()->pop();
}

TEST_F(SoundSourceTest, FaderDrivesGainAndStopsTheSourceAtTheEnd) {
    CDSoundSource* s = source();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->play());
    CDSoundSourceFader* fader = CDSoundSourceFader::create(s, InterpolationLinear, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(fader->endValue(), 0.0f);
    EXPECT_FALSE(fader->stopTargetWhenComplete());
    fader->setStopTargetWhenComplete(true);
    fader->modify(0.5f);
    EXPECT_FLOAT_EQ(s->gain(), 0.5f);
    EXPECT_TRUE(s->isPlaying());
    // Reaching 1 first sets the end value and, with the flag on, also stops the source. At 0.5
    // above it was still playing.
    fader->modify(1.0f);
    EXPECT_FLOAT_EQ(s->gain(), 0.0f);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(fader->_allowableType(), typeid(CDSoundSource));

    // Changing the end value moves the interpolator's end too.
    fader->setEndValue(0.2f);
    // Halfway from 1.0 to the new end of 0.2 is 1 - 0.8 * 0.5 = 0.6. With the old end it would
    // still be 0.5.
    fader->modify(0.5f);
    EXPECT_FLOAT_EQ(s->gain(), 0.6f);
    fader->setInterpolationType(InterpolationSmoothStep);
    EXPECT_EQ(fader->interpolationType(), InterpolationSmoothStep);
}

TEST_F(SoundSourceTest, PannerPitchBenderAndEngineFader) {
    CDSoundSource* s = source();
    ASSERT_NE(s, nullptr);
    // Three quarters of the way from -1 to 1 is -1 + 2 * 0.75 = 0.5.
    CDSoundSourcePanner::create(s, InterpolationLinear, -1.0f, 1.0f)->modify(0.75f);
    EXPECT_FLOAT_EQ(s->pan(), 0.5f);
    CDSoundSourcePitchBender::create(s, InterpolationLinear, 1.0f, 2.0f)->modify(0.5f);
    EXPECT_FLOAT_EQ(s->pitch(), 1.5f);

    ASSERT_NE(engine_->playSound(0, 0, 1, 0, 1, true), kCDRefused);
    CDSoundEngineFader* ef = CDSoundEngineFader::create(engine_, InterpolationLinear, 1.0f, 0.2f);
    ef->setStopTargetWhenComplete(true);
    ef->modify(0.5f);
    EXPECT_FLOAT_EQ(engine_->masterGain(), 0.6f);
    ef->modify(1.0f);
    EXPECT_FLOAT_EQ(engine_->masterGain(), 0.2f);
    ALint state = 0;
    alGetSourcei(engine_->sourceInfo(0).alSource, AL_SOURCE_STATE, &state);
    EXPECT_NE(state, AL_PLAYING);

    // A modifier on a target of another kind leaves it alone.
    CDSoundSourceFader::create(engine_, InterpolationLinear, 0.0f, 0.0f)->modify(1.0f);
    // The fader expects a sound source and was given the engine, so it does nothing. Had it acted,
    // the master gain would now be 0.
    EXPECT_FLOAT_EQ(engine_->masterGain(), 0.2f);
}

TEST_F(SoundSourceTest, LongAudioSourceFaderPausesAtTheEnd) {
    CDLongAudioSource* music = CDLongAudioSource::create();
    music->load(dir.file("long.wav"));
    music->play();
    ASSERT_TRUE(music->isPlaying());
    CDLongAudioSourceFader* fader = CDLongAudioSourceFader::create(music, InterpolationLinear, 1.0f, 0.0f);
    fader->setStopTargetWhenComplete(true);
    fader->modify(0.25f);
    EXPECT_FLOAT_EQ(music->volume(), 0.75f);
    // The volume must also reach the player inside, since that is where the music is actually
    // played.
    EXPECT_FLOAT_EQ(music->audioSourcePlayer()->volume(), 0.75f);
    fader->modify(1.0f);
    EXPECT_FLOAT_EQ(music->volume(), 0.0f);
    // Here the flag pauses the target, whereas the source fader stops its own, so the music is
    // left in the paused state.
    EXPECT_TRUE(music->paused());
    EXPECT_FALSE(music->isPlaying());
}
