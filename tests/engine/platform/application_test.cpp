/*
 * Runs a small application against the real director and frame caller. run calls the launch
 * callback, which registers a counting logic loop with the director. The caller then pumps events
 * and runs one pass at a time until a frame limit, a director end, the pump or an exit request
 * stops it. Application, director and caller are shared singletons, so each test has to undo what
 * it registered. The remaining tests cover the choice of language from locale strings and the
 * environment, and the message box output.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "CCDirector.h"
#include "support/runtime_test_support.h"
#include "platform/CCApplication.h"
#include "platform/CCCommon.h"
#include "platform/CCDevice.h"
#include "platform/linux/CCDirectorCaller.h"

using namespace engine;

namespace {

// Counts passes from 1, since the counter goes up before the comparisons. The default of -1
// therefore never matches, and a test opts in by setting endOnPass or exitOnPass.
class CountingLoop : public ILogicLoop {
public:
    void runLogicLoop() override {
        ++passes;
        if (passes == endOnPass) {
            CCDirector::sharedDirector()->endToLua();
        }
        if (passes == exitOnPass) {
            // Two requests with different statuses, so that the value returned by run tells which
            // one was kept.
            CCApplication::sharedApplication()->requestExit(3);
            CCApplication::sharedApplication()->requestExit(4); // the first request wins
        }
    }
    int passes = 0;
    int endOnPass = -1;
    int exitOnPass = -1;
};

class TestApp : public CCApplication {
public:
    bool applicationDidFinishLaunching() override {
        ++launches;
        if (launchSucceeds) {
            // The director is given the address of a member of this object. Where the director
            // outlives the app, the test must call removeLogicLoop before the app goes out of
            // scope.
            CCDirector::sharedDirector()->addLogicLoop(&loop);
            CCDirector::sharedDirector()->startAnimation();
        }
        return launchSucceeds;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

    bool launchSucceeds = true;
    int launches = 0;
    CountingLoop loop;
};

class ApplicationTest : public engine_test::RuntimeTest {
protected:
    void TearDown() override {
        RuntimeTest::TearDown();
        // The caller holds the frame limit and the event pump, whose lambdas capture locals of the
        // finished test, so it must not reach the next test.
        CCDirectorCaller::destroy();
    }
};

TEST_F(ApplicationTest, RunWithAFailedLaunchStartsNoLoopAndReturnsZero) {
    TestApp app;
    app.launchSucceeds = false;
    EXPECT_EQ(CCApplication::sharedApplication(), &app);
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(app.launches, 1);
    EXPECT_FALSE(CCDirectorCaller::sharedDirectorCaller()->isLinkActive());
    EXPECT_EQ(CCDirectorCaller::sharedDirectorCaller()->getFramesRun(), 0u);
}

TEST_F(ApplicationTest, RunDrivesTheMainLoopUntilTheFrameLimit) {
    TestApp app;
    CCDirectorCaller::sharedDirectorCaller()->setMaxFrames(3);
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(app.loop.passes, 3);
    EXPECT_EQ(CCDirector::sharedDirector()->getTotalFrames(), 3u);
    CCDirector::sharedDirector()->removeLogicLoop(&app.loop);
}

TEST_F(ApplicationTest, RunEndsWhenTheDirectorEnds) {
    TestApp app;
    app.loop.endOnPass = 2;
    int pumped = 0;
    CCDirectorCaller::sharedDirectorCaller()->setEventPump([&pumped] {
        ++pumped;
        return true;
    });
    EXPECT_EQ(app.run(), 0);
    // A logic loop of pass 2 asks to end: the same pass purges, after its loops.
    EXPECT_EQ(app.loop.passes, 2);
    // The pump runs once before each pass, and returning true lets the pass go ahead.
    EXPECT_EQ(pumped, 2);
    EXPECT_FALSE(CCDirector::hasSharedDirector());
}

TEST_F(ApplicationTest, EventPumpCanStopTheLoop) {
    TestApp app;
    // The pump sees 0, 1 and then 2 finished passes. The third call returns false, so no third
    // pass starts.
    CCDirectorCaller::sharedDirectorCaller()->setEventPump([&app] { return app.loop.passes < 2; });
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(app.loop.passes, 2);
    CCDirector::sharedDirector()->removeLogicLoop(&app.loop);
}

// A launch or pump request comes before the first pass, so no frame is run. A request made inside
// pass 2 lets that pass finish, so two are counted.
TEST_F(ApplicationTest, AnExitRequestStopsTheLoopAndRunReturnsItsStatus) {
    enum From { kLaunch, kFrame, kEventPump };
    struct Case {
        const char* name;
        From from;
        unsigned long frames; // passes run
    } cases[] = {
        {"during launch", kLaunch, 0},
        {"from the second frame's logic loops", kFrame, 2},
        {"from the event pump (input handlers)", kEventPump, 0},
    };
    for (const Case& c : cases) {
        struct ExitingApp : TestApp {
            bool applicationDidFinishLaunching() override {
                TestApp::applicationDidFinishLaunching();
                if (from == kLaunch)
                    requestExit(3);
                return true;
            }
            From from = kLaunch;
        } app;
        app.from = c.from;
        if (c.from == kFrame)
            app.loop.exitOnPass = 2;
        CCDirectorCaller* caller = CCDirectorCaller::sharedDirectorCaller();
        // A backstop: if the exit request were ignored, the run would still end, and would fail on
        // the status and frame count instead of hanging.
        caller->setMaxFrames(1000);
        caller->setEventPump([&app, &c] {
            if (c.from == kEventPump) {
                app.requestExit(3);
                app.requestExit(4); // the first request wins
            }
            return true;
        });
        EXPECT_FALSE(app.isExitRequested()) << c.name;
        EXPECT_EQ(app.run(), 3) << c.name;
        EXPECT_TRUE(app.isExitRequested()) << c.name;
        EXPECT_EQ(caller->getFramesRun(), c.frames) << c.name;
        // The shutdown is the caller's, as after the frame limit.
        EXPECT_TRUE(CCDirector::hasSharedDirector()) << c.name;
        CCDirector::sharedDirector()->removeLogicLoop(&app.loop);
        // Drops the pump, which refers to this round's app, and gives the next case a caller with
        // a fresh frame count.
        CCDirectorCaller::destroy();
    }
}

TEST_F(ApplicationTest, AnimationIntervalReachesTheDisplayLink) {
    TestApp app;
    app.setAnimationInterval(0.25);
    // The interval is counted in frames of a 60 Hz display: 0.25 * 60 = 15. 1/240 s would be a
    // quarter of a frame and is raised to the minimum of 1.
    EXPECT_EQ(CCDirectorCaller::sharedDirectorCaller()->interval(), 15);
    app.setAnimationInterval(1.0 / 240);
    EXPECT_EQ(CCDirectorCaller::sharedDirectorCaller()->interval(), 1);
}

// Death tests run their statement in a child process, so the applications built here never
// register in the test process itself.
TEST(ApplicationDeathTest, ThereIsExactlyOneApplication) {
    EXPECT_DEATH(CCApplication::sharedApplication(), "sm_pSharedApplication");
    EXPECT_DEATH(
        {
            TestApp first;
            TestApp second;
        },
        "! sm_pSharedApplication");
}

TEST(Application, LanguageComesFromTheLocaleCode) {
    struct Case {
        const char* locale;
        ccLanguageType language;
    };
    // Only the code in front of the first separator counts, whether that is an underscore, hyphen,
    // dot, at sign or colon. It has to match completely and in lower case, so "zhx_CN", "z" and
    // "ZH_cn" fall back to English, as do languages without an entry, such as "sv".
    const Case cases[] = {
        {"pt_BR.UTF-8", kLanguagePortuguese},
        {"zh_CN", kLanguageChinese},
        {"sv_SE.UTF-8", kLanguageEnglish},
        {"en_GB", kLanguageEnglish},
        {"fr", kLanguageFrench},
        {"it_IT@euro", kLanguageItalian},
        {"de-DE", kLanguageGerman},
        {"es_ES", kLanguageSpanish},
        {"nl_NL", kLanguageDutch},
        {"ru_RU", kLanguageRussian},
        {"ko_KR", kLanguageKorean},
        {"ja_JP.eucJP", kLanguageJapanese},
        {"hu_HU", kLanguageHungarian},
        {"ar_EG", kLanguageArabic},
        {"C", kLanguageEnglish},
        {"", kLanguageEnglish},
        {"zhx_CN", kLanguageEnglish},
        {"z", kLanguageEnglish},
        {"ZH_cn", kLanguageEnglish},
        {"ar:en", kLanguageArabic},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(CCApplication::languageFromLocale(c.locale), c.language);
    }
    EXPECT_EQ(CCApplication::languageFromLocale(nullptr), kLanguageEnglish);
    std::string huge(100000, 'x');
    EXPECT_EQ(CCApplication::languageFromLocale(huge.c_str()), kLanguageEnglish);
}

TEST(Application, CurrentLanguageIsTheFirstPreferredOne) {
    // Restores one environment variable when the test ends, also after a failed assertion. It
    // remembers whether the variable existed, since unset and empty are different states, and it
    // copies the value because a later setenv may invalidate the pointer from getenv.
    class Guard {
    public:
        explicit Guard(const char* name) : m_name(name) {
            const char* v = std::getenv(name);
            m_had = v != nullptr;
            if (v) {
                m_value = v;
            }
        }
        ~Guard() {
            if (m_had) {
                setenv(m_name, m_value.c_str(), 1);
            } else {
                unsetenv(m_name);
            }
        }

    private:
        const char* m_name;
        bool m_had = false;
        std::string m_value;
    };
    Guard g1("LANGUAGE"), g2("LC_ALL"), g3("LC_MESSAGES"), g4("LANG");
    TestApp app;
    // LANGUAGE is a colon-separated list that outranks LC_ALL, and its first entry decides. Once
    // it is empty it is passed over and LC_ALL takes effect.
    setenv("LANGUAGE", "ja_JP:en", 1);
    setenv("LC_ALL", "ru_RU.UTF-8", 1);
    EXPECT_EQ(app.getCurrentLanguage(), kLanguageJapanese);
    setenv("LANGUAGE", "", 1);
    EXPECT_EQ(app.getCurrentLanguage(), kLanguageRussian);
    unsetenv("LANGUAGE");
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    unsetenv("LANG");
    EXPECT_EQ(app.getCurrentLanguage(), kLanguageEnglish);
    EXPECT_EQ(app.getTargetPlatform(), kTargetIphone);
}

TEST(Application, DeviceAndMessageBoxWithoutAWindow) {
    EXPECT_EQ(CCDevice::getDPI(), 163);
    EXPECT_EQ(CCDevice::getDPI(), 163);
    testing::internal::CaptureStdout();
    CCMessageBox("Could not load %s", "Update");
    CCMessageBox(nullptr, nullptr);
    // The title is printed before the message, the "%s" stays as it is because the message is not
    // used as a format, and null strings print as empty.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Engine: Update: Could not load %s\nEngine: : \n");
}

} // namespace
