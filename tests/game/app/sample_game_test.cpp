/*
 * Plays the built sample game end to end by pushing keys and clicks, then judges it by its log and
 * by the scene's children. Each test launches, runs a few frames, waits for the loading scene to
 * give way to the march, and only then sends input, as the loading scene would be the one to
 * receive it otherwise. All of that happens inside the output capture, because the scripts'
 * printed lines are the evidence. Waiting is measured in real time, while input takes effect
 * through the frame loop.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "CCDirector.h"
#include "platform/CCEGLViewProtocol.h"
#include "layers_scenes/CCScene.h"
#include "app/AppController.h"
#include "app/AppDelegate.h"
#include "support/game_app_test_support.h"
#include "platform/CCFileUtils.h"
#include "platform/linux/CCDirectorCaller.h"
#include "platform/linux/CCFileUtilsLinux.h"
#include "platform/linux/CCSDLView.h"
#include "preload/CCSceneEx.h"
#include "services/CLocalSharingService.h"

namespace {

using gametest::GameAppTest;

// Seconds from a steady clock, which does not jump when the system time is changed. The starting
// point is arbitrary, so only differences mean anything.
double wallClock() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
using namespace engine;

// The sample game as built, with the device keys pressed.
class SampleGameTest : public GameAppTest {
protected:
    void SetUp() override {
        GameAppTest::SetUp();
        view = gametest::gameTestView();
        // Replaces the folder chosen by the base set-up. The shared file utilities are dropped
        // afterwards, so that the next use builds them afresh for the sample's resources.
        CCFileUtilsLinux::setResourceDirectory(WM_SAMPLE_RESOURCES);
        CCFileUtils::purgeFileUtils();
    }

    // Adds to the running total, since the limit counts from the first frame of the loop.
    void frames(unsigned long n) {
        CCDirectorCaller* caller = CCDirectorCaller::sharedDirectorCaller();
        caller->setMaxFrames(caller->getFramesRun() + n);
        caller->runLoop();
    }

    // Frames until the loading scene has handed over to the march (10 s at most).
    void untilTheMarchBegins() {
        const double start = wallClock();
        // The loading scene is told apart by its type. The cast gives null for a scene of another
        // type and also for no scene, and either ends the wait. Running out of time is not
        // reported here; it shows in the checks the caller makes later.
        while (dynamic_cast<CCSceneEx*>(CCDirector::sharedDirector()->getRunningScene()) &&
               wallClock() - start < 10)
            frames(1);
        // The parade replaces the loading scene in the frame after it is set.
        frames(1);
    }

    // Sends only the key press, without a release.
    void pressKey(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
    }

    // Sends press and release at one point, which makes a tap without movement. The coordinates
    // are window pixels counted from the top left, as SDL gives them.
    void click(int x, int y) {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
            e.button.windowID = SDL_GetWindowID(view->getWindow());
            SDL_PushEvent(&e);
        }
    }

    CCSDLView* view = nullptr;
    AppController controller;
};

TEST_F(SampleGameTest, RunsAndAnswersTheDeviceKeys) {
    AppDelegate app;
    const std::string out = captureStdout([&] {
        AppController::launch(writable);
        CCDirectorCaller* caller = CCDirectorCaller::sharedDirectorCaller();
        caller->setMaxFrames(5);
        caller->setEventPump([this] { return controller.pumpEvents(view); });
        app.run();
        untilTheMarchBegins();
        // Both keys are queued before a frame runs and come out in the order pushed, so the share
        // is asked for before the logout.
        pressKey(SDLK_F1);     // menu: share
        pressKey(SDLK_ESCAPE); // back: log out, and the local account logs straight back in
        frames(6);
    });
    EXPECT_EQ(out.find("LUA ERROR"), std::string::npos) << out;
    EXPECT_NE(out.find("Wildmarch: scene parade"), std::string::npos) << out;
    EXPECT_NE(out.find("Wildmarch: share result 1"), std::string::npos) << out;
    EXPECT_NE(out.find("Wildmarch: signed out"), std::string::npos) << out;
    // The search for the sign-in starts at the sign-out. The game may have signed in at start-up
    // too, and that earlier line must not count as the login that follows the logout.
    const size_t out1 = out.find("Wildmarch: signed out");
    EXPECT_NE(out.find("Wildmarch: signed in", out1), std::string::npos) << out;
    EXPECT_EQ(writableLines(CLocalSharingService::kFileName).size(), 1u);
    EXPECT_NE(CCDirector::sharedDirector()->getRunningScene(), nullptr);
}

TEST_F(SampleGameTest, ATapThrowsABannerUpThatGoesAgain) {
    AppDelegate app;
    unsigned int before = 0, during = 0, after = 0;
    const std::string out = captureStdout([&] {
        AppController::launch(writable);
        CCDirectorCaller* caller = CCDirectorCaller::sharedDirectorCaller();
        caller->setMaxFrames(3);
        caller->setEventPump([this] { return controller.pumpEvents(view); });
        app.run();
        untilTheMarchBegins();
        // Taken after the march has begun, so the count belongs to the parade and not to the
        // loading scene. The later counts are compared with it, which keeps the test free of the
        // parade's exact number of children.
        before = CCDirector::sharedDirector()->getRunningScene()->getChildrenCount();
        click(view->getWidth() / 2, view->getHeight() / 2);
        // These frames handle the click and are far shorter than the jump, so the banner should
        // still be in the scene when it is counted.
        frames(2);
        during = CCDirector::sharedDirector()->getRunningScene()->getChildrenCount();
        // The banner's jump lasts 0.8 s.
        const double start = wallClock();
        // Waits by the clock because the number of frames in a second can vary. 1.2 s leaves 0.4 s
        // beyond the jump for the banner to be removed.
        while (wallClock() - start < 1.2)
            frames(5);
        after = CCDirector::sharedDirector()->getRunningScene()->getChildrenCount();
    });
    EXPECT_EQ(out.find("LUA ERROR"), std::string::npos) << out;
    EXPECT_EQ(during, before + 1);
    EXPECT_EQ(after, before);
}

TEST_F(SampleGameTest, TheShareItemOfTheParadeShares) {
    AppDelegate app;
    const std::string out = captureStdout([&] {
        AppController::launch(writable);
        CCDirectorCaller* caller = CCDirectorCaller::sharedDirectorCaller();
        caller->setMaxFrames(3);
        caller->setEventPump([this] { return controller.pumpEvents(view); });
        app.run();
        untilTheMarchBegins();
        // The item stands at (width - 70, 74% of the height) in design points; touches arrive in
        // window pixels, from the top.
        CCDirector* director = CCDirector::sharedDirector();
        const CCSize win = director->getWinSize();
        CCEGLViewProtocol* glView = director->getOpenGLView();
        const CCRect viewport = glView->getViewPortRect();
        // Design points are scaled and moved by the viewport's origin, and y is turned over
        // because design points count from the bottom. In a 640 by 960 design the item is at x 570
        // and 710.4 up, so 249.6 from the top; with a scale of 1 and no offset the click lands on
        // (570, 249).
        const float x = (win.width - 70) * glView->getScaleX() + viewport.origin.x;
        const float y = (win.height - win.height * 0.74f) * glView->getScaleY() + viewport.origin.y;
        click(static_cast<int>(x), static_cast<int>(y));
        frames(4);
    });
    EXPECT_EQ(out.find("LUA ERROR"), std::string::npos) << out;
    EXPECT_NE(out.find("Wildmarch: menu key, sharing"), std::string::npos) << out;
    EXPECT_NE(out.find("Wildmarch: share result 1"), std::string::npos) << out;
}

} // namespace
