#ifndef TESTS_SUPPORT_SCENE_TEST_SUPPORT_H
#define TESTS_SUPPORT_SCENE_TEST_SUPPORT_H

// Doubles for the scene-graph tests: nodes that log their drawing and life cycle, a script engine that
// logs node events by the node's name, and a fixture with a director over a GL view without a context.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CCDirector.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCAutoreleasePool.h"
#include "support/runtime_test_support.h"
#include "script_support/CCScriptSupport.h"

namespace scene_test {

using namespace engine;
using Log = std::vector<std::string>;

class Named {
public:
    explicit Named(std::string name) : m_name(std::move(name)) {}
    virtual ~Named() = default;
    const std::string& name() const { return m_name; }

protected:
    std::string m_name;
};

// Logs "<name> draw" from draw and "<name> <event>" from every life-cycle step.
template <typename Base> class Logging : public Base, public Named {
public:
    Logging(std::string name, Log* log) : Named(std::move(name)), m_log(log) {}

    void draw() override {
        m_log->push_back(m_name + " draw");
        Base::draw();
    }
    void onEnter() override {
        m_log->push_back(m_name + " onEnter");
        Base::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        m_log->push_back(m_name + " onEnterTransitionDidFinish");
        Base::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        m_log->push_back(m_name + " onExitTransitionDidStart");
        Base::onExitTransitionDidStart();
    }
    void onExit() override {
        m_log->push_back(m_name + " onExit");
        Base::onExit();
    }
    void cleanup() override {
        m_log->push_back(m_name + " cleanup");
        Base::cleanup();
    }

private:
    Log* m_log;
};

using LoggingNode = Logging<CCNode>;

// The node event names the Lua engine hands to scripts.
inline const char* nodeEventName(int code) {
    static const char* const names[] = {"enter", "exit", "enterTransitionFinish", "exitTransitionStart",
                                        "cleanup"};
    return code >= 0 && code < 5 ? names[code] : "?";
}

// Logs node events as "script <name> <event>" ("script tag<n> <event>" without a name); other calls as
// the base does.
class NodeEventEngine : public engine_test::RecordingScriptEngine {
public:
    NodeEventEngine(Log* log, ccScriptType kind = kScriptTypeLua)
        : RecordingScriptEngine(log, kind), m_log(log) {}
    int dispatchNodeEvent(CCNode* node, int action) override {
        std::string who = "?";
        if (auto* named = dynamic_cast<Named*>(node)) {
            who = named->name();
        } else {
            who = "tag" + std::to_string(node->getTag());
        }
        m_log->push_back("script " + who + " " + nodeEventName(action));
        return 0;
    }

private:
    Log* m_log;
};

// A director over a 320 x 480 view without a GL context; torn down by the runtime fixture.
class SceneTest : public engine_test::RuntimeTest {
protected:
    void SetUp() override {
        director = CCDirector::sharedDirector();
        director->setOpenGLView(&view);
        director->startAnimation();
    }
    void TearDown() override {
        RuntimeTest::TearDown();
        for (CCObject* o : owned) {
            o->release();
        }
    }
    // Keeps one reference until the end of the test (after the director's purge).
    template <typename T> T* keep(T* object) {
        object->retain();
        owned.push_back(object);
        return object;
    }
    // One display-link tick, 1/60 s after the previous one; returns what was logged during it.
    Log frame() {
        log.clear();
        clock.advance(16667);
        director->mainLoop();
        return log;
    }
    void installEngine(ccScriptType kind = kScriptTypeLua) {
        CCScriptEngineRegistry::sharedRegistry()->setScriptEngine(new NodeEventEngine(&log, kind));
    }

    engine_test::FakeGLView view{320, 480};
    CCDirector* director = nullptr;
    Log log;
    std::vector<CCObject*> owned;
};

} // namespace scene_test

#endif
