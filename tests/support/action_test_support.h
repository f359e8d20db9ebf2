#ifndef TESTS_SUPPORT_ACTION_TEST_SUPPORT_H
#define TESTS_SUPPORT_ACTION_TEST_SUPPORT_H

// Doubles and a fixture for the action tests: interval and instant actions that log what their
// container does to them, and a private action manager stepped with fixed frame deltas.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "actions/CCActionManager.h"
#include "base_nodes/CCNode.h"
#include "cocoa/CCAutoreleasePool.h"
#include "support/runtime_test_support.h"

namespace engine_test {

using namespace engine;
using Log = std::vector<std::string>;

// Four significant digits: enough to tell steps apart, few enough to hide float rounding.
inline std::string progressText(float t) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", t);
    return text;
}

// Logs "<name> start", "<name> <progress>" and "<name> stop". Its copy logs under the same name;
// its reverse under "~<name>".
class RecordingInterval : public CCActionInterval {
public:
    static RecordingInterval* create(const std::string& name, float d, Log* log) {
        auto* action = new RecordingInterval();
        action->initWithDuration(d);
        action->m_name = name;
        action->m_log = log;
        action->autorelease();
        return action;
    }
    CCObject* copyWithZone(CCZone* pZone) override {
        CCZone* pNewZone = nullptr;
        auto* copy = pZone && pZone->m_pCopyObject ? static_cast<RecordingInterval*>(pZone->m_pCopyObject)
                                                   : new RecordingInterval();
        if (!pZone || !pZone->m_pCopyObject) {
            pZone = pNewZone = new CCZone(copy);
        }
        CCActionInterval::copyWithZone(pZone);
        copy->m_name = m_name;
        copy->m_log = m_log;
        delete pNewZone;
        return copy;
    }
    void startWithTarget(CCNode* pTarget) override {
        CCActionInterval::startWithTarget(pTarget);
        m_log->push_back(m_name + " start");
    }
    void update(float t) override {
        m_log->push_back(m_name + " " + progressText(t));
        if (onUpdate) {
            onUpdate(t);
        }
    }
    void stop() override {
        m_log->push_back(m_name + " stop");
        CCActionInterval::stop();
    }
    CCActionInterval* reverse() override { return create("~" + m_name, m_fDuration, m_log); }

    const std::string& name() const { return m_name; }
    std::function<void(float)> onUpdate;

private:
    std::string m_name;
    Log* m_log = nullptr;
};

// Logs "<name> start", "<name> <progress>" and "<name> stop" like RecordingInterval.
class RecordingInstant : public CCActionInstant {
public:
    static RecordingInstant* create(const std::string& name, Log* log) {
        auto* action = new RecordingInstant();
        action->m_name = name;
        action->m_log = log;
        action->autorelease();
        return action;
    }
    CCObject* copyWithZone(CCZone* pZone) override {
        CCZone* pNewZone = nullptr;
        auto* copy = pZone && pZone->m_pCopyObject ? static_cast<RecordingInstant*>(pZone->m_pCopyObject)
                                                   : new RecordingInstant();
        if (!pZone || !pZone->m_pCopyObject) {
            pZone = pNewZone = new CCZone(copy);
        }
        CCActionInstant::copyWithZone(pZone);
        copy->m_name = m_name;
        copy->m_log = m_log;
        delete pNewZone;
        return copy;
    }
    void startWithTarget(CCNode* pTarget) override {
        CCActionInstant::startWithTarget(pTarget);
        m_log->push_back(m_name + " start");
    }
    void update(float t) override { m_log->push_back(m_name + " " + progressText(t)); }
    void stop() override {
        m_log->push_back(m_name + " stop");
        CCActionInstant::stop();
    }

private:
    std::string m_name;
    Log* m_log = nullptr;
};

// The director's action manager (the one nodes stop and clean up through), stepped by hand; nodes are
// checked for leaks at the end.
class ActionsTest : public RuntimeTest {
protected:
    void SetUp() override {
        manager = CCDirector::sharedDirector()->getActionManager();
        manager->retain();
        node = new CCNode();
    }
    void TearDown() override {
        manager->removeAllActions();
        manager->release();
        CCPoolManager::sharedPoolManager()->pop(); // the end of a frame
        EXPECT_EQ(node->retainCount(), 1u) << "a target was kept";
        node->release();
        RuntimeTest::TearDown();
    }

    CCAction* run(CCAction* action, CCNode* target = nullptr) {
        manager->addAction(action, target ? target : node, false);
        return action;
    }
    // One frame of the action manager; returns what was logged since the previous frame (the
    // starts made by run() included).
    Log frame(float dt) {
        manager->update(dt);
        Log out;
        out.swap(log);
        return out;
    }
    // Frames until the node has no more actions (at most `limit`); returns the number of frames.
    int framesUntilDone(float dt, CCNode* target = nullptr, int limit = 100) {
        target = target ? target : node;
        for (int frames = 1; frames <= limit; ++frames) {
            manager->update(dt);
            if (manager->numberOfRunningActionsInTarget(target) == 0) {
                return frames;
            }
        }
        return -1;
    }

    CCActionManager* manager = nullptr;
    CCNode* node = nullptr;
    Log log;
};

} // namespace engine_test

#endif
