/*
 * Exercises the sound engine through its public facade and checks each effect at the level where
 * it shows: the facade's getters, the platform objects behind it, or the raw OpenAL source and
 * listener state. Fixture tests share generated sound files in a temporary resource folder and a
 * fresh engine, which teardown ends so that buffer ids and volumes start over. The wave output
 * test stands apart: it starts its own binary again with a changed environment, lets that child
 * play a sound, then reads the wave file left behind.
 */
#include <AL/al.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <set>

#include <spawn.h>
#include <sys/wait.h>

#include "support/audio_test_support.h"
#include "audio/SimpleAudioEngine.h"
#include "audio/platform/CDAudioManager.h"
#include "audio/platform/CDBufferManager.h"
#include "audio/platform/CDConfig.h"
#include "audio/platform/CDSoundEngine.h"
#include "audio/platform/CDSoundSource.h"
#include "audio/platform/CDUtilities.h"
#include "audio/platform/SimpleAudioEngine.h"
#include "cocoa/CCAutoreleasePool.h"
#include "platform/CCTypeInfo.h"
#include "platform/linux/CCFileUtilsLinux.h"

// POSIX leaves this declaration to the program; the wave output test copies its child's
// environment from it.
extern char** environ;

using namespace engine;
using audiotest::pollUntil;

namespace {

class AudioFacadeTest : public ::testing::Test {
protected:
    // A failed ASSERT here makes gtest skip the test body but still run TearDown, so teardown must
    // cope with audio_ being null.
    void SetUp() override {
        // The quotes keep a temporary path with spaces as one shell word. The folder has to exist
        // before the fx files are written.
        ASSERT_EQ(std::system(("mkdir -p '" + dir.file("fx") + "'").c_str()), 0);
        // Lengths follow from frames over rate: beep.wav lasts 11025 / 22050 = 0.5 s, long.wav 2
        // s, music.ogg 4 s and short.wav 50 ms.
        ASSERT_TRUE(audiotest::writeWav16(dir.file("fx/beep.wav"), 1, 22050, 11025));
        ASSERT_TRUE(audiotest::writeWav16(dir.file("fx/long.wav"), 2, 44100, 44100 * 2));
        ASSERT_TRUE(audiotest::writeSound(dir.file("music.ogg"), SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100,
                                          44100 * 4));
        ASSERT_TRUE(audiotest::writeWav16(dir.file("short.wav"), 1, 44100, 2205));
        // Relative names such as "fx/beep.wav" resolve against this folder, so it is set before a
        // test asks for its first sound.
        CCFileUtilsLinux::setResourceDirectory(dir.path());
        audio_ = SimpleAudioEngine::sharedEngine();
    }
    void TearDown() override {
        // Tests expect the first loaded sound to get id 0 and volumes to start at 1, which holds
        // only if the previous test's engine is gone.
        SimpleAudioEngine::end();
        CCFileUtilsLinux::setResourceDirectory("");
        CCPoolManager::sharedPoolManager()->pop();
    }
    audio::CDSoundEngine* soundEngine() { return audio::CDAudioManager::sharedManager()->soundEngine(); }
    // Two classes share one name: the unqualified SimpleAudioEngine is the facade in engine, while
    // audio::SimpleAudioEngine is the platform class that exposes the buffer manager.
    audio::CDBufferManager* buffers() { return audio::SimpleAudioEngine::sharedEngine()->bufferManager(); }
    // OpenAL leaves the output alone on an invalid source, so the result is then 0, which equals
    // none of the AL state constants.
    ALint state(ALuint source) {
        ALint s = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &s);
        return s;
    }

    // gtest builds a new fixture object for each test, so each gets its own folder, which outlives
    // TearDown.
    audiotest::TempDir dir;
    SimpleAudioEngine* audio_ = nullptr;
};

} // namespace

TEST_F(AudioFacadeTest, VolumesAreClampedToZeroToOne) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // NaN compares false with everything, so a clamp built from comparisons may let it through or
    // send it to either end; the table fixes the result at 1. Infinities go to the end they point
    // at.
    struct Case {
        float in, out;
    } cases[] = {{1.7f, 1.0f},  {1.5f, 1.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f},
                 {-0.2f, 0.0f}, {nan, 1.0f},  {inf, 1.0f},  {-inf, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        audio_->setEffectsVolume(c.in);
        EXPECT_FLOAT_EQ(audio_->getEffectsVolume(), c.out);
        // The effects volume must also arrive clamped in the sound engine's master gain, not just
        // in the value the facade reports.
        EXPECT_FLOAT_EQ(soundEngine()->masterGain(), c.out);
        audio_->setBackgroundMusicVolume(c.in);
        EXPECT_FLOAT_EQ(audio_->getBackgroundMusicVolume(), c.out);
    }
}

TEST_F(AudioFacadeTest, MissingEffectIsRefusedAndGivesItsIdBack) {
    // Three ways to fail: a relative name, a null path and an absolute path with looping. Each
    // must give the same refusal id and leave no buffer loaded.
    EXPECT_EQ(audio_->playEffect("fx/missing.wav"), 0xFEEDBABu);
    EXPECT_EQ(audio_->playEffect(nullptr), 0xFEEDBABu);
    EXPECT_EQ(audio_->playEffect(dir.file("fx/missing.ogg").c_str(), true), 0xFEEDBABu);
    EXPECT_EQ(buffers()->loadedBufferCount(), 0u);
    // The first real effect still gets id 0.
    audio_->preloadEffect("fx/beep.wav");
    // Had a failed play kept the id it was given, beep.wav would get a higher number here.
    EXPECT_EQ(buffers()->bufferForFile(dir.file("fx/beep.wav"), false), 0);
    // Ids of failures can be passed on harmlessly.
    audio_->stopEffect(0xFEEDBAB);
    audio_->pauseEffect(0xFEEDFAC);
    audio_->resumeEffect(0xFEEDBAB);
}

TEST_F(AudioFacadeTest, SameEffectTwiceLoadsOnceAndPlaysOnTwoSources) {
    const unsigned int a = audio_->playEffect("fx/beep.wav");
    // The first play is still sounding, so this one needs a source of its own while sharing the
    // loaded buffer.
    const unsigned int b = audio_->playEffect("fx/beep.wav");
    EXPECT_NE(a, 0xFEEDBABu);
    EXPECT_NE(b, 0xFEEDBABu);
    EXPECT_NE(a, b);
    EXPECT_EQ(buffers()->loadedBufferCount(), 1u);
    // The next unused id is 1, which shows that the second play took no id.
    EXPECT_EQ(buffers()->nextBufferId(), 1);
    // Group 0, neutral pitch, pan and gain.
    EXPECT_EQ(a, soundEngine()->sourceInfo(0).alSource);
    // The starting values differ from the expected ones, so a query that writes nothing cannot
    // pass. The id playEffect returned is used directly as an OpenAL source name.
    ALfloat pitch = 0, gain = 0, pos[3] = {1, 1, 1};
    alGetSourcef(a, AL_PITCH, &pitch);
    alGetSourcef(a, AL_GAIN, &gain);
    alGetSourcefv(a, AL_POSITION, pos);
    EXPECT_FLOAT_EQ(pitch, 1.0f);
    EXPECT_FLOAT_EQ(gain, 1.0f);
    EXPECT_FLOAT_EQ(pos[0], 0.0f);
}

// Looping keeps the two-second sounds from ending, so no source falls idle during the test. With
// 32 sources, play number 33 has to take over the one used first.
TEST_F(AudioFacadeTest, ThirtyThreePlaysWrapRoundRobin) {
    std::vector<unsigned int> ids;
    for (int i = 0; i < 33; ++i) {
        ids.push_back(audio_->playEffect("fx/long.wav", true));
    }
    // A set of size 32 proves that no source was handed out twice before the wrap.
    std::set<unsigned int> first32(ids.begin(), ids.begin() + 32);
    EXPECT_EQ(first32.size(), 32u);
    EXPECT_EQ(first32.count(0xFEEDBAB), 0u);
    EXPECT_EQ(first32.count(0xFEEDFAC), 0u);
    EXPECT_EQ(ids[32], ids[0]);
    // The reused source must be playing its new sound, not just have been stopped to make room.
    EXPECT_EQ(state(ids[0]), AL_PLAYING);
}

TEST_F(AudioFacadeTest, EffectsPauseResumeAndStop) {
    // Both effects loop, so a stopped state below can only come from a stop call, not from
    // reaching the end.
    const unsigned int a = audio_->playEffect("fx/long.wav", true);
    const unsigned int b = audio_->playEffect("fx/long.wav", true);
    audio_->pauseEffect(a);
    EXPECT_EQ(state(a), AL_PAUSED);
    audio_->resumeEffect(a);
    EXPECT_EQ(state(a), AL_PLAYING);
    audio_->pauseAllEffects();
    EXPECT_EQ(state(b), AL_PAUSED);
    audio_->resumeAllEffects();
    EXPECT_EQ(state(b), AL_PLAYING);
    audio_->stopEffect(a);
    EXPECT_EQ(state(a), AL_STOPPED);
    audio_->stopAllEffects();
    // Here stopAllEffects meets one source already stopped and one still playing.
    EXPECT_EQ(state(b), AL_STOPPED);
}

TEST_F(AudioFacadeTest, UnloadedEffectIdsAreReused) {
    ASSERT_TRUE(audiotest::writeWav16(dir.file("fx/other.wav"), 1, 8000, 400));
    // The preload order fixes the ids: beep.wav gets 0 and long.wav gets 1.
    audio_->preloadEffect("fx/beep.wav");
    audio_->preloadEffect("fx/long.wav");
    const unsigned int playing = audio_->playEffect("fx/beep.wav", true);
    EXPECT_EQ(state(playing), AL_PLAYING);
    audio_->unloadEffect("fx/beep.wav");
    // OpenAL refuses to delete a buffer still attached to a source, so unloading has to halt and
    // detach the sources using it. Only "not playing" is required, which allows both the stopped
    // and the initial state.
    EXPECT_NE(state(playing), AL_PLAYING);
    EXPECT_EQ(buffers()->bufferForFile(dir.file("fx/beep.wav"), false), -1);
    audio_->preloadEffect("fx/other.wav");
    // other.wav fills the freed id 0 instead of taking 2, so the next unused id stays at 2.
    EXPECT_EQ(buffers()->bufferForFile(dir.file("fx/other.wav"), false), 0);
    EXPECT_EQ(buffers()->nextBufferId(), 2);
    // Unloading what is not loaded does nothing.
    audio_->unloadEffect("fx/never.wav");
    audio_->unloadEffect(nullptr);
}

TEST_F(AudioFacadeTest, EndThenSharedEngineStartsOverWithNoBuffers) {
    audio_->preloadEffect("fx/beep.wav");
    audio_->playBackgroundMusic("music.ogg", true);
    audio_->setEffectsVolume(0.3f);
    SimpleAudioEngine::end();
    // The existing... accessors look without creating. They must be checked before sharedEngine()
    // is called again, as that builds a new engine.
    EXPECT_EQ(audio::SimpleAudioEngine::existingEngine(), nullptr);
    EXPECT_EQ(audio::CDAudioManager::existingManager(), nullptr);
    // The pointer from SetUp belongs to the time before end(), so it is fetched anew.
    audio_ = SimpleAudioEngine::sharedEngine();
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
    EXPECT_EQ(buffers()->loadedBufferCount(), 0u);
    EXPECT_EQ(buffers()->nextBufferId(), 0);
    // Id 0 held beep.wav before the end, so an empty slot shows that the buffer table was rebuilt.
    EXPECT_EQ(soundEngine()->bufferState(0), audio::CD_BS_EMPTY);
    EXPECT_FLOAT_EQ(audio_->getEffectsVolume(), 1.0f);
    EXPECT_NE(audio_->playEffect("fx/beep.wav"), 0xFEEDBABu);
    // end with nothing made is harmless, twice.
    SimpleAudioEngine::end();
    SimpleAudioEngine::end();
    audio_ = SimpleAudioEngine::sharedEngine();
}

TEST_F(AudioFacadeTest, BackgroundMusicPlaysPausesResumesLoopsAndStops) {
    EXPECT_TRUE(audio_->willPlayBackgroundMusic());
    audio_->preloadBackgroundMusic("music.ogg");
    // Preloading gets the music ready but must not start it.
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
    audio_->playBackgroundMusic("music.ogg", false);
    EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
    audio_->pauseBackgroundMusic();
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
    audio_->resumeBackgroundMusic();
    EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
    audio_->rewindBackgroundMusic();
    EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
    // Runs the stop with and without releasing the data. Either way a resume must not revive
    // stopped music, and a new play must work.
    for (bool releaseData : {true, false}) {
        audio_->stopBackgroundMusic(releaseData);
        EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
        audio_->resumeBackgroundMusic();
        EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
        audio_->playBackgroundMusic("music.ogg", false);
        EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
    }

    // A 50 ms file played in a loop goes on well past its length.
    audio_->playBackgroundMusic("short.wav", true);
    // Fetched after the play call, so that it is the player of short.wav and not the one of
    // music.ogg.
    audio::CDAudioPlayer* player =
        audio::CDAudioManager::sharedManager()->backgroundMusic()->audioSourcePlayer();
    ASSERT_NE(player, nullptr);
    // 4 * 2205 = 8820 frames is four full passes, or 200 ms, which a single play cannot reach.
    // Playback advances in real time, hence the polling.
    ASSERT_TRUE(pollUntil([&] { return player->framesPlayed() > 4 * 2205; }));
    EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
    audio_->stopBackgroundMusic();
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying());

    // Played once, it ends by itself.
    audio_->playBackgroundMusic("short.wav", false);
    EXPECT_TRUE(pollUntil([&] { return !audio_->isBackgroundMusicPlaying(); }));
}

TEST_F(AudioFacadeTest, MuteAndUnmuteRestoreGains) {
    audio_->setEffectsVolume(0.4f);
    audio_->playBackgroundMusic("music.ogg", true);
    audio_->setBackgroundMusicVolume(0.6f);
    audio::SimpleAudioEngine* platform = audio::SimpleAudioEngine::sharedEngine();
    audio::CDAudioPlayer* player =
        audio::CDAudioManager::sharedManager()->backgroundMusic()->audioSourcePlayer();
    ASSERT_NE(player, nullptr);
    // A gain cannot be negative, so -1 shows up a query that wrote nothing.
    ALfloat listener = -1;
    platform->setMute(true);
    EXPECT_TRUE(platform->mute());
    alGetListenerf(AL_GAIN, &listener);
    EXPECT_FLOAT_EQ(listener, 0.0f);
    EXPECT_FLOAT_EQ(player->volume(), 0.0f);
    // Muting silences the outputs but leaves the chosen volumes readable; unmuting puts these same
    // values, 0.4 and 0.6, back on the listener and the player.
    EXPECT_FLOAT_EQ(audio_->getEffectsVolume(), 0.4f);
    EXPECT_FLOAT_EQ(audio_->getBackgroundMusicVolume(), 0.6f);
    platform->setMute(false);
    alGetListenerf(AL_GAIN, &listener);
    EXPECT_FLOAT_EQ(listener, 0.4f);
    EXPECT_FLOAT_EQ(player->volume(), 0.6f);

    // Disabling goes further than muting: music stops, and effects are refused with the same id as
    // a missing file.
    platform->setEnabled(false);
    EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
    EXPECT_EQ(audio_->playEffect("fx/beep.wav"), 0xFEEDBABu);
    platform->setEnabled(true);
    EXPECT_NE(audio_->playEffect("fx/beep.wav"), 0xFEEDBABu);
}

TEST_F(AudioFacadeTest, SoundSourceForFileHoldsASourceOfGroupZero) {
    audio::CDSoundSource* s =
        audio::SimpleAudioEngine::sharedEngine()->soundSourceForFile(dir.file("fx/beep.wav"));
    ASSERT_NE(s, nullptr);
    // beep.wav is the first sound loaded since SetUp, hence number 0.
    EXPECT_EQ(s->soundId(), 0);
    EXPECT_EQ(audio::SimpleAudioEngine::sharedEngine()->soundSourceForFile(dir.file("fx/none.wav")), nullptr);
}

TEST_F(AudioFacadeTest, TypeIdComesFromTheClassName) {
    // This is the Itanium ABI form of engine::SimpleAudioEngine, each part preceded by its length
    // (6 and 17). Renaming the class or its namespace changes the id.
    EXPECT_EQ(audio_->getClassTypeInfo(), ccTypeIdHash("N6engine17SimpleAudioEngineE"));
    EXPECT_EQ(audio_->getClassTypeInfo(), audio_->getClassTypeInfo());
}

// Output check: OpenAL Soft's wave-file backend, configured through ALSOFT_CONF, in a child process
// (the backend is chosen when OpenAL first starts in a process).
TEST(AudioFacadeWaveOutput, AnEffectReachesTheOutputAsNonSilentSamples) {
    // The variable selects the role: set, this process is the child that plays; unset, it is the
    // parent that spawns and checks.
    const char* childDir = std::getenv("WM_AUDIO_WAVE_CHILD");
    if (childDir) {
        const std::string folder(childDir);
        const std::string effect = folder + "/loud.wav";
        const std::string out = folder + "/out.wav";
        ASSERT_TRUE(audiotest::writeWav16(effect, 1, 44100, 44100 / 2));
        // No resource folder is set outside the fixture, so the path is absolute.
        const unsigned int id = SimpleAudioEngine::sharedEngine()->playEffect(effect.c_str());
        ASSERT_NE(id, 0xFEEDBABu);
        ASSERT_NE(id, 0xFEEDFACu);
        // The backend writes as it mixes: wait for sample bytes that are not silence.
        const bool heard = pollUntil([&] {
            const std::vector<unsigned char> bytes = audiotest::readBytes(out);
            for (size_t i = 0; i + 4 <= bytes.size(); ++i) {
                if (std::memcmp(&bytes[i], "data", 4) == 0) {
                    // Skips the four tag bytes and the four size bytes of the chunk, so that a
                    // nonzero size does not count as sound.
                    for (size_t j = i + 8; j < bytes.size(); ++j) {
                        if (bytes[j] != 0) {
                            return true;
                        }
                    }
                    // A data chunk with only zeros so far means "not yet"; the next poll reads the
                    // grown file again.
                    return false;
                }
            }
            return false;
        });
        EXPECT_TRUE(heard);
        // Ending the engine before the process exits lets the output close before the parent reads
        // the file.
        SimpleAudioEngine::end();
        return;
    }

    audiotest::TempDir dir;
    const std::string conf = dir.file("alsoft.conf");
    const std::string out = dir.file("out.wav");
    {
        std::ofstream c(conf);
        c << "[general]\ndrivers=wave\n[wave]\nfile=" << out << "\n";
    }
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        // Inherited ALSOFT_ variables could override the file, as ALSOFT_DRIVERS does for the
        // driver list, so they are dropped. The numbers 7 and 20 are the prefix lengths.
        if (std::strncmp(*e, "ALSOFT_", 7) != 0 && std::strncmp(*e, "WM_AUDIO_WAVE_CHILD=", 20) != 0) {
            env.emplace_back(*e);
        }
    }
    env.push_back("ALSOFT_CONF=" + conf);
    env.push_back("WM_AUDIO_WAVE_CHILD=" + dir.path());
    // Holds bare pointers into the strings of env, so env must be complete by now and outlive the
    // spawn. The list ends with a null pointer, as posix_spawn requires.
    std::vector<char*> envp;
    for (std::string& s : env) {
        envp.push_back(&s[0]);
    }
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe";
    // Restricts the child to this one test, where the variable sends it down the playing branch,
    // so it spawns no further process.
    std::string filter = "--gtest_filter=AudioFacadeWaveOutput.AnEffectReachesTheOutputAsNonSilentSamples";
    char* argv[] = {&self[0], &filter[0], nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // False if a signal killed the child, so a crash is told apart from a failed check, which
    // gtest reports as a nonzero exit code.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // The finished file holds the sine at close to its level.
    SF_INFO info = {};
    SNDFILE* f = sf_open(out.c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr) << "no wave output written";
    std::vector<float> samples(static_cast<size_t>(info.frames) * info.channels);
    // Counts frames, not samples; the vector is sized for interleaved channels.
    const sf_count_t got = sf_readf_float(f, samples.data(), info.frames);
    sf_close(f);
    ASSERT_GT(got, 0);
    float peak = 0.0f;
    size_t loud = 0;
    for (float s : samples) {
        peak = std::max(peak, std::fabs(s));
        if (std::fabs(s) > 0.1f) {
            ++loud;
        }
    }
    EXPECT_GT(peak, 0.3f);
    // The peak alone could come from a single click; over 1000 samples above 0.1 need a sustained
    // tone.
    EXPECT_GT(loud, 1000u);
}

TEST_F(AudioFacadeTest, RelativeSoundPathsResolveInsideTheResourceFolder) {
    using audio::CDUtilities;
    // Only a relative name of an existing file is expanded. Absolute, absent and empty names come
    // back as given, and so does "fx/", which names a folder.
    EXPECT_EQ(CDUtilities::fullPathFromRelativePath("/abs/none.wav"), "/abs/none.wav");
    EXPECT_EQ(CDUtilities::fullPathFromRelativePath("fx/beep.wav"), dir.file("fx/beep.wav"));
    EXPECT_EQ(CDUtilities::fullPathFromRelativePath("short.wav"), dir.file("short.wav"));
    EXPECT_EQ(CDUtilities::fullPathFromRelativePath("fx/absent.wav"), "fx/absent.wav");
    EXPECT_EQ(CDUtilities::fullPathFromRelativePath(""), "");
    EXPECT_EQ(CDUtilities::fullPathFromRelativePath("fx/"), "fx/");
    // The music channel resolves its path the same way.
    audio::CDLongAudioSource* channel =
        audio::CDAudioManager::sharedManager()->audioSourceLoad("short.wav", 1);
    ASSERT_NE(channel->audioSourcePlayer(), nullptr);
    EXPECT_EQ(channel->audioSourcePlayer()->path(), dir.file("short.wav"));
    // The channel keeps the name as it was passed in, while its player holds the resolved path.
    EXPECT_EQ(channel->audioSourceFilePath(), "short.wav");
}
