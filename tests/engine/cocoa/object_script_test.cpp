/*
 * Checks which ending objects are reported to the installed script engine, and what state they are
 * in at that moment. A recording engine goes into the shared registry, a test releases objects,
 * and the engine's callback stores each reported pointer in a vector that belongs to the test.
 * Alongside it the engine keeps the answer CCObject::isEndingBesides gave during the callback. The
 * fixture takes the engine out of the registry after each test.
 */
#include <vector>

#include "cocoa/CCObject.h"
#include "support/cocoa_test_support.h"
#include "script_support/CCScriptSupport.h"

using namespace engine;
using engine_test::CocoaTest;

namespace {

// Records the objects it is told about; every other operation is inert.
class RecordingEngine : public CCScriptEngineProtocol {
public:
    RecordingEngine(ccScriptType kind, std::vector<CCObject*>* released)
        : m_kind(kind), m_released(released) {}

    ccScriptType getScriptKind() override { return m_kind; }
    // The objects are gone by the time a test looks at the list, so the pointers are compared
    // there but not dereferenced.
    void releaseScriptObject(CCObject* pObj) override {
        m_released->push_back(pObj);
        // Asked inside the callback because the answer depends on which destructors are running
        // right now. Both vectors grow together, so index n of each describes the same release.
        othersEnding.push_back(CCObject::isEndingBesides(pObj));
    }
    void releaseScriptHandler(int) override {}
    int reassignScriptHandler(int) override { return -1; }
    int runScriptString(const char*) override { return 0; }
    int runScriptFile(const char*) override { return 0; }
    int callGlobalFunction(const char*) override { return 0; }
    int dispatchNodeEvent(CCNode*, int) override { return 0; }
    int dispatchMenuItemEvent(CCMenuItem*) override { return 0; }
    int dispatchNotificationEvent(CCNotificationCenter*, const char*) override { return 0; }
    int dispatchCallFuncEvent(CCCallFunc*, CCNode*) override { return 0; }
    int dispatchScheduleEvent(int, float, CCNode*) override { return 0; }
    int dispatchTouchesEvent(CCLayer*, int, CCSet*) override { return 0; }
    int dispatchTouchEvent(CCLayer*, int, CCTouch*) override { return 0; }
    int dispatchKeypadEvent(CCLayer*, int) override { return 0; }
    int dispatchAccelerometerEvent(CCLayer*, CCAcceleration*) override { return 0; }
    int dispatchEvent(int, const char*, CCObject*, const char*) override { return 0; }
    int dispatchEventWithArgs(int, CCArray*) override { return 0; }
    bool reportAssert(const char*) override { return false; }
    bool parseConfigText(int, const char*) override { return false; }
    void addScriptSearchPath(const char*) override {}
    void addModuleLoader(lua_CFunction) override {}

    // For each release heard: whether an object other than the released one was half destroyed.
    std::vector<bool> othersEnding;

private:
    ccScriptType m_kind;
    // Not owned: it points at a local of the test body.
    std::vector<CCObject*>* m_released;
};

class ObjectScriptTest : public CocoaTest {
protected:
    void TearDown() override {
        // Goes before the base teardown: the engine still points at a vector that ended with the
        // test body, so nothing released from here on may be reported to it.
        CCScriptEngineRegistry::sharedRegistry()->setScriptEngine(nullptr);
        CocoaTest::TearDown();
    }
};

TEST_F(ObjectScriptTest, LuaEngineHearsOnlyOfObjectsScriptsKnow) {
    std::vector<CCObject*> released;
    CCScriptEngineRegistry::sharedRegistry()->setScriptEngine(new RecordingEngine(kScriptTypeLua, &released));
    CCObject* unseen = new CCObject();
    unseen->release();
    EXPECT_TRUE(released.empty());

    CCObject* seen = new CCObject();
    // A new object has m_nLuaID 0 and ends unreported; a nonzero value is what makes its end reach
    // the engine.
    seen->m_nLuaID = static_cast<int>(seen->m_uID);
    seen->release();
    ASSERT_EQ(released.size(), 1u);
    EXPECT_EQ(released[0], seen);
}

// Releases what it holds in its destructor, as a node releases its user object.
class Holder : public CCObject {
public:
    // Takes over the caller's reference without retaining, so the release in the destructor is the
    // one that ends the held object.
    explicit Holder(CCObject* held) : m_held(held) {}
    ~Holder() override { m_held->release(); }

private:
    CCObject* m_held;
};

TEST_F(ObjectScriptTest, AnEndInsideAnothersIsToldApart) {
    std::vector<CCObject*> released;
    auto* engine = new RecordingEngine(kScriptTypeLua, &released);
    CCScriptEngineRegistry::sharedRegistry()->setScriptEngine(engine);
    CCObject* inner = new CCObject();
    inner->m_nLuaID = static_cast<int>(inner->m_uID);
    CCObject* outer = new Holder(inner);
    outer->m_nLuaID = static_cast<int>(outer->m_uID);
    // Null leaves no object out of the question, so this asks whether anything at all is ending;
    // nothing is, before or after the release.
    EXPECT_FALSE(CCObject::isEndingBesides(nullptr));
    outer->release();
    // The release runs ~Holder, which ends inner while outer is half destroyed: inner is heard
    // first, with true. Outer is heard after its destructor body, when nothing else is ending:
    // false.
    ASSERT_EQ(released, (std::vector<CCObject*>{inner, outer}));
    EXPECT_EQ(engine->othersEnding, (std::vector<bool>{true, false}));
    EXPECT_FALSE(CCObject::isEndingBesides(nullptr));
}

TEST_F(ObjectScriptTest, NoEngineNoCall) {
    CCObject* seen = new CCObject();
    // The nonzero id matters: with 0 the object would end unreported anyway and the test would
    // prove nothing.
    seen->m_nLuaID = 12;
    seen->release(); // must not crash with no engine installed
    SUCCEED();
}

} // namespace
