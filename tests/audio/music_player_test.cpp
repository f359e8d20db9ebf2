/*
 * Plays sound files written to a temporary directory through CDAudioPlayer and checks position,
 * looping, volume and delegate events. Apart from the refusal test, which makes its own players,
 * tests open them through the fixture, which holds the reference until TearDown. Playback advances
 * while the test thread runs, so tests poll framesPlayed or isPlaying instead of expecting a value
 * at once. Finish events wait for dispatchPendingEvents, whereas interruption callbacks have
 * arrived by the time the static call returns.
 */
#include <gtest/gtest.h>

#include "support/audio_test_support.h"
#include "audio/platform/CDAudioPlayer.h"

using namespace engine::audio;
using audiotest::pollUntil;

namespace {

// Counts callbacks so a test can tell one delivery from none or two. The counters are plain ints,
// which relies on callbacks arriving on the thread that reads them.
struct RecordingDelegate : CDAudioPlayerDelegate {
    int finished = 0;
    int began = 0;
    int ended = 0;
    void audioPlayerDidFinishPlaying(CDAudioPlayer*, bool successfully) override {
        EXPECT_TRUE(successfully);
        ++finished;
    }
    void audioPlayerBeginInterruption(CDAudioPlayer*) override { ++began; }
    void audioPlayerEndInterruption(CDAudioPlayer*) override { ++ended; }
};

class MusicPlayerTest : public ::testing::Test {
protected:
    // Returns a borrowed pointer: players_ keeps the creation reference, so a test must not
    // release it. A failed open marks the test failed and gives null, so callers check before use.
    CDAudioPlayer* open(const std::string& path) {
        CDAudioPlayer* p = new CDAudioPlayer();
        std::string error;
        if (!p->initWithContentsOfFile(path, &error)) {
            ADD_FAILURE() << "cannot open " << path << ": " << error;
            p->release();
            return nullptr;
        }
        players_.push_back(p);
        return p;
    }
    // Runs before the fixture's members are destroyed, so the players are released while dir still
    // exists.
    void TearDown() override {
        for (CDAudioPlayer* p : players_) {
            p->release();
        }
    }
    audiotest::TempDir dir;
    std::vector<CDAudioPlayer*> players_;
};

} // namespace

TEST_F(MusicPlayerTest, RefusesFilesItCannotPlay) {
    // This file is well formed but has six channels, whereas zero.wav has a valid header and no
    // frames. Both must be refused just like bytes that are no sound at all.
    ASSERT_TRUE(audiotest::writeSound(dir.file("six.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 6, 8000, 800));
    std::vector<unsigned char> garbage(2000, 0x42);
    audiotest::writeBytes(dir.file("garbage.ogg"), garbage);
    audiotest::writeBytes(dir.file("empty.wav"), {});
    ASSERT_TRUE(audiotest::writeWav16(dir.file("zero.wav"), 1, 8000, 0));
    for (const char* name : {"missing.ogg", "six.flac", "garbage.ogg", "empty.wav", "zero.wav"}) {
        SCOPED_TRACE(name);
        CDAudioPlayer* p = new CDAudioPlayer();
        std::string error;
        EXPECT_FALSE(p->initWithContentsOfFile(dir.file(name), &error));
        EXPECT_FALSE(error.empty());
        // A refused player is inert.
        EXPECT_FALSE(p->play());
        EXPECT_FALSE(p->isPlaying());
        p->stop();
        p->release();
    }
}

TEST_F(MusicPlayerTest, PlaysPausesResumesAndStopsKeepingThePosition) {
    ASSERT_TRUE(
        audiotest::writeSound(dir.file("music.ogg"), SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100, 44100 * 4));
    CDAudioPlayer* p = open(dir.file("music.ogg"));
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(p->duration(), 4.0, 0.01);
    ASSERT_TRUE(p->prepareToPlay());
    ASSERT_TRUE(p->play());
    EXPECT_TRUE(p->isPlaying());
    // 4410 frames are a tenth of a second at 44100 Hz, enough to show that playback really moves.
    ASSERT_TRUE(pollUntil([&] { return p->framesPlayed() > 4410; }));

    p->pause();
    EXPECT_FALSE(p->isPlaying());
    const long long held = p->framesPlayed();
    const double heldTime = p->currentTime();
    EXPECT_GT(heldTime, 0.0);
    // A player still running would add about 4410 frames in this time, so an unchanged count shows
    // the pause holds.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(p->framesPlayed(), held);

    ASSERT_TRUE(p->play());
    ASSERT_TRUE(pollUntil([&] { return p->framesPlayed() > held + 4410; }));

    // Stop keeps the position: a later play goes on from there.
    p->stop();
    EXPECT_FALSE(p->isPlaying());
    const double stoppedAt = p->currentTime();
    EXPECT_GT(stoppedAt, heldTime);
    ASSERT_TRUE(p->play());
    EXPECT_GE(p->currentTime(), stoppedAt);

    // Rewinding while playing goes on playing from the start.
    p->setCurrentTime(0.0);
    EXPECT_TRUE(p->isPlaying());
    // Two waits of more than 4410 frames put stoppedAt near 0.2 s or later, so a position read
    // straight after the rewind lies well below it.
    EXPECT_LT(p->currentTime(), stoppedAt);
    p->stop();
}

TEST_F(MusicPlayerTest, LoopsForEverOrTheGivenNumberOfTimesThenFinishes) {
    const int frames = 2205; // 50 ms
    ASSERT_TRUE(audiotest::writeWav16(dir.file("short.wav"), 1, 44100, frames));
    RecordingDelegate forever, counted;

    CDAudioPlayer* a = open(dir.file("short.wav"));
    ASSERT_NE(a, nullptr);
    a->setDelegate(&forever);
    a->setNumberOfLoops(-1);
    ASSERT_TRUE(a->play());
    // framesPlayed adds up across loops instead of wrapping: 5 * 2205 = 11025 frames lie far
    // beyond one pass of the file.
    ASSERT_TRUE(pollUntil([&] { return a->framesPlayed() > 5 * frames; }));
    EXPECT_TRUE(a->isPlaying());
    a->stop();

    CDAudioPlayer* b = open(dir.file("short.wav"));
    ASSERT_NE(b, nullptr);
    b->setDelegate(&counted);
    // The count is of repeats after the first pass, so 2 gives three passes, 3 * 2205 = 6615
    // frames.
    b->setNumberOfLoops(2);
    ASSERT_TRUE(b->play());
    ASSERT_TRUE(pollUntil([&] { return !b->isPlaying(); }));
    EXPECT_EQ(b->framesPlayed(), 3 * frames);
    // Back at the start, ready to play again.
    EXPECT_DOUBLE_EQ(b->currentTime(), 0.0);

    // The finish event reaches the delegate on the thread that dispatches, once.
    EXPECT_EQ(counted.finished, 0);
    CDAudioPlayer::dispatchPendingEvents();
    // The second call must find nothing left, which shows that the first one took the event off
    // the queue.
    CDAudioPlayer::dispatchPendingEvents();
    EXPECT_EQ(counted.finished, 1);
    // Player a was stopped rather than played to its end, and a stop raises no finish event.
    EXPECT_EQ(forever.finished, 0);

    // Playing again after the end works.
    ASSERT_TRUE(b->play());
    ASSERT_TRUE(pollUntil([&] { return !b->isPlaying(); }));
    CDAudioPlayer::dispatchPendingEvents();
    EXPECT_EQ(counted.finished, 2);
}

TEST_F(MusicPlayerTest, InterruptionPausesOnlyPlayingPlayersAndTellsThem) {
    ASSERT_TRUE(audiotest::writeWav16(dir.file("m.wav"), 2, 22050, 22050 * 3));
    RecordingDelegate da, db;
    CDAudioPlayer* a = open(dir.file("m.wav"));
    CDAudioPlayer* b = open(dir.file("m.wav"));
    ASSERT_TRUE(a && b);
    a->setDelegate(&da);
    b->setDelegate(&db);
    ASSERT_TRUE(a->play());
    CDAudioPlayer::interruptPlayers();
    EXPECT_FALSE(a->isPlaying());
    EXPECT_EQ(da.began, 1);
    EXPECT_EQ(db.began, 0);
    CDAudioPlayer::endPlayerInterruptions();
    EXPECT_EQ(da.ended, 1);
    EXPECT_EQ(db.ended, 0);
    // The player itself stays paused; resuming is the delegate's choice.
    EXPECT_FALSE(a->isPlaying());
}

TEST_F(MusicPlayerTest, VolumeAndLoopSettingsAreKept) {
    ASSERT_TRUE(audiotest::writeWav16(dir.file("v.wav"), 1, 8000, 800));
    CDAudioPlayer* p = open(dir.file("v.wav"));
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->volume(), 1.0f);
    p->setVolume(0.25f);
    EXPECT_FLOAT_EQ(p->volume(), 0.25f);
    // Out-of-range settings are clamped, not refused: a negative volume becomes 0 and any loop
    // count below -1 becomes -1, loop for ever.
    p->setVolume(-3.0f);
    EXPECT_FLOAT_EQ(p->volume(), 0.0f);
    p->setNumberOfLoops(-7);
    EXPECT_EQ(p->numberOfLoops(), -1);
    p->setNumberOfLoops(3);
    EXPECT_EQ(p->numberOfLoops(), 3);
    EXPECT_EQ(p->path(), dir.file("v.wav"));
}

TEST_F(MusicPlayerTest, LoopCountSetAfterPreparingStillLoops) {
    const int frames = 2205;
    ASSERT_TRUE(audiotest::writeWav16(dir.file("short.wav"), 1, 44100, frames));
    CDAudioPlayer* p = open(dir.file("short.wav"));
    ASSERT_NE(p, nullptr);
    // Preparing decodes the whole short file under the default count (play once).
    ASSERT_TRUE(p->prepareToPlay());
    p->setNumberOfLoops(-1);
    ASSERT_TRUE(p->play());
    // Under the old count playback would end after 2205 frames and never pass 8820, so this wait
    // succeeds only if the new count reaches audio already decoded.
    ASSERT_TRUE(pollUntil([&] { return p->framesPlayed() > 4 * frames; }));
    EXPECT_TRUE(p->isPlaying());
}
