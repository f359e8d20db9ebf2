/*
 * These tests write scene descriptions as JSON into the test resources, have the shared scene
 * reader build them, and check the resulting node tree, components, tag lookups and triggers. The
 * reader keeps the last scene it built, and the trigger manager is shared too, so the tests purge
 * or empty them where state could leak into a later check. Trigger conditions and actions come
 * from two small classes made by name through the object factory. They log their calls through a
 * global pointer, which must point at a live vector before a trigger is run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base_nodes/CCNode.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCAutoreleasePool.h"
#include "extensions/components/CCComAttribute.h"
#include "extensions/readers/SceneReader.h"
#include "extensions/readers/TriggerBase.h"
#include "extensions/readers/TriggerMng.h"
#include "extensions/readers/TriggerObj.h"
#include "extensions/readers/layout_test_support.h"
#include "extensions/widgets/ObjectFactory.h"
#include "script_support/CCScriptSupport.h"
#include "support/runtime_test_support.h"

using namespace engine;
using namespace engine::extension;

namespace {

class SceneReaderTest : public layouttest::LayoutFileTest {
protected:
    // The reader outlives a single test, so it is purged here. Otherwise its last scene would
    // reach the next test, and a first read of an unusable file would return that old root instead
    // of null.
    void TearDown() override {
        SceneReader::purge();
        LayoutFileTest::TearDown();
    }
    // Each call overwrites the same scene.json. The result is whatever the reader answers, which
    // for unusable text is the root of the previous scene rather than null.
    CCNode* read(const std::string& json) {
        resources->write("scene.json", json);
        return SceneReader::sharedSceneReader()->createNodeWithSceneFile("scene.json");
    }
};

// A printf format whose single %s takes the component name. The tests here write no a.json, and
// the component is still expected to be attached.
const char* kAttr =
    R"({"classname":"CCComAttribute","name":"%s","fileData":{"path":"a.json","resourceType":0}})";

std::string attr(const char* name) {
    // The format is under a hundred characters long, so short names fit easily. A name long enough
    // to pass 255 characters in total would be cut off by snprintf and leave broken JSON.
    char text[256];
    std::snprintf(text, sizeof text, kAttr, name);
    return text;
}

// Keys left out of an object are not read as zero: both scales are expected at 1 and the tag at
// -1.
TEST_F(SceneReaderTest, BareObjectGivesADefaultNode) {
    EXPECT_STREQ(SceneReader::sceneReaderVersion(), "1.2.0.0");
    CCNode* node = read(R"({"classname":"CCNode"})");
    ASSERT_NE(node, nullptr);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0.0f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 0.0f);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getTag(), -1);
    EXPECT_EQ(node->getZOrder(), 0);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 1.0f);
    EXPECT_FLOAT_EQ(node->getRotation(), 0.0f);
    EXPECT_EQ(node->getChildrenCount(), 0u);
    EXPECT_EQ(node->getComponent("CCComAttribute"), nullptr);
}

TEST_F(SceneReaderTest, ObjectKeysSetTheTransform) {
    const struct {
        const char* json;
        // Visibility is given as a number, and the case with 2 shows that a nonzero value other
        // than 1 also counts as visible.
        bool visible;
    } cases[] = {
        {R"({"classname":"CCNode","visible":0})", false},
        {R"({"classname":"CCNode","visible":2})", true},
    };
    for (const auto& c : cases) {
        CCNode* node = read(c.json);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->isVisible(), c.visible) << c.json;
    }
    // Whole numbers such as -4 and 2 are accepted for the float keys. The two scales differ so
    // that swapped axes would show.
    CCNode* node = read(R"({"classname":"CCNode","x":10.5,"y":-4,"objecttag":9,"zorder":3,
                            "scalex":2,"scaley":0.5,"rotation":45})");
    ASSERT_NE(node, nullptr);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.5f);
    EXPECT_FLOAT_EQ(node->getPositionY(), -4.0f);
    EXPECT_EQ(node->getTag(), 9);
    EXPECT_EQ(node->getZOrder(), 3);
    EXPECT_FLOAT_EQ(node->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 0.5f);
    EXPECT_FLOAT_EQ(node->getRotation(), 45.0f);
}

// Tags, orders, visibility and trigger ids at and past the ends of the int range: integers keep their low
// 32 bits, numbers with an exponent hold at the ends.
TEST_F(SceneReaderTest, IntegerKeysAtTheEndsOfTheIntRange) {
    const struct {
        const char* text;
        // 2147483648 is 0x80000000, which read as a signed int is the lowest value; -2147483649
        // has the low bits 0x7FFFFFFF and becomes the highest. The lowest int is written as
        // -2147483647 - 1 because 2147483648 alone does not fit in an int.
        int held;
    } values[] = {{"0", 0},
                  {"-1", -1},
                  {"2147483647", 2147483647},
                  {"-2147483648", -2147483647 - 1},
                  {"2147483648", -2147483647 - 1},
                  {"-2147483649", 2147483647},
                  {"4294967296", 0},
                  {"1e30", 2147483647},
                  {"-1e30", -2147483647 - 1}};
    for (const auto& v : values) {
        const std::string t = v.text;
        // One number goes through five keys at once: tag, order, visibility, trigger id and event
        // id.
        CCNode* node =
            read(R"({"classname":"CCNode","objecttag":)" + t + R"(,"zorder":)" + t + R"(,"visible":)" + t +
                 R"(,"Triggers":[{"id":)" + t + R"(,"events":[{"id":)" + t + "}]}]}");
        ASSERT_NE(node, nullptr) << t;
        EXPECT_EQ(node->getTag(), v.held) << t;
        EXPECT_EQ(node->getZOrder(), v.held) << t;
        // Visibility follows the converted value, not the text: 4294967296 is not zero, but its
        // low 32 bits are, so that node is hidden.
        EXPECT_EQ(node->isVisible(), v.held != 0) << t;
        // Triggers are looked up by unsigned id, so a held value of -1 is asked for as 4294967295.
        TriggerObj* trigger = TriggerMng::getInstance()->getTriggerById(static_cast<unsigned int>(v.held));
        ASSERT_NE(trigger, nullptr) << t;
        // A negative event id is dropped while its trigger is kept, so for -1 the trigger exists
        // with an empty event list.
        EXPECT_EQ(trigger->getEvents(), v.held >= 0 ? std::vector<int>{v.held} : std::vector<int>{}) << t;
        // Several rows hold the same id, for example -2147483648 and 2147483648. Without emptying
        // the manager, a trigger left by an earlier row could satisfy the lookup of a later one.
        TriggerMng::getInstance()->removeAll();
    }
}

// The root ends up with two children, tagged 5 and 7. The sprite, the object without a class name
// and the one with a null class name are skipped without ending the list, whereas a null among the
// components ends that list, so "third" is not attached.
TEST_F(SceneReaderTest, ComponentsStopAtNullAndOnlyNodesMakeChildren) {
    const std::string json = R"({"classname":"CCNode","objecttag":1,"components":[)" + attr("first") +
                             ",null," + attr("third") +
                             R"(],"gameobjects":[
        {"classname":"CCNode","objecttag":5,"gameobjects":[{"classname":"CCNode","objecttag":7,"x":1}]},
        {"classname":"CCSprite","objecttag":8},
        {"classname":"CCNode","objecttag":7,"x":2},
        {"objecttag":11},
        {"classname":null,"objecttag":12}]})";
    CCNode* root = read(json);
    ASSERT_NE(root, nullptr);
    // Components are found by the "name" key of their description, not by their class name.
    EXPECT_NE(dynamic_cast<CCComAttribute*>(root->getComponent("first")), nullptr);
    EXPECT_EQ(root->getComponent("third"), nullptr);
    EXPECT_EQ(root->getChildrenCount(), 2u);

    SceneReader* reader = SceneReader::sharedSceneReader();
    EXPECT_EQ(reader->getNodeByTag(1), root);
    ASSERT_NE(reader->getNodeByTag(7), nullptr);
    // Two nodes carry tag 7. The one nested under tag 5 has x = 1 and the direct child of the root
    // has x = 2, so the lookup finds the one that comes first in the document, not the one nearer
    // the root.
    EXPECT_FLOAT_EQ(reader->getNodeByTag(7)->getPositionX(), 1.0f);
    for (int absent : {8, 11, 12}) {
        EXPECT_EQ(reader->getNodeByTag(absent), nullptr) << absent;
    }
}

TEST_F(SceneReaderTest, UnusableFileReturnsTheLastSceneStillAlive) {
    SceneReader* reader = SceneReader::sharedSceneReader();
    // This has to run before a scene is read: with no last scene to fall back on, the answer is
    // null.
    EXPECT_EQ(reader->createNodeWithSceneFile("missing.json"), nullptr);

    // The pool around this read drops its autoreleased references at once. With the outer pool
    // alone, root would stay alive until the end of the test anyway and the later checks would
    // prove nothing about the reader.
    CCPoolManager::sharedPoolManager()->push();
    CCNode* root = read(R"({"classname":"CCNode","objecttag":4})");
    CCPoolManager::sharedPoolManager()->pop();
    ASSERT_NE(root, nullptr);

    // The text is balanced JSON, 300 objects deep with an array in each, so it is refused for its
    // depth and not for its syntax.
    std::string deep;
    for (int i = 0; i < 300; ++i) {
        deep += R"({"classname":"CCNode","gameobjects":[)";
    }
    for (int i = 0; i < 300; ++i) {
        deep += "]}";
    }
    // The last entry starts with a zero byte. Its length of 3 is passed explicitly because a
    // string built from the bare literal would end at that byte and merely repeat the empty case.
    const std::string bad[] = {"", "{\"classname\":", std::string("\0{}", 3)};
    for (const std::string& text : bad) {
        EXPECT_EQ(read(text), root) << text;
    }
    resources->write("deep.json", deep);
    EXPECT_EQ(reader->createNodeWithSceneFile("deep.json"), root);
    EXPECT_EQ(reader->createNodeWithSceneFile("missing.json"), root);
    // The reader's own reference keeps the node valid once its pool is gone.
    EXPECT_EQ(reader->getNodeByTag(4), root);
    EXPECT_EQ(root->getTag(), 4);

    // Here the files parse but their root is not a node. That gives null and also drops the kept
    // scene, so tag 4 can no longer be found; a file that cannot be parsed leaves the scene in
    // place.
    EXPECT_EQ(read(R"({"classname":"CCSprite"})"), nullptr);
    EXPECT_EQ(read(R"({"classname":null})"), nullptr);
    EXPECT_EQ(reader->getNodeByTag(4), nullptr);
}

// Test classes the factory makes by name: each records when it is asked.
std::vector<std::string>* g_asked = nullptr;

// A condition whose answer and name come from the scene file. It logs its name before answering,
// so the log shows which conditions were asked and in what order.
class AnswerCondition : public BaseTriggerCondition {
public:
    void serialize(const rapidjson::Value& object) override {
        // The member and type checks come first because rapidjson asserts on an absent member or a
        // getter of the wrong type. A key that is absent or mistyped gives false here and an empty
        // name below.
        m_answer = object.HasMember("answer") && object["answer"].IsBool() && object["answer"].GetBool();
        m_name = object.HasMember("name") && object["name"].IsString() ? object["name"].GetString() : "";
    }
    bool detect() override {
        g_asked->push_back(m_name);
        return m_answer;
    }
    static CCObject* createInstance() {
        auto* made = new AnswerCondition();
        // The reference from new passes to the current pool, so whoever wants to keep the
        // condition longer has to retain it.
        made->autorelease();
        return made;
    }

private:
    bool m_answer = false;
    std::string m_name;
};

class RecordAction : public BaseTriggerAction {
public:
    void done() override { g_asked->push_back("done"); }
    static CCObject* createInstance() {
        auto* made = new RecordAction();
        made->autorelease();
        return made;
    }
};

// These entries are built before the tests run and tie the class names used in the scene JSON to
// their create functions.
const ObjectFactoryEntry kAnswerEntry("TestAnswerCondition", &AnswerCondition::createInstance);
const ObjectFactoryEntry kRecordEntry("TestRecordAction", &RecordAction::createInstance);

// The base class and this override write to the same log, so the length of the log also shows that
// nothing else was recorded. An entry is the type number, a space and the text.
class ConfigEngine : public engine_test::RecordingScriptEngine {
public:
    explicit ConfigEngine(std::vector<std::string>* log) : RecordingScriptEngine(log), m_configs(log) {}
    bool parseConfigText(int type, const char* str) override {
        m_configs->push_back(std::to_string(type) + " " + str);
        return true;
    }

private:
    std::vector<std::string>* m_configs;
};

TEST_F(SceneReaderTest, ScriptsGetTriggersAsTextWithRoundTripNumbers) {
    std::vector<std::string> log;
    CCScriptEngineRegistry::sharedRegistry()->setScriptEngine(new ConfigEngine(&log));
    // A sprite makes no node as a root object, yet its triggers still reach the script engine.
    read(R"({"classname":"CCSprite","Triggers":[{"id":1,"v":0.123456789,"n":3,"big":1e21}]})");
    read(R"({"classname":"CCNode","Triggers":[]})");
    // Two reads leave one entry, because the empty trigger list of the second is not sent on.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], R"(1 [{"id":1,"v":0.123456789,"n":3,"big":1e21}])");
    // With a script engine set, the triggers go to it alone and the native manager gets none.
    EXPECT_EQ(TriggerMng::getInstance()->getTriggerById(1), nullptr);
}

TEST_F(SceneReaderTest, NativeTriggersFileByIdAndEvent) {
    std::vector<std::string> asked;
    // The conditions and actions write through this pointer, so it is set before a trigger runs
    // and cleared at the end, when the local vector goes away.
    g_asked = &asked;
    read(R"({"classname":"CCNode","Triggers":[
        {"id":1,"events":[{"id":3},{"id":-1},{"id":3}],
         "conditions":[{"classname":"TestAnswerCondition","name":"a","answer":false},
                       {"classname":"Unknown"},{"classname":"CCComAttribute"},{"name":"x"},
                       {"classname":"TestAnswerCondition","name":"b","answer":true},
                       {"classname":"TestAnswerCondition","name":"c","answer":true}],
         "actions":[{"classname":"TestRecordAction"},{"classname":"TestAnswerCondition"}]},
        {"id":2,"events":[{"id":4}]},
        {"id":2,"events":[{"id":4}]}]})");
    TriggerMng* triggers = TriggerMng::getInstance();
    TriggerObj* first = triggers->getTriggerById(1);
    ASSERT_NE(first, nullptr);
    // Event -1 is dropped and the repeated 3 is kept in the trigger's own list, but the trigger is
    // filed only once under event 3.
    EXPECT_EQ(first->getEvents(), (std::vector<int>{3, 3}));
    ASSERT_NE(triggers->getTriggersForEvent(3), nullptr);
    EXPECT_EQ(triggers->getTriggersForEvent(3)->count(), 1u);
    EXPECT_EQ(triggers->getTriggersForEvent(-1), nullptr);

    // One condition that holds is enough: "a" answers false, "b" answers true, and "c" is not
    // asked. The entries with an unknown class, a class that is no condition, or no class at all
    // are passed over.
    EXPECT_TRUE(first->detect());
    EXPECT_EQ(asked, (std::vector<std::string>{"a", "b"}));
    asked.clear();
    first->done();
    // The second entry under "actions" names a condition class, so it is left out and only the
    // real action runs.
    EXPECT_EQ(asked, (std::vector<std::string>{"done"}));

    // The later trigger with the same id wins by id; both stay listed.
    TriggerObj* second = triggers->getTriggerById(2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(triggers->getTriggersForEvent(4)->count(), 2u);
    EXPECT_EQ(triggers->getTriggersForEvent(4)->objectAtIndex(1), second);
    // A trigger without conditions counts as met.
    EXPECT_TRUE(second->detect());
    g_asked = nullptr;
}

} // namespace
