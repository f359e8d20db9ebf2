/*
 * Drives the audio manager, with its music channel, sound engine, buffer ids and session, through
 * real sound files and checks what reaches the session, the players and OpenAL. The fixture writes
 * the files into a directory of its own before a test and afterwards undoes the changes to
 * process-wide state. Tests get a manager either from makeManager, which the fixture owns, or from
 * sharedManager, which the interruption tests need because the session reports to that one. The
 * session, the notification center, the operation queue and the configured mode outlive a test, so
 * what one test leaves in them reaches the next.
 */
#include <AL/al.h>
#include <AL/alc.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "support/audio_test_support.h"
#include "audio/platform/CDAudioDevice.h"
#include "audio/platform/CDAudioManager.h"
#include "audio/platform/CDAudioSession.h"
#include "audio/platform/CDBufferManager.h"
#include "audio/platform/CDNotificationCenter.h"
#include "audio/platform/CDOperationQueue.h"
#include "audio/platform/CDSoundEngine.h"
#include "cocoa/CCAutoreleasePool.h"

using namespace engine;
using namespace engine::audio;
using audiotest::pollUntil;

namespace {

class AudioManagerTest : public ::testing::Test {
protected:
    // A fatal failure here makes googletest skip the test body, while TearDown still runs. The
    // lengths matter: the music lasts 44100 * 5 / 44100 = 5 seconds, long enough to be still
    // playing during the checks, while short.wav lasts 2205 / 44100 = 0.05 seconds, so a
    // completion comes quickly.
    void SetUp() override {
        ASSERT_TRUE(audiotest::writeSound(music(), SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100, 44100 * 5));
        ASSERT_TRUE(audiotest::writeWav16(dir.file("short.wav"), 1, 44100, 2205));
        ASSERT_TRUE(audiotest::writeWav16(dir.file("fx.wav"), 1, 22050, 22050));
    }
    // Runs for tests with either kind of manager: the macro skips a null manager_, and end()
    // disposes of the shared one.
    void TearDown() override {
        CC_SAFE_RELEASE_NULL(manager_);
        CDAudioManager::end();
        // Queued work, such as an asynchronous initialisation, has to be over before the session
        // is reset, or it could change the session again under the next test.
        CDOperationQueue::waitUntilAllOperationsAreFinished();
        // The session is one object for the whole process, so the interruption, the other-audio
        // flag and the refused activations a test set up are cleared here; left in place, they
        // would change which category or playback state the next test sees.
        CDAudioSession* session = CDAudioSession::sharedSession();
        session->endInterruption();
        session->setOtherAudioPlaying(false);
        session->refuseActivations(0);
        // Comes last, so objects autoreleased by the test or by the steps above go before the next
        // test starts.
        CCPoolManager::sharedPoolManager()->pop();
    }
    // Makes a manager apart from the shared one and keeps the reference from new in manager_,
    // which TearDown releases. Call it at most once in a test: a second call would overwrite the
    // only pointer to the first manager.
    CDAudioManager* makeManager(int mode) {
        manager_ = new CDAudioManager();
        manager_->init(mode);
        return manager_;
    }
    std::string music() const { return dir.file("music.ogg"); }

    audiotest::TempDir dir;
    CDAudioManager* manager_ = nullptr;
};

// Counts completion callbacks. It derives from CCObject because callfunc_selector casts the method
// to a CCObject member pointer, which is called on a CCObject target.
struct CompletionListener : CCObject {
    int calls = 0;
    void finished() { ++calls; }
};

} // namespace

// Switches one manager through all the rows, so a category or play decision left over from the row
// before would show as a failure.
TEST_F(AudioManagerTest, ModesChooseTheSessionCategoryAndWhetherMusicPlays) {
    // Mode 42 is not a known mode; its two rows expect the same results as
    // ModeExclusiveUnlessOtherAudio: ambient without music when other audio plays, solo ambient
    // with music when it does not.
    struct Case {
        int mode;
        bool otherAudio;
        const char* category;
        bool willPlay;
    } cases[] = {
        {ModeSharedEffects, false, CDAudioSessionCategoryAmbient, false},
        {ModeExclusive, true, CDAudioSessionCategorySoloAmbient, true},
        {ModeExclusiveUnlessOtherAudio, false, CDAudioSessionCategorySoloAmbient, true},
        {ModeExclusiveUnlessOtherAudio, true, CDAudioSessionCategoryAmbient, false},
        {ModeMediaPlayback, true, CDAudioSessionCategoryPlayback, true},
        {ModePlayAndRecord, false, CDAudioSessionCategoryPlayAndRecord, true},
        {42, true, CDAudioSessionCategoryAmbient, false},
        {42, false, CDAudioSessionCategorySoloAmbient, true},
    };
    CDAudioManager* m = makeManager(ModeExclusive);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " other " << c.otherAudio);
        // Must precede setMode, whose outcome depends on the flag: ModeExclusiveUnlessOtherAudio
        // gives solo ambient with false and ambient with true.
        CDAudioSession::sharedSession()->setOtherAudioPlaying(c.otherAudio);
        m->setMode(c.mode);
        EXPECT_EQ(m->audioSessionCategory(), c.category);
        EXPECT_EQ(CDAudioSession::sharedSession()->category(), c.category);
        EXPECT_EQ(m->willPlayBackgroundMusic(), c.willPlay);
        EXPECT_EQ(m->mode(), c.mode);
    }
    EXPECT_FALSE(m->isDeviceMuted());
    EXPECT_FALSE(m->audioSessionSetCategory("no such category"));
}

TEST_F(AudioManagerTest, WithOtherAudioPlayingMusicLoadsWithoutPlaying) {
    CDAudioSession::sharedSession()->setOtherAudioPlaying(true);
    CDAudioManager* m = makeManager(ModeExclusiveUnlessOtherAudio);
    m->playBackgroundMusic(music(), true);
    // A loaded state together with a player shows that the file was opened and only the start was
    // held back; a file that cannot be opened also ends up loaded, but with a null player.
    EXPECT_EQ(m->backgroundMusic()->state(), LongSourceLoaded);
    ASSERT_NE(m->backgroundMusic()->audioSourcePlayer(), nullptr);
    EXPECT_FALSE(m->isBackgroundMusicPlaying());
}

TEST_F(AudioManagerTest, MusicPlaysPausesResumesAndStops) {
    CDAudioManager* m = makeManager(ModeExclusiveUnlessOtherAudio);
    m->playBackgroundMusic(music(), false);
    ASSERT_TRUE(m->isBackgroundMusicPlaying());
    CDAudioPlayer* player = m->backgroundMusic()->audioSourcePlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->numberOfLoops(), 0);
    // Waits for 4410 frames, 0.1 seconds at 44100 Hz, so the pause below hits a player that has
    // really produced sound and not one merely marked as playing.
    ASSERT_TRUE(pollUntil([&] { return player->framesPlayed() > 4410; }));

    m->pauseBackgroundMusic();
    EXPECT_FALSE(m->isBackgroundMusicPlaying());
    // Tells a pause from a stop: both report "not playing", but only paused music reacts to
    // resume.
    EXPECT_TRUE(m->backgroundMusic()->paused());
    m->resumeBackgroundMusic();
    EXPECT_TRUE(m->isBackgroundMusicPlaying());

    m->stopBackgroundMusic();
    EXPECT_FALSE(m->isBackgroundMusicPlaying());
    // Not paused after a stop, so resume does nothing.
    m->resumeBackgroundMusic();
    EXPECT_FALSE(m->isBackgroundMusicPlaying());
}

// Follows one channel through three cases: the same file keeps its player, another file takes over
// the channel, and an unreadable file empties it.
TEST_F(AudioManagerTest, PlayingTheLoadedFileAgainRewindsTheSamePlayer) {
    CDAudioManager* m = makeManager(ModeExclusiveUnlessOtherAudio);
    m->playBackgroundMusic(music(), true);
    CDAudioPlayer* player = m->backgroundMusic()->audioSourcePlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->numberOfLoops(), -1);
    // Playback has to pass 0.3 seconds first, so that a position below 0.3 after the second play
    // can only come from a rewind.
    ASSERT_TRUE(pollUntil([&] { return player->currentTime() > 0.3; }));
    m->playBackgroundMusic(music(), true);
    EXPECT_EQ(m->backgroundMusic()->audioSourcePlayer(), player);
    EXPECT_LT(player->currentTime(), 0.3);
    EXPECT_TRUE(m->isBackgroundMusicPlaying());

    // Another file replaces the player.
    m->playBackgroundMusic(dir.file("short.wav"), true);
    EXPECT_NE(m->backgroundMusic()->audioSourcePlayer(), nullptr);
    // The path is what proves the replacement; comparing player pointers would not, since a new
    // player could be given the old one's address.
    EXPECT_EQ(m->backgroundMusic()->audioSourceFilePath(), dir.file("short.wav"));
    // A file that cannot be opened leaves the channel without a player, loaded and silent.
    m->playBackgroundMusic(dir.file("missing.mp3"), true);
    EXPECT_EQ(m->backgroundMusic()->audioSourcePlayer(), nullptr);
    EXPECT_EQ(m->backgroundMusic()->state(), LongSourceLoaded);
    EXPECT_FALSE(m->isBackgroundMusicPlaying());
    // With no player on the channel, these three calls must pass without effect.
    m->pauseBackgroundMusic();
    m->resumeBackgroundMusic();
    m->rewindBackgroundMusic();
    EXPECT_FALSE(m->isBackgroundMusicPlaying());
}

// Uses different levels for music (0.7, then 0.4) and master gain (0.9), so restoring one in place
// of the other would be noticed.
TEST_F(AudioManagerTest, MuteSilencesMusicAndEffectsAndUnmuteRestoresTheirLevels) {
    CDAudioManager* m = makeManager(ModeExclusiveUnlessOtherAudio);
    m->playBackgroundMusic(music(), true);
    CDLongAudioSource* bg = m->backgroundMusic();
    bg->setVolume(0.7f);
    m->soundEngine()->setMasterGain(0.9f);
    m->setMute(true);
    EXPECT_TRUE(m->soundEngine()->mute());
    EXPECT_TRUE(m->audioSourceForChannel(1)->mute());
    EXPECT_FLOAT_EQ(bg->audioSourcePlayer()->volume(), 0.0f);
    // The source keeps the wanted volume while its player is held at 0, which is how unmuting
    // knows the level to go back to.
    EXPECT_FLOAT_EQ(bg->volume(), 0.7f);
    // A volume set while muted is stored but not heard; unmuting then applies 0.4, the latest
    // value, and not the 0.7 in force when mute began.
    bg->setVolume(0.4f);
    EXPECT_FLOAT_EQ(bg->audioSourcePlayer()->volume(), 0.0f);
    // Muted: neither play nor resume starts the music.
    m->stopBackgroundMusic();
    m->playBackgroundMusic(music(), true);
    EXPECT_FALSE(m->isBackgroundMusicPlaying());
    m->setMute(false);
    EXPECT_FLOAT_EQ(bg->audioSourcePlayer()->volume(), 0.4f);
    EXPECT_FLOAT_EQ(m->soundEngine()->masterGain(), 0.9f);
    ALfloat listener = 0;
    // Asks OpenAL itself, since masterGain() could return a remembered value that never reached
    // the listener.
    alGetListenerf(AL_GAIN, &listener);
    EXPECT_FLOAT_EQ(listener, 0.9f);
}

TEST_F(AudioManagerTest, DisablingStopsEverythingAndKeepsMusicFromPlaying) {
    CDAudioManager* m = makeManager(ModeExclusiveUnlessOtherAudio);
    ASSERT_TRUE(m->soundEngine()->loadBuffer(0, dir.file("fx.wav")));
    // Looped, because fx.wav lasts only one second: the source must not be able to end by itself
    // and pass for one stopped by setEnabled.
    const ALuint fx = m->soundEngine()->playSound(0, 0, 1, 0, 1, true);
    m->playBackgroundMusic(music(), true);
    ASSERT_TRUE(m->isBackgroundMusicPlaying());
    m->setEnabled(false);
    EXPECT_FALSE(m->isBackgroundMusicPlaying());
    // Disabling stops the music instead of pausing it, so there is nothing for a later resume to
    // continue.
    EXPECT_FALSE(m->backgroundMusic()->paused());
    ALint state = 0;
    alGetSourcei(fx, AL_SOURCE_STATE, &state);
    EXPECT_NE(state, AL_PLAYING);
    EXPECT_EQ(m->soundEngine()->playSound(0, 0, 1, 0, 1, false), kCDRefused);
    // While disabled, a play request still loads the new file into the channel but starts nothing;
    // after enabling, the test asks for playback again.
    m->playBackgroundMusic(dir.file("short.wav"), true);
    EXPECT_EQ(m->backgroundMusic()->audioSourceFilePath(), dir.file("short.wav"));
    EXPECT_FALSE(m->isBackgroundMusicPlaying());
    m->setEnabled(true);
    m->playBackgroundMusic(dir.file("short.wav"), true);
    EXPECT_TRUE(m->isBackgroundMusicPlaying());
}

// Channels 0 and 1 exist, with the music on 0; the out-of-range channels 2 and 5 give null, for a
// lookup and for a load alike.
TEST_F(AudioManagerTest, SecondChannelPlaysBesideTheMusic) {
    CDAudioManager* m = makeManager(ModeExclusiveUnlessOtherAudio);
    EXPECT_EQ(m->audioSourceForChannel(2), nullptr);
    EXPECT_EQ(m->audioSourceForChannel(0), m->backgroundMusic());
    EXPECT_TRUE(m->audioSourceForChannel(0)->backgroundMusic());
    EXPECT_FALSE(m->audioSourceForChannel(1)->backgroundMusic());
    m->playBackgroundMusic(music(), true);
    CDLongAudioSource* second = m->audioSourceLoad(dir.file("short.wav"), 1);
    ASSERT_EQ(second, m->audioSourceForChannel(1));
    // Endless looping keeps the 0.05-second file from finishing before the isPlaying check.
    second->setNumberOfLoops(-1);
    second->play();
    EXPECT_TRUE(second->isPlaying());
    EXPECT_TRUE(m->isBackgroundMusicPlaying());
    EXPECT_EQ(m->audioSourceLoad("x", 5), nullptr);
}

// Ids come from the lowest unused number, with released ones taken first. Here a, b and c get 0, 1
// and 2; releasing b frees 1, which d takes, so b gets 3 when loaded again.
TEST_F(AudioManagerTest, BufferManagerHandsOutAndReusesIds) {
    CDAudioManager* m = makeManager(ModeExclusiveUnlessOtherAudio);
    CDBufferManager* buffers = new CDBufferManager();
    buffers->initWithEngine(m->soundEngine());
    for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav"}) {
        ASSERT_TRUE(audiotest::writeWav16(dir.file(name), 1, 8000, 100));
    }
    EXPECT_EQ(buffers->bufferForFile(dir.file("a.wav"), true), 0);
    EXPECT_EQ(buffers->bufferForFile(dir.file("b.wav"), true), 1);
    EXPECT_EQ(buffers->bufferForFile(dir.file("c.wav"), true), 2);
    EXPECT_EQ(buffers->bufferForFile(dir.file("b.wav"), true), 1);
    // With false the call only looks up: a file not yet loaded gives -1 and stays unloaded.
    EXPECT_EQ(buffers->bufferForFile(dir.file("d.wav"), false), -1);
    // A file that fails to load takes no id.
    EXPECT_EQ(buffers->bufferForFile(dir.file("missing.wav"), true), -1);
    buffers->releaseBufferForFile(dir.file("b.wav"));
    EXPECT_EQ(m->soundEngine()->bufferState(1), CD_BS_EMPTY);
    EXPECT_EQ(buffers->bufferForFile(dir.file("b.wav"), false), -1);
    EXPECT_EQ(buffers->bufferForFile(dir.file("d.wav"), true), 1);
    // Getting 3 also shows that the failed load of missing.wav used up no id.
    EXPECT_EQ(buffers->bufferForFile(dir.file("b.wav"), true), 3);
    buffers->releaseBufferForFile(dir.file("never-loaded.wav"));
    // The four are a, d, c and b at ids 0 to 3; releasing a file that was never loaded has not
    // changed the count.
    EXPECT_EQ(buffers->loadedBufferCount(), 4u);
    buffers->release();
}

// Ten rounds give the unpaused polling repeated chances to hit the short moment between the end of
// the sound and the delivery of its completion.
TEST_F(AudioManagerTest, MusicCompletionReachesTheListener) {
    CDAudioManager* m = makeManager(ModeExclusiveUnlessOtherAudio);
    CompletionListener listener;
    m->setBackgroundMusicCompletionListener(&listener, callfunc_selector(CompletionListener::finished));
    // Asked without a pause, so that the question also falls while the player is finishing: a
    // caller told "not playing" finds the completion already delivered.
    for (int round = 1; round <= 10; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        m->playBackgroundMusic(dir.file("short.wav"), false);
        // Bounds the polling, so a completion that never comes fails the test after five seconds
        // instead of hanging it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        bool playing = true;
        while ((playing = m->isBackgroundMusicPlaying()) && std::chrono::steady_clock::now() < deadline) {
        }
        ASSERT_FALSE(playing);
        EXPECT_EQ(listener.calls, round);
        // An update after the delivery must not report the same completion twice, so the count
        // stays at the round number.
        m->update(0.016f);
        EXPECT_EQ(listener.calls, round);
    }
}

TEST_F(AudioManagerTest, MusicStartedAgainByItsListenerIsReportedPlaying) {
    struct Again : CCObject {
        CDAudioManager* manager = nullptr;
        std::string file;
        int calls = 0;
        void finished() {
            // Only the first completion restarts the music; restarting on each one would never let
            // the loop below see it stop.
            if (++calls == 1) {
                manager->playBackgroundMusic(file, false);
            }
        }
    } again;
    CDAudioManager* m = makeManager(ModeExclusiveUnlessOtherAudio);
    again.manager = m;
    again.file = dir.file("short.wav");
    m->setBackgroundMusicCompletionListener(&again, callfunc_selector(Again::finished));
    m->playBackgroundMusic(again.file, false);
    // The first "not playing" comes only once the second playback is over.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool playing = true;
    while ((playing = m->isBackgroundMusicPlaying()) && std::chrono::steady_clock::now() < deadline) {
    }
    ASSERT_FALSE(playing);
    // A "not playing" reported between the first completion and the restart would end the loop
    // with a count of 1.
    EXPECT_EQ(again.calls, 2);
}

TEST_F(AudioManagerTest, BackgroundInterruptsAndForegroundRestoresContextAndMusic) {
    CDAudioManager* m = CDAudioManager::sharedManager();
    CDAudioSession* session = CDAudioSession::sharedSession();
    // The session passes interruptions to its delegate, so the calls below reach this manager only
    // if it holds that place.
    ASSERT_EQ(session->delegate(), m);
    m->playBackgroundMusic(music(), true);
    ASSERT_TRUE(m->isBackgroundMusicPlaying());
    ALCcontext* context = m->soundEngine()->openALContext();
    ASSERT_EQ(alcGetCurrentContext(), context);

    session->applicationDidEnterBackground();
    EXPECT_TRUE(m->isInterrupted());
    EXPECT_FALSE(m->isAudioSessionActive());
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    EXPECT_TRUE(CDAudioDevice::isOutputPaused());
    EXPECT_FALSE(m->isBackgroundMusicPlaying());
    // Still interrupted: a second begin changes nothing.
    session->beginInterruption();

    // The system refuses the first activation; the manager retries.
    session->refuseActivations(1);
    session->applicationWillEnterForeground();
    EXPECT_FALSE(m->isInterrupted());
    EXPECT_TRUE(m->isAudioSessionActive());
    EXPECT_EQ(alcGetCurrentContext(), context);
    EXPECT_FALSE(CDAudioDevice::isOutputPaused());
    EXPECT_TRUE(m->isBackgroundMusicPlaying());
}

// The counterpart of the test above: coming back to the foreground restarts music that was
// playing, but leaves a pause made by the user in force until resume.
TEST_F(AudioManagerTest, PausedMusicStaysPausedAcrossAnInterruption) {
    CDAudioManager* m = CDAudioManager::sharedManager();
    m->playBackgroundMusic(music(), true);
    m->pauseBackgroundMusic();
    CDAudioSession::sharedSession()->applicationDidEnterBackground();
    CDAudioSession::sharedSession()->applicationWillEnterForeground();
    EXPECT_FALSE(m->isBackgroundMusicPlaying());
    m->resumeBackgroundMusic();
    EXPECT_TRUE(m->isBackgroundMusicPlaying());
}

TEST_F(AudioManagerTest, FailedPlayWithoutContextResumesAnInterruptedManager) {
    CDAudioManager* m = CDAudioManager::sharedManager();
    ASSERT_TRUE(m->soundEngine()->loadBuffer(0, dir.file("fx.wav")));
    // Interrupts the manager directly, without the session, so no end of interruption will arrive
    // to bring the context back.
    m->audioSessionInterrupted();
    ASSERT_EQ(alcGetCurrentContext(), nullptr);
    // This play still fails for lack of a context, but the failure makes the manager resume, so
    // the same call succeeds a few lines below.
    EXPECT_EQ(m->soundEngine()->playSound(0, 0, 1, 0, 1, false), kCDNoSourceFound);
    EXPECT_FALSE(m->isInterrupted());
    EXPECT_EQ(alcGetCurrentContext(), m->soundEngine()->openALContext());
    EXPECT_NE(m->soundEngine()->playSound(0, 0, 1, 0, 1, false), kCDNoSourceFound);
}

TEST_F(AudioManagerTest, ResignBehaviourStopsAndResumesChannels) {
    CDAudioManager* m = makeManager(ModeExclusiveUnlessOtherAudio);
    CDNotificationCenter* center = CDNotificationCenter::defaultCenter();
    // Without auto-handling the notifications are not observed.
    m->playBackgroundMusic(music(), true);
    center->postNotification(kCDN_ApplicationWillResignActive);
    EXPECT_TRUE(m->isBackgroundMusicPlaying());

    m->setResignBehavior(ResignStopAndResume, true);
    center->postNotification(kCDN_ApplicationWillResignActive);
    EXPECT_FALSE(m->isBackgroundMusicPlaying());
    EXPECT_TRUE(m->backgroundMusic()->systemPaused());
    // Channel 1 was not playing, so it is not marked; the mark limits the later resume to channels
    // that resigning stopped.
    EXPECT_FALSE(m->audioSourceForChannel(1)->systemPaused());
    EXPECT_EQ(CDAudioSession::sharedSession()->category(), CDAudioSessionCategoryAmbient);
    center->postNotification(kCDN_ApplicationDidBecomeActive);
    EXPECT_TRUE(m->isBackgroundMusicPlaying());
    EXPECT_FALSE(m->backgroundMusic()->systemPaused());
    EXPECT_EQ(CDAudioSession::sharedSession()->category(), CDAudioSessionCategorySoloAmbient);

    // With ResignStop, becoming active again must leave the music silent.
    m->setResignBehavior(ResignStop, true);
    center->postNotification(kCDN_ApplicationWillResignActive);
    EXPECT_FALSE(m->isBackgroundMusicPlaying());
    center->postNotification(kCDN_ApplicationDidBecomeActive);
    EXPECT_FALSE(m->isBackgroundMusicPlaying());

    // Started again because ResignStop left it stopped; otherwise the check after the terminate
    // notification would pass without testing anything.
    m->playBackgroundMusic(music(), true);
    center->postNotification(kCDN_ApplicationWillTerminate);
    EXPECT_FALSE(m->isBackgroundMusicPlaying());
}

TEST_F(AudioManagerTest, SharedManagerIsCreatedOnceAndAnnounced) {
    std::atomic<int> announced(0);
    int observer = 0;
    CDNotificationCenter::defaultCenter()->addObserver(
        &observer, kCDN_AudioManagerInitialised, [&announced](const std::string&, void*) { ++announced; });
    // Comes before the first sharedManager call, since the configured mode is the one the shared
    // manager is created with.
    CDAudioManager::configure(ModeMediaPlayback);
    CDAudioManager* m = CDAudioManager::sharedManager();
    EXPECT_EQ(CDAudioManager::sharedManager(), m);
    EXPECT_EQ(CDAudioManager::existingManager(), m);
    EXPECT_EQ(m->mode(), ModeMediaPlayback);
    EXPECT_EQ(CDAudioManager::sharedManagerState(), CDAudioManagerStateInitialised);
    CDAudioManager::end();
    EXPECT_EQ(CDAudioManager::existingManager(), nullptr);
    // The state still says initialised after end(), although no manager exists: it tells that one
    // was made, and existingManager tells whether one is there now.
    EXPECT_EQ(CDAudioManager::sharedManagerState(), CDAudioManagerStateInitialised);
    CDAudioManager::sharedManager();
    // The observer captures a local counter by reference, so it must be removed before this test
    // returns.
    CDNotificationCenter::defaultCenter()->removeObserver(&observer);
    // One announcement for each creation: the first call and the one after end(). The repeated
    // call in between adds none.
    EXPECT_EQ(announced.load(), 2);
    // The setting is process-wide, and later tests that use sharedManager expect music to play in
    // this mode.
    CDAudioManager::configure(ModeExclusiveUnlessOtherAudio);
}

TEST_F(AudioManagerTest, AsynchronousInitialisationCreatesOneManager) {
    // The state does not go back to uninitialised after end(), so an earlier test that used the
    // shared manager in this process rules this one out.
    if (CDAudioManager::sharedManagerState() != CDAudioManagerStateUninitialised) {
        GTEST_SKIP() << "needs a process in which no audio manager was made yet";
    }
    std::atomic<int> announced(0);
    int observer = 0;
    CDNotificationCenter::defaultCenter()->addObserver(
        &observer, kCDN_AudioManagerInitialised, [&announced](const std::string&, void*) { ++announced; });
    // The first request decides: the manager ends up in ModeExclusive, and the second call neither
    // changes the mode nor creates another manager.
    CDAudioManager::initAsynchronously(ModeExclusive);
    CDAudioManager::initAsynchronously(ModeSharedEffects);
    // Asked for while the queued initialisation may still be running, yet it must return the same
    // manager that is found once the queue is empty.
    CDAudioManager* fromMain = CDAudioManager::sharedManager();
    // Waits before the observer goes, so that an announcement from a second, late creation would
    // still be counted.
    CDOperationQueue::waitUntilAllOperationsAreFinished();
    CDNotificationCenter::defaultCenter()->removeObserver(&observer);
    EXPECT_EQ(CDAudioManager::sharedManager(), fromMain);
    EXPECT_EQ(fromMain->mode(), ModeExclusive);
    EXPECT_EQ(announced.load(), 1);
    EXPECT_EQ(CDAudioManager::sharedManagerState(), CDAudioManagerStateInitialised);
    CDAudioManager::configure(ModeExclusiveUnlessOtherAudio);
}
