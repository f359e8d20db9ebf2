#ifndef TESTS_SUPPORT_RUNTIME_TEST_SUPPORT_H
#define TESTS_SUPPORT_RUNTIME_TEST_SUPPORT_H

// Shared doubles for the director, scheduler, action and dispatch tests: a script engine that records
// every call, a manual clock, a GL view without a GL context, and a fixture that tears the director down.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "CCDirector.h"
#include "platform/CCClock.h"
#include "platform/CCEGLViewProtocol.h"
#include "script_support/CCScriptSupport.h"

namespace engine_test {

using namespace engine;

// Records each call as text, e.g. "schedule 7 0.5" or "notification name".
class RecordingScriptEngine : public CCScriptEngineProtocol {
public:
    RecordingScriptEngine(std::vector<std::string>* log, ccScriptType kind = kScriptTypeLua,
                          int* deletions = nullptr)
        : m_log(log), m_kind(kind), m_deletions(deletions) {}
    ~RecordingScriptEngine() override {
        if (m_deletions) {
            ++*m_deletions;
        }
    }

    ccScriptType getScriptKind() override { return m_kind; }
    void releaseScriptObject(CCObject*) override { record("releaseObject"); }
    void releaseScriptHandler(int nHandler) override { record("releaseHandler " + std::to_string(nHandler)); }
    int reassignScriptHandler(int) override { return -1; }
    int runScriptString(const char* codes) override { return record(std::string("run ") + codes); }
    int runScriptFile(const char* filename) override { return record(std::string("file ") + filename); }
    int callGlobalFunction(const char* name) override { return record(std::string("call ") + name); }
    int dispatchNodeEvent(CCNode*, int nAction) override { return record("node " + std::to_string(nAction)); }
    int dispatchMenuItemEvent(CCMenuItem*) override { return record("menu"); }
    int dispatchNotificationEvent(CCNotificationCenter*, const char* name) override {
        return record(std::string("notification ") + name);
    }
    int dispatchCallFuncEvent(CCCallFunc*, CCNode*) override { return record("callfunc"); }
    int dispatchScheduleEvent(int nHandler, float fElapse, CCNode*) override {
        char text[64];
        std::snprintf(text, sizeof text, "schedule %d %g", nHandler, fElapse);
        return record(text);
    }
    int dispatchTouchesEvent(CCLayer*, int eventType, CCSet*) override {
        return record("touches " + std::to_string(eventType));
    }
    int dispatchTouchEvent(CCLayer*, int eventType, CCTouch*) override {
        return record("touch " + std::to_string(eventType));
    }
    int dispatchKeypadEvent(CCLayer*, int eventType) override {
        return record("keypad " + std::to_string(eventType));
    }
    int dispatchAccelerometerEvent(CCLayer*, CCAcceleration*) override { return record("accelerometer"); }
    int dispatchEvent(int nHandler, const char* name, CCObject*, const char*) override {
        return record("event " + std::to_string(nHandler) + " " + name);
    }
    int dispatchEventWithArgs(int nHandler, CCArray*) override {
        return record("args " + std::to_string(nHandler));
    }
    bool reportAssert(const char*) override { return false; }
    bool parseConfigText(int, const char*) override { return false; }
    void addScriptSearchPath(const char*) override {}
    void addModuleLoader(lua_CFunction) override {}

    // Each call runs this after recording (lets a test act from inside a script call-back).
    std::function<void(const std::string&)> onCall;

private:
    int record(const std::string& text) {
        m_log->push_back(text);
        if (onCall) {
            onCall(text);
        }
        return 0;
    }

    std::vector<std::string>* m_log;
    ccScriptType m_kind;
    int* m_deletions;
};

// A wall clock that only moves when told to.
class ManualClock {
public:
    ManualClock() {
        CCClock::setTimeSource([this] { return m_now; });
    }
    ~ManualClock() { CCClock::setTimeSource(nullptr); }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    void set(long sec, long usec) {
        m_now.tv_sec = sec;
        m_now.tv_usec = usec;
    }
    // Moves by whole microseconds.
    void advance(long usec) {
        long total = m_now.tv_usec + usec;
        m_now.tv_sec += total / 1000000;
        m_now.tv_usec = total % 1000000;
        if (m_now.tv_usec < 0) {
            m_now.tv_usec += 1000000;
            m_now.tv_sec -= 1;
        }
    }

private:
    cc_timeval m_now{1000, 0};
};

// A view with a frame and design size but no GL context: the director draws nothing through it.
class FakeGLView : public CCEGLViewProtocol {
public:
    FakeGLView(float width, float height) { setFrameSize(width, height); }
    void end() override { ++ends; }
    bool isOpenGLReady() override { return false; }
    void swapBuffers() override { ++swaps; }
    void setIMEKeyboardState(bool) override {}

    int swaps = 0;
    int ends = 0;
};

// Starts each test with a manual clock and no script engine; ends it by purging the director (when one
// was made) the way the game does: end, then one main-loop pass.
class RuntimeTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (CCDirector::hasSharedDirector()) {
            CCDirector* director = CCDirector::sharedDirector();
            director->endToLua();
            director->mainLoop();
        }
        CCScriptEngineRegistry::sharedRegistry()->setScriptEngine(nullptr);
    }

    ManualClock clock;
};

} // namespace engine_test

#endif
