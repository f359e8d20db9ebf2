/*
 * Checks how keys, text input and accelerometer samples travel from their dispatchers to the
 * delegates. The fake delegates write down each call, and the tests compare those records with the
 * expected receivers and order. Keys go to every registered handler, text goes to the one attached
 * delegate, and samples go to the one delegate that is set. The text input and accelerometer
 * dispatchers are shared objects, so what one test leaves attached or set could reach the next.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "cocoa/CCArray.h"
#include "cocoa/CCAutoreleasePool.h"
#include "engine/director/runtime_test_support.h"
#include "keypad_dispatcher/CCKeypadDispatcher.h"
#include "keypad_dispatcher/CCKeypadHandler.h"
#include "platform/CCAccelerometer.h"
#include "text_input_node/CCIMEDispatcher.h"

using namespace engine;

namespace {

using Log = std::vector<std::string>;

// ---- keypad

class KeyDelegate : public CCObject, public CCKeypadDelegate {
public:
    KeyDelegate(const char* name, Log* log) : m_name(name), m_log(log) {}
    void keyBackClicked() override {
        // Logged before the hook runs, so the entry is there even when the hook removes this
        // delegate.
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
    void TearDown() override {
        // The dispatcher goes first, then the pool is popped to free what still waits in it. Only
        // then can the counts show that no handler kept a reference: both delegates must be back
        // at their initial 1.
        dispatcher->release();
        CCPoolManager::sharedPoolManager()->pop();
        EXPECT_EQ(a.retainCount(), 1u);
        EXPECT_EQ(b.retainCount(), 1u);
        RuntimeTest::TearDown();
    }
    CCKeypadDispatcher* dispatcher = new CCKeypadDispatcher();
    // Declared before the delegates, which keep its address, so it is built before them and
    // destroyed after them.
    Log log;
    KeyDelegate a{"a", &log};
    KeyDelegate b{"b", &log};
};

TEST_F(KeypadDispatcherTest, KeepsOneHandlerPerRegistrationAndDeliversKeys) {
    // With no handler registered the key counts as not handled.
    EXPECT_FALSE(dispatcher->dispatchKeypadMSG(kTypeBackClickedMsg));
    dispatcher->addDelegate(&a);
    dispatcher->addDelegate(nullptr);
    dispatcher->addDelegate(&b);
    dispatcher->addDelegate(&a); // twice: two handlers
    EXPECT_EQ(dispatcher->getHandlers()->count(), 3u);
    // One reference from its creation and one for each of its two handlers.
    EXPECT_EQ(a.retainCount(), 3u);

    EXPECT_TRUE(dispatcher->dispatchKeypadMSG(kTypeBackClickedMsg));
    EXPECT_TRUE(dispatcher->dispatchKeypadMSG(kTypeMenuClickedMsg));
    EXPECT_EQ(log, (Log{"a back", "b back", "a back", "a menu", "b menu", "a menu"}));

    dispatcher->removeDelegate(&a); // the first handler only
    dispatcher->removeDelegate(nullptr);
    auto* first = static_cast<CCKeypadHandler*>(dispatcher->getHandlers()->objectAtIndex(0));
    // KeyDelegate has two base classes; the cast picks the CCKeypadDelegate part, which is what
    // the handler stores. With the first a gone, the list b, a starts with b.
    EXPECT_EQ(first->getDelegate(), static_cast<CCKeypadDelegate*>(&b));
    dispatcher->removeDelegate(&a);
    dispatcher->removeDelegate(&b);
    EXPECT_EQ(dispatcher->getHandlers()->count(), 0u);
}

TEST_F(KeypadDispatcherTest, DelegateChangesDuringAKeyTakeEffectAfterIt) {
    dispatcher->addDelegate(&a);
    bool once = true;
    // Swaps a for b in the middle of a key. Had the change been made at once, b could have logged
    // this same key; instead the first log holds only a, and the next key reaches only b.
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

// ---- text input

class TextDelegate : public CCIMEDelegate {
public:
    TextDelegate(const char* name, Log* log) : m_name(name), m_log(log) {}

    // The tests flip these two answers to make one side or the other refuse a change of
    // attachment.
    bool canAttach = true;
    bool canDetach = true;

protected:
    bool canAttachWithIME() override { return canAttach; }
    bool canDetachWithIME() override { return canDetach; }
    void didAttachWithIME() override { m_log->push_back(m_name + " attached"); }
    void didDetachWithIME() override { m_log->push_back(m_name + " detached"); }
    // Builds the string from the given length, so the text need not end with a zero byte.
    void insertText(const char* text, int len) override { m_log->push_back(m_name + " insert " + std::string(text, len)); }
    void deleteBackward() override { m_log->push_back(m_name + " delete"); }
    void keyboardWillShow(CCIMEKeyboardNotificationInfo& info) override {
        m_log->push_back(m_name + " willShow " + std::to_string(static_cast<int>(info.end.size.height)));
    }
    void keyboardDidHide(CCIMEKeyboardNotificationInfo&) override { m_log->push_back(m_name + " didHide"); }

private:
    std::string m_name;
    Log* m_log;
};

TEST(IMEDispatcher, AttachesOneDelegateAtATimeWhenBothSidesAgree) {
    Log log;
    CCIMEDispatcher* ime = CCIMEDispatcher::sharedDispatcher();
    TextDelegate first("first", &log);
    TextDelegate second("second", &log);
    // Nothing registers the delegate by hand: constructing it is enough.
    EXPECT_TRUE(ime->isRegistered(&first));

    second.canAttach = false;
    EXPECT_FALSE(second.attachWithIME());
    EXPECT_TRUE(first.attachWithIME());
    EXPECT_EQ(ime->getAttachedDelegate(), &first);

    first.canDetach = false;
    second.canAttach = true;
    // Both sides are asked before anything changes, so the refused attempt leaves first attached
    // and adds nothing to the log.
    EXPECT_FALSE(second.attachWithIME()) << "the attached one refuses to let go";
    EXPECT_FALSE(first.detachWithIME());
    first.canDetach = true;
    EXPECT_TRUE(second.attachWithIME());
    EXPECT_FALSE(first.detachWithIME()) << "not attached any more";
    // The old delegate is told that it is detached before the new one hears that it is attached.
    EXPECT_EQ(log, (Log{"first attached", "first detached", "second attached"}));

    log.clear();
    // The length counts bytes, not letters: in UTF-8 the é takes two, which makes 6. The null text
    // and the lengths 0 and -1 that follow must not reach the delegate.
    ime->sendInsertText("héllo", 6);
    ime->sendInsertText(nullptr, 3);
    ime->sendInsertText("x", 0);
    ime->sendInsertText("x", -1);
    ime->sendDeleteBackward();
    EXPECT_EQ(log, (Log{"second insert héllo", "second delete"}));
    EXPECT_TRUE(second.detachWithIME());
    EXPECT_EQ(ime->getAttachedDelegate(), nullptr);
}

TEST(IMEDispatcher, DestroyingTheAttachedDelegateLeavesNothingAttached) {
    Log log;
    CCIMEDispatcher* ime = CCIMEDispatcher::sharedDispatcher();
    {
        TextDelegate attached("gone", &log);
        ASSERT_TRUE(attached.attachWithIME());
    }
    // The destructor has to clear the attachment; a pointer left behind would be used by the two
    // calls below.
    EXPECT_EQ(ime->getAttachedDelegate(), nullptr);
    ime->sendInsertText("lost", 4);
    ime->sendDeleteBackward();
    // Destruction drops the delegate without a "gone detached" entry, and the lost text appears
    // nowhere.
    EXPECT_EQ(log, (Log{"gone attached"}));
    EXPECT_FALSE(ime->attachDelegate(nullptr));
}

TEST(IMEDispatcher, KeyboardNotificationsReachEveryRegisteredDelegate) {
    Log log;
    CCIMEDispatcher* ime = CCIMEDispatcher::sharedDispatcher();
    TextDelegate a("a", &log);
    TextDelegate b("b", &log);
    // Only b is attached, yet a must hear the keyboard notices as well, in the order in which the
    // two were created.
    ASSERT_TRUE(b.attachWithIME());
    log.clear();
    CCIMEKeyboardNotificationInfo info;
    // The height of the end rectangle, 300, is the number that the willShow entries carry.
    info.end = CCRect(0, 0, 640, 300);
    info.duration = 0.25f;
    ime->sendKeyboardWillShow(info);
    ime->sendKeyboardDidShow(info); // not overridden: the default does nothing
    ime->sendKeyboardDidHide(info);
    EXPECT_EQ(log, (Log{"a willShow 300", "b willShow 300", "a didHide", "b didHide"}));
    b.detachWithIME();
}

// ---- accelerometer

class Receiver : public CCAccelerometerDelegate {
public:
    void didAccelerate(CCAcceleration* value) override {
        // Copies the values, since the object behind the pointer is used again for the next
        // sample.
        samples.push_back(*value);
        last = value;
    }
    std::vector<CCAcceleration> samples;
    // Kept to compare addresses only; the tests do not read through it.
    CCAcceleration* last = nullptr;
};

class AccelerometerTest : public ::testing::Test {
protected:
    // Each test gets a new dispatcher, so no orientation or interval is carried over. This runs
    // before the accelerometer member is destroyed.
    void TearDown() override { AccelerometerDispatcher::destroy(); }
    CCAccelerometer accelerometer;
};

TEST_F(AccelerometerTest, SamplesAreTurnedWithTheInterface) {
    struct Case {
        ccDeviceOrientation orientation;
        double x, y;
    };
    // Expected x and y for the input (0.1, 0.2). Landscape left, for example, gives (-y, x) =
    // (-0.2, 0.1). The z value and the timestamp pass through unchanged.
    const Case cases[] = {
        {kCCDeviceOrientationPortrait, 0.1, 0.2},
        {kCCDeviceOrientationPortraitUpsideDown, -0.2, -0.1},
        {kCCDeviceOrientationLandscapeLeft, -0.2, 0.1},
        {kCCDeviceOrientationLandscapeRight, 0.2, -0.1},
    };
    Receiver receiver;
    accelerometer.setDelegate(&receiver);
    AccelerometerDispatcher* dispatcher = AccelerometerDispatcher::sharedAccelerometerDispather();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        dispatcher->setOrientation(c.orientation);
        dispatcher->didAccelerate(0.1, 0.2, -0.9, 12.5);
        const CCAcceleration& s = receiver.samples.back();
        EXPECT_DOUBLE_EQ(s.x, c.x);
        EXPECT_DOUBLE_EQ(s.y, c.y);
        EXPECT_DOUBLE_EQ(s.z, -0.9);
        EXPECT_DOUBLE_EQ(s.timestamp, 12.5);
    }
    EXPECT_EQ(receiver.samples.size(), 4u);
    CCAcceleration* first = receiver.last;
    dispatcher->didAccelerate(0, 0, 0, 13);
    EXPECT_EQ(receiver.last, first) << "the same sample object every time";
}

TEST_F(AccelerometerTest, OneDelegateAtATimeAndNullStopsTheSamples) {
    Receiver first, second;
    AccelerometerDispatcher* dispatcher = AccelerometerDispatcher::sharedAccelerometerDispather();
    dispatcher->didAccelerate(1, 1, 1, 1); // nobody listening
    accelerometer.setDelegate(&first);
    // Replaces the first delegate rather than joining it, so first must end with no samples.
    accelerometer.setDelegate(&second);
    EXPECT_EQ(accelerometer.getDelegate(), &second);
    dispatcher->didAccelerate(1, 2, 3, 4);
    accelerometer.setDelegate(nullptr);
    // Sent after the delegate was set to null, so second keeps the single sample it already had.
    dispatcher->didAccelerate(1, 2, 3, 5);
    EXPECT_TRUE(first.samples.empty());
    EXPECT_EQ(second.samples.size(), 1u);
}

TEST_F(AccelerometerTest, IgnoresEventsThatAreNotFromItsSensor) {
    Receiver receiver;
    accelerometer.setDelegate(&receiver);
    accelerometer.setAccelerometerInterval(0.5f);
    EXPECT_DOUBLE_EQ(AccelerometerDispatcher::sharedAccelerometerDispather()->getAccelerometerInterval(), 0.5);
    SDL_Event event;
    // SDL_Event is a union, so clearing all of it gives the fields that are not set below a known
    // value.
    std::memset(&event, 0, sizeof event);
    event.type = SDL_SENSORUPDATE;
    // The type is right but the sensor id is not that of the dispatcher's sensor. The next event
    // has the wrong type, and the last is null; none of the three may produce a sample.
    event.sensor.which = 12345;
    event.sensor.data[0] = 9.8f;
    AccelerometerDispatcher::sharedAccelerometerDispather()->handleSensorEvent(&event);
    event.type = SDL_KEYDOWN;
    AccelerometerDispatcher::sharedAccelerometerDispather()->handleSensorEvent(&event);
    AccelerometerDispatcher::sharedAccelerometerDispather()->handleSensorEvent(nullptr);
    EXPECT_TRUE(receiver.samples.empty());
}

} // namespace
