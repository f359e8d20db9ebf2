/*
 * Drives the shared IME dispatcher with delegates that write their callbacks to a log, then checks
 * which delegate is attached and in what order the callbacks came. Constructing a delegate
 * registers it; attaching asks the current holder to let go and the newcomer to accept before
 * either is told. The dispatcher outlives the tests, so each one ends with nothing attached, by
 * detaching or by destroying the delegate.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "text_input_node/CCIMEDispatcher.h"

using namespace engine;

namespace {

using Log = std::vector<std::string>;

class TextDelegate : public CCIMEDelegate {
public:
    // The log is borrowed, so tests declare it before the delegates and it is destroyed after
    // them.
    TextDelegate(const char* name, Log* log) : m_name(name), m_log(log) {}

    bool canAttach = true;
    bool canDetach = true;

protected:
    bool canAttachWithIME() override { return canAttach; }
    bool canDetachWithIME() override { return canDetach; }
    void didAttachWithIME() override { m_log->push_back(m_name + " attached"); }
    void didDetachWithIME() override { m_log->push_back(m_name + " detached"); }
    void insertText(const char* text, int len) override {
        m_log->push_back(m_name + " insert " + std::string(text, len));
    }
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
    EXPECT_TRUE(ime->isRegistered(&first));

    second.canAttach = false;
    EXPECT_FALSE(second.attachWithIME());
    EXPECT_TRUE(first.attachWithIME());
    EXPECT_EQ(ime->getAttachedDelegate(), &first);

    first.canDetach = false;
    second.canAttach = true;
    EXPECT_FALSE(second.attachWithIME()) << "the attached one refuses to let go";
    EXPECT_FALSE(first.detachWithIME());
    first.canDetach = true;
    EXPECT_TRUE(second.attachWithIME());
    EXPECT_FALSE(first.detachWithIME()) << "not attached any more";
    // Refused attempts leave no entry, and the old holder hears of its detachment before the new
    // one hears it is attached.
    EXPECT_EQ(log, (Log{"first attached", "first detached", "second attached"}));

    log.clear();
    // The length counts bytes: é takes two in UTF-8, so the five characters make 6.
    ime->sendInsertText("héllo", 6);
    // Null text and lengths of zero or less must be dropped before they reach the delegate, whose
    // insertText builds a string from them unchecked.
    ime->sendInsertText(nullptr, 3);
    ime->sendInsertText("x", 0);
    ime->sendInsertText("x", -1);
    ime->sendDeleteBackward();
    EXPECT_EQ(log, (Log{"second insert héllo", "second delete"}));
    EXPECT_TRUE(second.detachWithIME());
    EXPECT_EQ(ime->getAttachedDelegate(), nullptr);
}

TEST(IMEDispatcher, AttachingTheAttachedDelegateAgainAsksBothSides) {
    Log log;
    CCIMEDispatcher* ime = CCIMEDispatcher::sharedDispatcher();
    TextDelegate only("only", &log);
    ASSERT_TRUE(only.attachWithIME());
    only.canDetach = false;
    EXPECT_FALSE(only.attachWithIME());
    only.canDetach = true;
    only.canAttach = false;
    EXPECT_FALSE(only.attachWithIME());
    EXPECT_EQ(ime->getAttachedDelegate(), &only);
    only.canAttach = true;
    EXPECT_TRUE(only.attachWithIME());
    // Neither refusal is logged, as both answers are gathered before anything changes. The
    // successful repeat runs a full detach and attach.
    EXPECT_EQ(log, (Log{"only attached", "only detached", "only attached"}));
    EXPECT_TRUE(only.detachWithIME());
}

TEST(IMEDispatcher, DestroyingTheAttachedDelegateLeavesNothingAttached) {
    Log log;
    CCIMEDispatcher* ime = CCIMEDispatcher::sharedDispatcher();
    {
        TextDelegate attached("gone", &log);
        ASSERT_TRUE(attached.attachWithIME());
    }
    EXPECT_EQ(ime->getAttachedDelegate(), nullptr);
    ime->sendInsertText("lost", 4);
    ime->sendDeleteBackward();
    // No "gone detached" follows: once the base destructor runs, virtual calls no longer reach the
    // overrides of TextDelegate.
    EXPECT_EQ(log, (Log{"gone attached"}));
    EXPECT_FALSE(ime->attachDelegate(nullptr));
}

TEST(IMEDispatcher, KeyboardNotificationsReachEveryRegisteredDelegate) {
    Log log;
    CCIMEDispatcher* ime = CCIMEDispatcher::sharedDispatcher();
    TextDelegate a("a", &log);
    TextDelegate b("b", &log);
    ASSERT_TRUE(b.attachWithIME());
    // Drops "b attached" so that the log holds keyboard callbacks only.
    log.clear();
    CCIMEKeyboardNotificationInfo info;
    info.end = CCRect(0, 0, 640, 300);
    info.duration = 0.25f;
    ime->sendKeyboardWillShow(info);
    ime->sendKeyboardDidShow(info); // not overridden: the default does nothing
    ime->sendKeyboardDidHide(info);
    // Order follows registration, a before b, even though b is the attached one.
    EXPECT_EQ(log, (Log{"a willShow 300", "b willShow 300", "a didHide", "b didHide"}));
    b.detachWithIME();
}

} // namespace
