#include <gtest/gtest.h>

#include <string>

#include "CCDirector.h"
#include "app/AppController.h"
#include "app/AppDelegate.h"
#include "game/app/game_app_test_support.h"
#include "platform/CCFileUtils.h"
#include "platform/linux/CCDirectorCaller.h"
#include "platform/linux/CCFileUtilsLinux.h"
#include "platform/linux/CCSDLView.h"
#include "services/CLocalSharingService.h"

namespace {

using gametest::GameAppTest;
using namespace engine;

// The sample game as built, with the device keys pressed.
class SampleGameTest : public GameAppTest {
protected:
    void SetUp() override {
        GameAppTest::SetUp();
        view = gametest::gameTestView();
        CCFileUtilsLinux::setResourceDirectory(WM_SAMPLE_RESOURCES);
        CCFileUtils::purgeFileUtils();
    }

    void frames(unsigned long n) {
        CCDirectorCaller* caller = CCDirectorCaller::sharedDirectorCaller();
        caller->setMaxFrames(caller->getFramesRun() + n);
        caller->runLoop();
    }

    void pressKey(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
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
        pressKey(SDLK_F1);     // menu: share
        pressKey(SDLK_ESCAPE); // back: log out, and the local account logs straight back in
        frames(6);
    });
    EXPECT_EQ(out.find("LUA ERROR"), std::string::npos) << out;
    EXPECT_NE(out.find("Wildmarch: scene parade"), std::string::npos) << out;
    EXPECT_NE(out.find("Wildmarch: share result 1"), std::string::npos) << out;
    EXPECT_NE(out.find("Wildmarch: signed out"), std::string::npos) << out;
    const size_t out1 = out.find("Wildmarch: signed out");
    EXPECT_NE(out.find("Wildmarch: signed in", out1), std::string::npos) << out;
    EXPECT_EQ(writableLines(CLocalSharingService::kFileName).size(), 1u);
    EXPECT_NE(CCDirector::sharedDirector()->getRunningScene(), nullptr);
}

} // namespace
