/*
 * Drives the client through minimise, hide, background and foreground events and checks that
 * drawing and music stop and start with them. The fixture writes a short tune and two scripts; the
 * first test launches, runs three frames, then alternates pushed SDL events with batches of
 * frames, since a queued event takes effect only when the loop's event pump hands it to the
 * controller. The controller holds the background state, the delegate subclass counts the
 * callbacks, and the director's frame total shows whether drawing went on. The second test calls
 * the controller's handler directly, with no application launched.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "CCDirector.h"
#include "app/AppController.h"
#include "app/AppDelegate.h"
#include "support/game_app_test_support.h"
#include "audio/SimpleAudioEngine.h"
#include "platform/linux/CCDirectorCaller.h"
#include "platform/linux/CCSDLView.h"

namespace {

using gametest::GameAppTest;
using namespace engine;

// A mono 16-bit PCM WAV file of a quiet tone, seconds long.
std::string wavFile(double seconds) {
    // At this rate 2.0 seconds gives 44100 samples; the cast cuts off a fraction of a sample.
    const uint32_t rate = 22050;
    const uint32_t samples = static_cast<uint32_t>(seconds * rate);
    std::string data;
    for (uint32_t i = 0; i < samples; ++i) {
        // A square wave: the sign changes after every 50 samples, so a full period is 100 samples,
        // or 220.5 Hz.
        const int16_t v = static_cast<int16_t>(((i / 50) % 2) ? 2000 : -2000);
        // WAV samples are little-endian, so the low byte goes first whatever the host's byte
        // order.
        data.push_back(static_cast<char>(v & 0xff));
        data.push_back(static_cast<char>((v >> 8) & 0xff));
    }
    auto u32 = [](uint32_t v) {
        return std::string{static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff),
                           static_cast<char>((v >> 16) & 0xff), static_cast<char>((v >> 24) & 0xff)};
    };
    auto u16 = [](uint16_t v) { return std::string{static_cast<char>(v & 0xff), static_cast<char>(v >> 8)}; };
    // The RIFF size leaves out its own first eight bytes: it is the remaining 36 header bytes plus
    // the data. Two seconds make 88200 data bytes, so the field holds 88236. The byte rate is rate
    // * 2 because one mono frame takes two bytes.
    return "RIFF" + u32(36 + static_cast<uint32_t>(data.size())) + "WAVEfmt " + u32(16) + u16(1) + u16(1) +
           u32(rate) + u32(rate * 2) + u16(2) + u16(16) + "data" + u32(static_cast<uint32_t>(data.size())) +
           data;
}

// Each override counts and then calls the base, so the application's own pause and resume still
// run while the test can tell one callback from two.
class CountingAppDelegate : public AppDelegate {
public:
    void applicationDidEnterBackground() override {
        ++backgrounds;
        AppDelegate::applicationDidEnterBackground();
    }
    void applicationWillEnterForeground() override {
        ++foregrounds;
        AppDelegate::applicationWillEnterForeground();
    }
    int backgrounds = 0;
    int foregrounds = 0;
};

class AppLifecycleTest : public GameAppTest {
protected:
    void SetUp() override {
        GameAppTest::SetUp();
        view = gametest::gameTestView();
        // The start script asks for this tune to loop; without that, two seconds of sound could
        // run out during the frames below and look like a pause.
        writeResource("music.wav", wavFile(2.0));
        writeScrambledResource("Keypad.lua", "function __G__TRACKBACK__(m) errors = tostring(m) end");
        writeScrambledResource("Wildmarch.lua", R"(
            local scene = CCScene:create()
            scene:addChild(CCLayerColor:create(ccc4(200, 40, 40, 255)))
            CCDirector:sharedDirector():runWithScene(scene)
            SimpleAudioEngine:sharedEngine():playBackgroundMusic("music.wav", true)
        )");
    }

    // The loop's limit is a running total, not a count from now, so n is added to the frames
    // already run: after 3 frames, frames(4) sets the limit to 7.
    void frames(unsigned long n) {
        CCDirectorCaller* caller = CCDirectorCaller::sharedDirectorCaller();
        caller->setMaxFrames(caller->getFramesRun() + n);
        caller->runLoop();
    }

    // SDL_PushEvent copies the event into the queue, so the local may go out of scope. Nothing
    // reacts until frames() lets the pump run.
    void pushEvent(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
    }

    // Window events share one SDL type and differ in window.event; the id ties the event to the
    // view that the pump is given.
    void pushWindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.windowID = SDL_GetWindowID(view->getWindow());
        SDL_PushEvent(&e);
    }

    CCSDLView* view = nullptr;
    AppController controller;
};

TEST_F(AppLifecycleTest, MinimiseAndRestorePauseAndResumeDrawingAndMusic) {
    struct Case {
        const char* name;
        bool window; // the two window events below, or the system's background and foreground events
        Uint8 away;
        Uint8 back;
    } cases[] = {
        {"minimised and restored", true, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
        {"hidden and shown", true, SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN},
        {"system background and foreground", false, 0, 0},
    };
    CountingAppDelegate app;
    AppController::launch(writable);
    CCDirectorCaller* caller = CCDirectorCaller::sharedDirectorCaller();
    caller->setMaxFrames(3);
    // The pump has to be in place before run(), and it stays set for the later calls of frames().
    caller->setEventPump([this] { return controller.pumpEvents(view); });
    captureStdout([&] { app.run(); });
    L = nullptr;
    CCDirector* director = CCDirector::sharedDirector();
    SimpleAudioEngine* audio = SimpleAudioEngine::sharedEngine();
    ASSERT_TRUE(audio->isBackgroundMusicPlaying());
    ASSERT_EQ(director->getTotalFrames(), 3u);

    // The number of the current case is also the expected callback total: 1, 2, then 3. A callback
    // for the second, repeated event would put the count one too high.
    int round = 0;
    for (const Case& c : cases) {
        ++round;
        for (int twice = 0; twice < 2; ++twice) { // told twice, goes once
            if (c.window)
                pushWindowEvent(c.away);
            else
                pushEvent(SDL_APP_DIDENTERBACKGROUND);
        }
        // The first four frames let the queued events take effect, and only then is the total
        // read, so a frame drawn on the way into the background is not held against the case. The
        // next four must leave the total as it is.
        frames(4);
        const unsigned drawn = director->getTotalFrames();
        frames(4);
        EXPECT_EQ(director->getTotalFrames(), drawn) << c.name << ": frames drawn in the background";
        EXPECT_FALSE(audio->isBackgroundMusicPlaying()) << c.name;
        EXPECT_TRUE(controller.isInBackground()) << c.name;
        EXPECT_EQ(app.backgrounds, round) << c.name;

        if (c.window)
            pushWindowEvent(c.back);
        else
            pushEvent(SDL_APP_WILLENTERFOREGROUND);
        pushWindowEvent(SDL_WINDOWEVENT_EXPOSED); // not a life-cycle event
        frames(4);
        EXPECT_GT(director->getTotalFrames(), drawn) << c.name << ": drawing did not resume";
        EXPECT_TRUE(audio->isBackgroundMusicPlaying()) << c.name;
        EXPECT_FALSE(controller.isInBackground()) << c.name;
        EXPECT_EQ(app.foregrounds, round) << c.name;
    }
    // Coming back while in the foreground does nothing.
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    // The count stays at the 3 reached by the table's cases, one for each.
    frames(1);
    EXPECT_EQ(app.foregrounds, 3);

    // Inactive and active again: drawing slows to 4 frames a second and comes back; the music plays on.
    pushEvent(SDL_APP_WILLENTERBACKGROUND);
    // This pause is separate from going to the background: the delegate's background count is
    // still 3 at the end of the test.
    frames(1);
    EXPECT_TRUE(director->isPaused());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 0.25);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    pushEvent(SDL_APP_DIDENTERFOREGROUND);
    frames(1);
    EXPECT_FALSE(director->isPaused());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    EXPECT_EQ(app.backgrounds, 3);
}

TEST_F(AppLifecycleTest, EventsWithoutADirectorAreIgnored) {
    AppController lone;
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    EXPECT_FALSE(lone.handleLifecycleEvent(e)); // no application
    EXPECT_FALSE(lone.isInBackground());
}

} // namespace
