/*
 * Checks that key messages reach registered delegates in order of registration, and that
 * registration and reference counts stay balanced. The delegates write to a shared log, which the
 * tests compare with the expected sequence. Teardown drops the dispatcher and the autorelease
 * pool, then expects each delegate to be back at its own single reference.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cocoa/CCArray.h"
#include "cocoa/CCAutoreleasePool.h"
#include "support/runtime_test_support.h"
#include "keypad_dispatcher/CCKeypadDispatcher.h"
#include "keypad_dispatcher/CCKeypadHandler.h"

using namespace engine;

namespace {

using Log = std::vector<std::string>;

class KeyDelegate : public CCObject, public CCKeypadDelegate {
public:
    KeyDelegate(const char* name, Log* log) : m_name(name), m_log(log) {}
    // The entry is logged before the hook runs, so the log shows delivery order even when the hook
    // changes the registrations.
    void keyBackClicked() override {
        m_log->push_back(m_name + " back");
        if (onKey) {
            onKey();
        }
    }
    void keyMenuClicked() override { m_log->push_back(m_name + " menu"); }
    std::function<void()> onKey;

private:
    std::string m_name;
    Log* m_log;
};

class KeypadDispatcherTest : public engine_test::RuntimeTest {
protected:
    // The dispatcher and then the pool must let go of their handlers before the counts are read.
    // The delegates are plain members, so no release may take their count to zero.
    void TearDown() override {
        dispatcher->release();
        CCPoolManager::sharedPoolManager()->pop();
        EXPECT_EQ(a.retainCount(), 1u);
        EXPECT_EQ(b.retainCount(), 1u);
        RuntimeTest::TearDown();
    }
    CCKeypadDispatcher* dispatcher = new CCKeypadDispatcher();
    Log log;
    KeyDelegate a{"a", &log};
    KeyDelegate b{"b", &log};
};

TEST_F(KeypadDispatcherTest, KeepsOneHandlerPerRegistrationAndDeliversKeys) {
    EXPECT_FALSE(dispatcher->dispatchKeypadMSG(kTypeBackClickedMsg));
    dispatcher->addDelegate(&a);
    dispatcher->addDelegate(nullptr);
    dispatcher->addDelegate(&b);
    dispatcher->addDelegate(&a); // twice: two handlers
    EXPECT_EQ(dispatcher->getHandlers()->count(), 3u);
    // One reference of its own plus one for each of the two registrations; adding null created no
    // handler.
    EXPECT_EQ(a.retainCount(), 3u);

    EXPECT_TRUE(dispatcher->dispatchKeypadMSG(kTypeBackClickedMsg));
    EXPECT_TRUE(dispatcher->dispatchKeypadMSG(kTypeMenuClickedMsg));
    EXPECT_EQ(log, (Log{"a back", "b back", "a back", "a menu", "b menu", "a menu"}));

    dispatcher->removeDelegate(&a); // the first handler only
    dispatcher->removeDelegate(nullptr);
    auto* first = static_cast<CCKeypadHandler*>(dispatcher->getHandlers()->objectAtIndex(0));
    EXPECT_EQ(first->getDelegate(), static_cast<CCKeypadDelegate*>(&b));
    dispatcher->removeDelegate(&a);
    dispatcher->removeDelegate(&b);
    EXPECT_EQ(dispatcher->getHandlers()->count(), 0u);
}

TEST_F(KeypadDispatcherTest, DelegateChangesDuringAKeyTakeEffectAfterIt) {
    dispatcher->addDelegate(&a);
    bool once = true;
    // a removes itself and adds b while its key is being delivered. The current key must not reach
    // b, and the next one must reach b alone.
    a.onKey = [&] {
        if (once) {
            once = false;
            dispatcher->removeDelegate(&a);
            dispatcher->addDelegate(&b);
        }
    };
    dispatcher->dispatchKeypadMSG(kTypeBackClickedMsg);
    EXPECT_EQ(log, (Log{"a back"}));
    log.clear();
    dispatcher->dispatchKeypadMSG(kTypeBackClickedMsg);
    EXPECT_EQ(log, (Log{"b back"}));
    dispatcher->removeDelegate(&b);
}

} // namespace
