/*
 * Checks CDSoundEngine by loading, playing and regrouping sounds, then reading the result back
 * from the engine and straight from OpenAL. A sound id picks an entry in the buffer table and a
 * group id picks a set of sources; playSound joins the two and returns an OpenAL source, or
 * kCDRefused or kCDNoSourceFound. Group entries hold the source index shifted left by one, with
 * the low bit as a lock that keeps plays away. A buffer must be loaded before it is played, and
 * asynchronous loads must be waited for before their results are read.
 */
#include <AL/al.h>
#include <AL/alc.h>
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "support/audio_test_support.h"
#include "audio/platform/CDAsynchBufferLoader.h"
#include "audio/platform/CDNotificationCenter.h"
#include "audio/platform/CDOperationQueue.h"
#include "audio/platform/CDSoundEngine.h"
#include "audio/platform/CDSoundSource.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCAutoreleasePool.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCString.h"

using namespace engine;
using namespace engine::audio;

namespace {

// Gives each test a fresh engine and two files: beep.wav, one second of mono, and long.wav, two
// seconds of stereo. Tests that need a source to stay busy play with the loop flag set, so the
// length of the file does not matter.
class SoundEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(audiotest::writeWav16(dir.file("beep.wav"), 1, 22050, 22050));
        ASSERT_TRUE(audiotest::writeWav16(dir.file("long.wav"), 2, 44100, 44100 * 2));
        engine_ = new CDSoundEngine();
        engine_->init();
        ASSERT_TRUE(engine_->functioning()) << "OpenAL must open a device (the null backend in tests)";
    }
    void TearDown() override {
        // The order matters. Loader operations may still be using the engine, so they finish
        // first; the pool may hold sound sources that keep the engine alive, so it is drained
        // next; only then is the fixture's own reference dropped.
        CDOperationQueue::waitUntilAllOperationsAreFinished();
        CCPoolManager::sharedPoolManager()->pop();
        CC_SAFE_RELEASE_NULL(engine_);
    }

    ALint sourceState(ALuint source) {
        ALint state = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        return state;
    }

    audiotest::TempDir dir;
    CDSoundEngine* engine_ = nullptr;
};

} // namespace

TEST_F(SoundEngineTest, StartsWithOneGroupOfAllSourcesAnd64Buffers) {
    EXPECT_EQ(engine_->sourceTotal(), CD_MAX_SOURCES);
    EXPECT_EQ(engine_->sourceGroupTotal(), 1u);
    EXPECT_EQ(engine_->bufferTotal(), 64);
    EXPECT_TRUE(engine_->getGainWorks());
    EXPECT_TRUE(engine_->enabled());
    EXPECT_FALSE(engine_->mute());
    CDSoundEngine::SourceGroup g = engine_->sourceGroupInfo(0);
    ASSERT_EQ(g.count, CD_MAX_SOURCES);
    for (int j = 0; j < g.count; ++j) {
        // With no locks the low bit is clear, so source 5 is stored as 10.
        EXPECT_EQ(g.entries[j], j << 1);
    }
}

TEST_F(SoundEngineTest, PlayRefusesWhatItCannotPlay) {
    ASSERT_TRUE(engine_->loadBuffer(3, dir.file("beep.wav")));
    EXPECT_EQ(engine_->playSound(0, 0, 1, 0, 1, false), kCDRefused);  // never loaded
    EXPECT_EQ(engine_->playSound(-1, 0, 1, 0, 1, false), kCDRefused); // outside the table
    EXPECT_EQ(engine_->playSound(64, 0, 1, 0, 1, false), kCDRefused);
    // An unknown group is reported as having no source, while a bad sound id or a disabled engine
    // counts as a refusal. Callers can tell the two apart by the code.
    EXPECT_EQ(engine_->playSound(3, 7, 1, 0, 1, false), kCDNoSourceFound); // no such group
    EXPECT_FALSE(engine_->loadBuffer(4, dir.file("missing.wav")));
    EXPECT_EQ(engine_->bufferState(4), CD_BS_FAILED);
    EXPECT_EQ(engine_->playSound(4, 0, 1, 0, 1, false), kCDRefused);

    engine_->setEnabled(false);
    EXPECT_EQ(engine_->playSound(3, 0, 1, 0, 1, false), kCDRefused);
    engine_->setEnabled(true);
    const ALuint played = engine_->playSound(3, 0, 1, 0, 1, false);
    // Getting source 0 here also shows that the refused plays above did not move the round-robin
    // position.
    EXPECT_EQ(played, engine_->sourceInfo(0).alSource);
    EXPECT_EQ(sourceState(played), AL_PLAYING);
}

TEST_F(SoundEngineTest, PlaysGoRoundRobinAndThe33rdTakesTheFirstSourceAgain) {
    ASSERT_TRUE(engine_->loadBuffer(0, dir.file("long.wav")));
    std::set<ALuint> seen;
    for (int i = 0; i < CD_MAX_SOURCES; ++i) {
        const ALuint s = engine_->playSound(0, 0, 1, 0, 1, true);
        // Sources are handed out in index order from 0, and looping keeps the earlier ones busy,
        // so no source comes up twice in this round.
        EXPECT_EQ(s, engine_->sourceInfo(i).alSource) << "play " << i;
        seen.insert(s);
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(CD_MAX_SOURCES));
    // After source 31 the position wraps to 0, so the next play lands on the sound that started
    // first.
    EXPECT_EQ(engine_->sourceGroupInfo(0).nextStart, 0);
    const ALuint first = engine_->sourceInfo(0).alSource;
    ASSERT_EQ(sourceState(first), AL_PLAYING);
    // The oldest sound is cut for the new one.
    EXPECT_EQ(engine_->playSound(0, 0, 1, 0, 1, false), first);
    EXPECT_EQ(engine_->sourceGroupInfo(0).nextStart, 1);
    // Starts at 1 so that a query which writes nothing fails the check. The source looped in its
    // earlier play, so AL_FALSE shows that a play sets the loop flag afresh instead of inheriting
    // it.
    ALint looping = 1;
    alGetSourcei(first, AL_LOOPING, &looping);
    EXPECT_EQ(looping, AL_FALSE);
}

TEST_F(SoundEngineTest, PlaySetsPitchPanGainAndLoopOnTheSource) {
    ASSERT_TRUE(engine_->loadBuffer(0, dir.file("beep.wav")));
    // The arguments after the sound and group are pitch, pan, gain and loop. Pan has no OpenAL
    // property of its own here: it becomes the x coordinate of the source position, so -0.5 is
    // read back from pos[0].
    const ALuint s = engine_->playSound(0, 0, 1.5f, -0.5f, 0.25f, true);
    ASSERT_NE(s, kCDRefused);
    ALfloat pitch = 0, gain = 0, pos[3] = {};
    ALint looping = 0;
    alGetSourcef(s, AL_PITCH, &pitch);
    alGetSourcef(s, AL_GAIN, &gain);
    alGetSourcefv(s, AL_POSITION, pos);
    alGetSourcei(s, AL_LOOPING, &looping);
    EXPECT_FLOAT_EQ(pitch, 1.5f);
    EXPECT_FLOAT_EQ(gain, 0.25f);
    EXPECT_FLOAT_EQ(pos[0], -0.5f);
    EXPECT_EQ(looping, AL_TRUE);
}

TEST_F(SoundEngineTest, NonInterruptibleGroupRefusesWhenEverySourcePlays) {
    ASSERT_TRUE(engine_->loadBuffer(0, dir.file("long.wav")));
    // With this flag the group looks for a source that is not playing instead of cutting the
    // oldest sound, so a full group turns the next play away.
    engine_->setSourceGroupNonInterruptible(0, true);
    for (int i = 0; i < CD_MAX_SOURCES; ++i) {
        ASSERT_EQ(engine_->playSound(0, 0, 1, 0, 1, true), engine_->sourceInfo(i).alSource);
    }
    EXPECT_EQ(engine_->playSound(0, 0, 1, 0, 1, true), kCDNoSourceFound);
    // A source that stops becomes free again.
    const ALuint fifth = engine_->sourceInfo(5).alSource;
    // This is the source at index 5. The search passes the busy sources until it reaches this one,
    // and nextStart then becomes 6, one past the source taken rather than one past where the
    // search began.
    engine_->stopSound(fifth);
    EXPECT_EQ(engine_->playSound(0, 0, 1, 0, 1, true), fifth);
    EXPECT_EQ(engine_->sourceGroupInfo(0).nextStart, 6);
}

TEST_F(SoundEngineTest, LockedSourcesAreNeverTakenAndAllLockedGivesNoSource) {
    ASSERT_TRUE(engine_->loadBuffer(0, dir.file("beep.wav")));
    std::vector<CDSoundSource*> held;
    for (int i = 0; i < CD_MAX_SOURCES; ++i) {
        // A handle locks its source for as long as it lives, so each call must give a different
        // one. The handle belongs to the autorelease pool, and the retain below keeps it alive
        // when the pool is popped.
        CDSoundSource* s = engine_->soundSourceForSound(0, 0);
        ASSERT_NE(s, nullptr) << i;
        s->retain();
        held.push_back(s);
    }
    EXPECT_EQ(engine_->soundSourceForSound(0, 0), nullptr);
    EXPECT_EQ(engine_->playSound(0, 0, 1, 0, 1, false), kCDNoSourceFound);
    // Releasing one handle (and the pool's reference) frees exactly its source.
    CCPoolManager::sharedPoolManager()->pop();
    // The id is read before the release because the handle is gone afterwards. Without the pop
    // above, the pool's reference would still keep the source locked.
    const ALuint freed = held[10]->sourceId();
    held[10]->release();
    // Cleared so that the clean-up loop below skips this entry instead of releasing it twice.
    held[10] = nullptr;
    EXPECT_EQ(engine_->playSound(0, 0, 1, 0, 1, false), freed);
    // The same source comes back although it may still be playing: it is the only unlocked one,
    // and this group may interrupt its own sounds.
    EXPECT_EQ(engine_->playSound(0, 0, 1, 0, 1, false), freed);
    for (CDSoundSource* s : held) {
        CC_SAFE_RELEASE(s);
    }
}

TEST_F(SoundEngineTest, BlockingAGroupStopsItAndRefusesPlaysUntilUnblocked) {
    ASSERT_TRUE(engine_->loadBuffer(0, dir.file("long.wav")));
    const ALuint s = engine_->playSound(0, 0, 1, 0, 1, true);
    ASSERT_EQ(sourceState(s), AL_PLAYING);
    // true is the blocked flag: it blocks the group.
    engine_->setSourceGroupEnabled(0, true);
    // The getter returns the same flag that the setter takes, so true here means blocked, against
    // what the method name suggests.
    EXPECT_TRUE(engine_->sourceGroupEnabled(0));
    EXPECT_NE(sourceState(s), AL_PLAYING);
    EXPECT_EQ(engine_->playSound(0, 0, 1, 0, 1, false), kCDRefused);
    engine_->setSourceGroupEnabled(0, false);
    EXPECT_FALSE(engine_->sourceGroupEnabled(0));
    EXPECT_NE(engine_->playSound(0, 0, 1, 0, 1, false), kCDRefused);
    // Out-of-range ids are ignored.
    engine_->setSourceGroupEnabled(9, true);
    // An id outside the group table reads as false, the same answer as an unblocked group, so this
    // getter cannot be used to test whether a group exists.
    EXPECT_FALSE(engine_->sourceGroupEnabled(9));
    EXPECT_FALSE(engine_->sourceGroupEnabled(-1));
}

TEST_F(SoundEngineTest, SourceGroupDefinitions) {
    const int sizes[] = {8, 24};
    // The sizes cut the sources into consecutive runs: 8 and 24 give group 0 the sources 0 to 7
    // and group 1 the sources 8 to 31. A play in group 1 therefore starts at source 8.
    ASSERT_TRUE(engine_->defineSourceGroups(sizes, 2));
    ASSERT_EQ(engine_->sourceGroupTotal(), 2u);
    EXPECT_EQ(engine_->sourceGroupInfo(0).count, 8);
    EXPECT_EQ(engine_->sourceGroupInfo(1).entries.front(), 8 << 1);
    EXPECT_EQ(engine_->sourceGroupInfo(1).entries.back(), 31 << 1);
    ASSERT_TRUE(engine_->loadBuffer(0, dir.file("beep.wav")));
    EXPECT_EQ(engine_->playSound(0, 1, 1, 0, 1, false), engine_->sourceInfo(8).alSource);

    // More sources than exist, or a negative size: refused, groups unchanged.
    const int tooMany[] = {20, 13};
    // 20 + 13 = 33 is one more than the 32 sources there are. The definition is checked as a
    // whole, so not even the first group of 20 takes effect.
    EXPECT_FALSE(engine_->defineSourceGroups(tooMany, 2));
    const int negative[] = {-1, 4};
    EXPECT_FALSE(engine_->defineSourceGroups(negative, 2));
    EXPECT_EQ(engine_->sourceGroupTotal(), 2u);

    // Boxed numbers; anything that is not a number counts as 0.
    CCArray* boxed =
        CCArray::create(CCInteger::create(4), CCString::create("12"), CCInteger::create(28), nullptr);
    // The string "12" is not converted, so the sizes are 4, 0 and 28. The empty group keeps its
    // place in the numbering but uses no sources, which is why group 2 starts at source 4.
    ASSERT_TRUE(engine_->defineSourceGroups(boxed));
    ASSERT_EQ(engine_->sourceGroupTotal(), 3u);
    EXPECT_EQ(engine_->sourceGroupInfo(1).count, 0);
    EXPECT_EQ(engine_->sourceGroupInfo(2).count, 28);
    EXPECT_EQ(engine_->sourceGroupInfo(2).entries.front(), 4 << 1);
    // An empty group is a valid group, yet it has nothing to offer, so the play gets the same code
    // as one for an unknown group.
    EXPECT_EQ(engine_->playSound(0, 1, 1, 0, 1, false), kCDNoSourceFound);
}

TEST_F(SoundEngineTest, RedefiningGroupsKeepsSoundSourceLocks) {
    ASSERT_TRUE(engine_->loadBuffer(0, dir.file("beep.wav")));
    CDSoundSource* held = engine_->soundSourceForSound(0, 0);
    ASSERT_NE(held, nullptr);
    ASSERT_EQ(held->sourceIndex(), 0);
    const int sizes[] = {32};
    ASSERT_TRUE(engine_->defineSourceGroups(sizes, 1));
    // The entries are rebuilt, but the lock bit has to be carried over: source 0 becomes 1, index
    // 0 plus the lock. If it were lost, the next play would take the source away from the live
    // handle; instead it moves on to source 1.
    EXPECT_EQ(engine_->sourceGroupInfo(0).entries[0], (0 << 1) | 1);
    EXPECT_EQ(engine_->playSound(0, 0, 1, 0, 1, false), engine_->sourceInfo(1).alSource);
}

TEST_F(SoundEngineTest, BufferTableGrowsInMultiplesOf16) {
    short sample[64] = {};
    // The table starts with ids 0 to 63, so loading id 64 adds one step of 16 and makes 80
    // entries. Id 80 is again one past the end and makes 96.
    ASSERT_TRUE(engine_->loadBufferFromData(64, sample, AL_FORMAT_MONO16, sizeof(sample), 8000));
    EXPECT_EQ(engine_->bufferTotal(), 80);
    ASSERT_TRUE(engine_->loadBufferFromData(80, sample, AL_FORMAT_MONO16, sizeof(sample), 8000));
    EXPECT_EQ(engine_->bufferTotal(), 96);
    EXPECT_TRUE(engine_->validateBufferId(64));
    EXPECT_TRUE(engine_->validateBufferId(80));
    EXPECT_EQ(engine_->bufferState(81), CD_BS_EMPTY);
    EXPECT_FALSE(engine_->loadBufferFromData(-1, sample, AL_FORMAT_MONO16, sizeof(sample), 8000));
    // No data: the entry is marked failed.
    EXPECT_FALSE(engine_->loadBufferFromData(5, nullptr, AL_FORMAT_MONO16, 0, 8000));
    EXPECT_EQ(engine_->bufferState(5), CD_BS_FAILED);
    // Data OpenAL refuses (odd size for 16-bit stereo) fails the buffer too.
    EXPECT_FALSE(engine_->loadBufferFromData(6, sample, AL_FORMAT_STEREO16, 3, 8000));
    // A 16-bit stereo frame takes 4 bytes, so 3 bytes do not make up even one frame.
    EXPECT_EQ(engine_->bufferState(6), CD_BS_FAILED);
    EXPECT_NE(engine_->lastErrorCode(), AL_NO_ERROR);
    // A failed buffer loads again.
    EXPECT_TRUE(engine_->loadBufferFromData(6, sample, AL_FORMAT_STEREO16, sizeof(sample), 8000));
}

TEST_F(SoundEngineTest, BufferTableSkipsAheadToTheIdAsked) {
    short sample[16] = {};
    ASSERT_TRUE(engine_->loadBufferFromData(64, sample, AL_FORMAT_MONO16, sizeof(sample), 8000));
    ASSERT_EQ(engine_->bufferTotal(), 80);
    // From 80 entries one step of 16 would end at id 95, so id 96 needs two steps, to 112. The ids
    // passed over must read as empty, not as loaded or failed.
    ASSERT_TRUE(engine_->loadBufferFromData(96, sample, AL_FORMAT_MONO16, sizeof(sample), 8000));
    EXPECT_EQ(engine_->bufferTotal(), 112);
    for (int id = 80; id < 112; ++id) {
        if (id != 96) {
            EXPECT_EQ(engine_->bufferState(id), CD_BS_EMPTY) << id;
        }
    }
}

TEST_F(SoundEngineTest, UnloadStopsAttachedSourcesAndEmptiesTheBuffer) {
    ASSERT_TRUE(engine_->loadBuffer(2, dir.file("long.wav")));
    // Looping makes sure the source is still playing when its buffer is unloaded.
    const ALuint s = engine_->playSound(2, 0, 1, 0, 1, true);
    ASSERT_EQ(sourceState(s), AL_PLAYING);
    // OpenAL does not delete a buffer that is attached to a source, so the engine has to stop and
    // detach the sources first. The attachedBuffer value of 0 below shows that its own record
    // follows.
    EXPECT_TRUE(engine_->unloadBuffer(2));
    EXPECT_EQ(engine_->bufferState(2), CD_BS_EMPTY);
    EXPECT_NE(sourceState(s), AL_PLAYING);
    EXPECT_EQ(engine_->sourceInfo(0).attachedBuffer, 0u);
    EXPECT_EQ(engine_->playSound(2, 0, 1, 0, 1, false), kCDRefused);
    // An id outside the table is reported as a failure and does not make the table grow, unlike a
    // load.
    EXPECT_FALSE(engine_->unloadBuffer(500));
    // The same id loads again.
    ASSERT_TRUE(engine_->loadBuffer(2, dir.file("beep.wav")));
    EXPECT_NE(engine_->playSound(2, 0, 1, 0, 1, false), kCDRefused);
}

TEST_F(SoundEngineTest, BufferDurationSizeAndFrequency) {
    std::vector<unsigned char> data(176400, 0);
    // Duration is bytes divided by bytes per frame and by rate: 176400 / 4 / 44100 = 1 s. For the
    // others, 22050 bytes of 8-bit mono and 44100 bytes of 16-bit mono are both 22050 frames, 0.5
    // s.
    ASSERT_TRUE(engine_->loadBufferFromData(0, data.data(), AL_FORMAT_STEREO16, 176400, 44100));
    EXPECT_FLOAT_EQ(engine_->bufferDurationInSeconds(0), 1.0f);
    EXPECT_EQ(engine_->bufferSizeInBytes(0), 176400);
    EXPECT_EQ(engine_->bufferFrequencyInHertz(0), 44100);
    ASSERT_TRUE(engine_->loadBufferFromData(1, data.data(), AL_FORMAT_MONO8, 22050, 44100));
    EXPECT_FLOAT_EQ(engine_->bufferDurationInSeconds(1), 0.5f);
    ASSERT_TRUE(engine_->loadBufferFromData(2, data.data(), AL_FORMAT_MONO16, 44100, 44100));
    EXPECT_FLOAT_EQ(engine_->bufferDurationInSeconds(2), 0.5f);
    // -1 stands for no value, both for an entry that was never loaded and for an id outside the
    // table, so callers must check for it before doing sums.
    EXPECT_FLOAT_EQ(engine_->bufferDurationInSeconds(3), -1.0f);
    EXPECT_EQ(engine_->bufferSizeInBytes(3), -1);
    EXPECT_EQ(engine_->bufferFrequencyInHertz(-4), -1);
}

TEST_F(SoundEngineTest, MuteKeepsTheMasterGainAndUnmuteRestoresIt) {
    // Reads the gain OpenAL applies to everything heard, as opposed to masterGain(), which returns
    // the value the engine remembers. Under mute the two differ.
    auto listenerGain = []() {
        ALfloat g = -1;
        alGetListenerf(AL_GAIN, &g);
        return g;
    };
    engine_->setMasterGain(0.4f);
    engine_->setMute(true);
    EXPECT_FLOAT_EQ(listenerGain(), 0.0f);
    EXPECT_FLOAT_EQ(engine_->masterGain(), 0.4f);
    engine_->setMute(false);
    EXPECT_FLOAT_EQ(listenerGain(), 0.4f);

    engine_->setMute(true);
    // A gain set while muted is only remembered. It must not reach the listener, or the sound
    // would come back before the unmute, which then applies 0.6 rather than the older 0.4.
    engine_->setMasterGain(0.6f);
    EXPECT_FLOAT_EQ(listenerGain(), 0.0f);
    EXPECT_FLOAT_EQ(engine_->masterGain(), 0.6f);
    engine_->setMute(false);
    EXPECT_FLOAT_EQ(listenerGain(), 0.6f);
}

TEST_F(SoundEngineTest, PauseResumeAndStopOfSingleAndAllSounds) {
    ASSERT_TRUE(engine_->loadBuffer(0, dir.file("long.wav")));
    const ALuint a = engine_->playSound(0, 0, 1, 0, 1, true);
    const ALuint b = engine_->playSound(0, 0, 1, 0, 1, true);
    engine_->pauseSound(a);
    EXPECT_EQ(sourceState(a), AL_PAUSED);
    engine_->resumeSound(a);
    EXPECT_EQ(sourceState(a), AL_PLAYING);
    engine_->pauseAllSounds();
    EXPECT_EQ(sourceState(a), AL_PAUSED);
    EXPECT_EQ(sourceState(b), AL_PAUSED);
    engine_->resumeAllSounds();
    EXPECT_EQ(sourceState(b), AL_PLAYING);
    // Resume acts only on paused sources: a stopped one stays stopped.
    engine_->stopSound(b);
    // OpenAL's play call would start a stopped source again from the beginning, so resuming has to
    // look at the state first.
    engine_->resumeSound(b);
    EXPECT_EQ(sourceState(b), AL_STOPPED);
    engine_->stopAllSounds();
    EXPECT_EQ(sourceState(a), AL_STOPPED);
    // Failure ids are harmless.
    engine_->stopSound(kCDRefused);
    engine_->pauseSound(kCDNoSourceFound);
    engine_->resumeSound(kCDRefused);
}

TEST_F(SoundEngineTest, AsynchronousLoadReportsProgressAndCompletion) {
    // Atomic, so the count holds whichever thread posts the notification.
    std::atomic<int> completions(0);
    int observer = 0;
    // The address of the local observer serves as the key for removal. The centre is shared and
    // the callback refers to a local variable, so it must be removed before the test ends.
    CDNotificationCenter::defaultCenter()->addObserver(
        &observer, kCDN_AsynchLoadComplete, [&completions](const std::string&, void*) { ++completions; });
    // The three requests cover a plain load, an id that makes the table grow during the load (70
    // gives 80 entries) and a file that does not exist. The null at the end closes the argument
    // list.
    CCArray* requests = CCArray::create(CDBufferLoadRequest::create(0, dir.file("beep.wav")),
                                        CDBufferLoadRequest::create(70, dir.file("long.wav")),
                                        CDBufferLoadRequest::create(1, dir.file("missing.ogg")), nullptr);
    engine_->loadBuffersAsynchronously(requests);
    CDOperationQueue::waitUntilAllOperationsAreFinished();
    CDNotificationCenter::defaultCenter()->removeObserver(&observer);
    // One notification covers the whole batch, not one per request, and a failed file neither
    // holds it back nor keeps the progress below 1. Callers must look at bufferState to learn
    // which loads worked.
    EXPECT_EQ(completions.load(), 1);
    EXPECT_FLOAT_EQ(engine_->asynchLoadProgress(), 1.0f);
    EXPECT_EQ(engine_->bufferState(0), CD_BS_LOADED);
    EXPECT_EQ(engine_->bufferState(70), CD_BS_LOADED);
    EXPECT_EQ(engine_->bufferTotal(), 80);
    EXPECT_EQ(engine_->bufferState(1), CD_BS_FAILED);
}

TEST_F(SoundEngineTest, TableGrowthOnALoaderThreadIsSafeForMainThreadPlays) {
    // A loader thread grows the table (moving it) while the main thread keeps reading it.
    short sample[256] = {};
    // Loaded before the thread starts, so id 0 is valid for the whole loop below.
    ASSERT_TRUE(engine_->loadBufferFromData(0, sample, AL_FORMAT_MONO16, sizeof(sample), 8000));
    std::atomic<bool> done(false);
    std::thread loader([&]() {
        // Forty ids from 64 to 688, each one just past the end of the table, so every load makes
        // it grow by 16, up to 64 + 640 = 704 entries.
        for (int id = 64; id < 64 + 16 * 40; id += 16) {
            engine_->loadBufferFromData(id, sample, AL_FORMAT_MONO16, sizeof(sample), 8000);
        }
        done = true;
    });
    int plays = 0;
    // At least one pass whatever the timing: the loader may be done before the first.
    do {
        // Each pass reads the table in three ways, by validating, playing and asking for a
        // duration, so that growth can fall in the middle of any of them. The plays have gain 0
        // and are silent.
        EXPECT_TRUE(engine_->validateBufferId(0));
        if (engine_->playSound(0, 0, 1, 0, 0.0f, false) != kCDRefused) {
            ++plays;
        }
        engine_->bufferDurationInSeconds(0);
    } while (!done);
    // The thread uses sample, done and the engine, so it must end before they go away and before
    // the final table size is read.
    loader.join();
    EXPECT_GT(plays, 0);
    EXPECT_EQ(engine_->bufferTotal(), 64 + 16 * 40);
}

TEST_F(SoundEngineTest, PlayWithoutACurrentContextPostsBadContext) {
    ASSERT_TRUE(engine_->loadBuffer(0, dir.file("beep.wav")));
    int observer = 0;
    int posted = 0;
    CDNotificationCenter::defaultCenter()->addObserver(&observer, kCDN_BadAlContext,
                                                       [&posted](const std::string&, void*) { ++posted; });
    // Without a current context the OpenAL calls have nothing to act on. The engine must notice
    // this, post the notification once and return no source.
    alcMakeContextCurrent(nullptr);
    EXPECT_EQ(engine_->playSound(0, 0, 1, 0, 1, false), kCDNoSourceFound);
    // The context has to be current again for the play below and for the engine's teardown.
    alcMakeContextCurrent(engine_->openALContext());
    CDNotificationCenter::defaultCenter()->removeObserver(&observer);
    EXPECT_EQ(posted, 1);
    EXPECT_NE(engine_->playSound(0, 0, 1, 0, 1, false), kCDNoSourceFound);
}
