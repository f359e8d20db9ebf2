// Whole documents: node trees laid out in their containers, outlets, callbacks, nested documents,
// the auto-play sequence and script-controlled documents, drawn into the headless view.

#include <gtest/gtest.h>

#include "actions/CCActionManager.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCString.h"
#include "extensions/controls/CCControlButton.h"
#include "extensions/node_graph/CCBAnimationManager.h"
#include "extensions/node_graph/CCBCallbackInterfaces.h"
#include "extensions/node_graph/CCBFileLoader.h"
#include "extensions/node_graph/CCBValue.h"
#include "extensions/node_graph/CCNodeLoader.h"
#include "layers_scenes/CCLayerColor.h"
#include "menu_nodes/CCMenu.h"
#include "menu_nodes/CCMenuItem.h"
#include "node_graph_test_support.h"
#include "support/sprite_test_support.h"

namespace {

using namespace engine;
using namespace engine::extension;
using namespace nodegraphtest;
using nodegraph::DocumentWriter;

// An owner that takes outlets it is told to and resolves "onTap" and "onPress".
class Owner : public CCObject, public CCBMemberVariableAssigner, public CCBSelectorResolver {
public:
    bool assignMemberVariable(CCObject* target, const char* name, CCNode* node) override {
        outlets.push_back(std::string(name) + (target == this ? "@owner" : "@other"));
        lastNode = node;
        return takeOutlets;
    }
    SEL_MenuHandler resolveMenuItemSelector(CCObject*, const char* name) override {
        return std::string(name) == "onTap" ? menu_selector(Owner::onTap) : nullptr;
    }
    SEL_CCControlHandler resolveControlSelector(CCObject*, const char* name) override {
        return std::string(name) == "onPress" ? cccontrol_selector(Owner::onPress) : nullptr;
    }
    void onTap(CCObject*) { calls.push_back("tap"); }
    void onPress(CCObject*, CCControlEvent event) { calls.push_back("press " + std::to_string(event)); }

    bool takeOutlets = true;
    std::vector<std::string> outlets;
    std::vector<std::string> calls;
    CCNode* lastNode = nullptr;
};

class NodeGraphDocumentTest : public spritetest::SpriteSceneTest {
protected:
    void step(float dt) { director->getActionManager()->update(dt); }
};

TEST_F(NodeGraphDocumentTest, TreesAreLaidOutInTheirContainersAndDrawn) {
    DocumentWriter doc;
    doc.sequenceCount(0);
    doc.autoPlay(-1);
    doc.node("CCLayerColor");
    doc.animatedSequences(0);
    doc.properties(4);
    doc.property(nodegraph::kSize, "contentSize");
    doc.putFloat(50);
    doc.putFloat(25);
    doc.putUInt(1); // percent of the 320 x 480 container
    doc.property(nodegraph::kColor3, "color");
    doc.putByte(255);
    doc.putByte(0);
    doc.putByte(0);
    doc.property(nodegraph::kByte, "opacity");
    doc.putByte(255);
    position(doc, "position", 10, 20, 1); // top left
    doc.children(1);
    doc.node("CCLayerColor");
    doc.animatedSequences(0);
    doc.properties(4);
    doc.property(nodegraph::kSize, "contentSize");
    doc.putFloat(60);
    doc.putFloat(60);
    doc.putUInt(2); // parent minus: 160 - 60, 120 - 60
    doc.property(nodegraph::kColor3, "color");
    doc.putByte(0);
    doc.putByte(0);
    doc.putByte(255);
    doc.property(nodegraph::kByte, "opacity");
    doc.putByte(255);
    position(doc, "position", 25, 50, 4); // percent of the parent
    doc.children(0);

    CCNode* root = loadBytes(doc.bytes());
    ASSERT_NE(root, nullptr);
    EXPECT_FLOAT_EQ(root->getContentSize().width, 160);
    EXPECT_FLOAT_EQ(root->getContentSize().height, 120);
    EXPECT_FLOAT_EQ(root->getPosition().x, 10);
    EXPECT_FLOAT_EQ(root->getPosition().y, 460);
    ASSERT_EQ(root->getChildrenCount(), 1u);
    CCNode* child = static_cast<CCNode*>(root->getChildren()->objectAtIndex(0));
    EXPECT_FLOAT_EQ(child->getContentSize().width, 100);
    EXPECT_FLOAT_EQ(child->getContentSize().height, 60);
    EXPECT_FLOAT_EQ(child->getPosition().x, 40);
    EXPECT_FLOAT_EQ(child->getPosition().y, 60);
    EXPECT_EQ(root->getUserObject(), static_cast<CCBReader*>(nullptr) ? nullptr : root->getUserObject());
    EXPECT_NE(dynamic_cast<CCBAnimationManager*>(root->getUserObject()), nullptr)
        << "the root keeps its manager";

    root->setPosition(0, 0);
    scene->addChild(root);
    frame();
    EXPECT_EQ(at(5, 5), spritetest::kRed);
    EXPECT_EQ(at(45, 65), spritetest::kBlue);
    EXPECT_EQ(at(200, 200), spritetest::kClear);
}

TEST_F(NodeGraphDocumentTest, CustomPropertiesTagAndPlatformBytes) {
    DocumentWriter doc;
    doc.sequenceCount(0);
    doc.autoPlay(-1);
    doc.node("CCNode");
    doc.animatedSequences(0);
    doc.properties(6);
    doc.property(nodegraph::kInteger, "tag");
    doc.putInt(-7);
    doc.property(nodegraph::kFloat, "speed");
    doc.putFloat(1.5f);
    doc.property(nodegraph::kFloat, "speed");
    doc.putFloat(2.5f);
    doc.property(nodegraph::kString, "label");
    doc.name("north");
    doc.property(nodegraph::kCheck, "visible", 2); // another platform: read, not applied
    doc.putBool(false);
    position(doc, "nowhere", 30, 40, 0); // no handler, but the parse still places the node
    doc.children(0);

    testing::internal::CaptureStdout();
    CCNode* root = loadBytes(doc.bytes());
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getTag(), -7);
    EXPECT_TRUE(root->isVisible());
    EXPECT_FLOAT_EQ(root->getPosition().x, 30);
    EXPECT_NE(log.find("Unexpected property: 'nowhere'!"), std::string::npos) << log;

    CCDictionary* custom =
        CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary()->getCCNodeLoader("CCNode")->getCustomProperties();
    EXPECT_EQ(custom->count(), 2u);
    EXPECT_FLOAT_EQ(static_cast<CCBValue*>(custom->objectForKey("speed"))->getFloatValue(), 2.5f);
    EXPECT_STREQ(static_cast<CCBValue*>(custom->objectForKey("label"))->getStringValue(), "north");
}

TEST_F(NodeGraphDocumentTest, OutletsAndCallbacksReachTheOwner) {
    DocumentWriter doc;
    doc.sequenceCount(0);
    doc.autoPlay(-1);
    doc.node("CCMenu");
    doc.animatedSequences(0);
    doc.properties(0);
    doc.children(2);
    doc.node("CCMenuItemImage", 2, "item");
    doc.animatedSequences(0);
    doc.properties(1);
    doc.property(nodegraph::kBlock, "block");
    doc.name("onTap");
    doc.putUInt(2);
    doc.children(0);
    doc.node("CCControlButton", 2, "button");
    doc.animatedSequences(0);
    doc.properties(2);
    doc.property(nodegraph::kBlockCCControl, "ccControl");
    doc.name("onPress");
    doc.putUInt(2);
    doc.putUInt(32 | 1);
    doc.property(nodegraph::kString, "title|3");
    doc.name("resting");
    doc.children(0);

    Owner* owner = new Owner();
    Owner* fallback = new Owner();
    CCNode* root = loadBytes(doc.bytes(), owner, CCSize(320, 480), nullptr, fallback);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(owner->outlets, (std::vector<std::string>{"item@owner", "button@owner"}));
    EXPECT_TRUE(fallback->outlets.empty())
        << "an owner that takes the outlet keeps it from the reader's assigner";

    CCMenuItem* item = static_cast<CCMenuItem*>(root->getChildren()->objectAtIndex(0));
    CCControlButton* button = static_cast<CCControlButton*>(root->getChildren()->objectAtIndex(1));
    item->activate();
    button->sendActionsForControlEvents(32);
    button->sendActionsForControlEvents(2);
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"tap", "press 32"}));
    EXPECT_STREQ(button->getTitleForState(CCControlStateDisabled)->getCString(), "resting");

    owner->takeOutlets = false;
    owner->outlets.clear();
    ASSERT_NE(loadBytes(doc.bytes(), owner, CCSize(320, 480), nullptr, fallback), nullptr);
    EXPECT_EQ(fallback->outlets, (std::vector<std::string>{"item@other", "button@other"}))
        << "the reader's assigner gets the outlet with the owner as target";
    CCPoolManager::sharedPoolManager()->pop();
    CCPoolManager::sharedPoolManager()->push();
    owner->release();
    fallback->release();
}

TEST_F(NodeGraphDocumentTest, NestedDocumentsTakeThePlaceholdersPlace) {
    DocumentWriter inner;
    inner.sequenceCount(1);
    inner.sequence(1, "spin", 0, -1);
    inner.autoPlay(0);
    inner.node("CCLayerColor");
    inner.animatedSequences(1);
    inner.animatedSequence(0, 1);
    inner.animatedProperty("rotation", nodegraph::kDegrees, 2);
    inner.keyframe(0, 1);
    inner.putFloat(0);
    inner.keyframe(1, 1);
    inner.putFloat(90);
    inner.properties(1, 1);
    inner.property(nodegraph::kDegrees, "rotation");
    inner.putFloat(0);
    inner.property(nodegraph::kPoint, "anchorPoint"); // declared as settable from outside
    inner.putFloat(0);
    inner.putFloat(0);
    inner.children(0);
    const std::vector<uint8_t> innerBytes = inner.bytes();
    write("parts/inner.ccbi", std::string(innerBytes.begin(), innerBytes.end()));

    DocumentWriter outer;
    outer.sequenceCount(0);
    outer.autoPlay(-1);
    outer.node("CCNode");
    outer.animatedSequences(0);
    outer.properties(0);
    outer.children(1);
    outer.node("CCBFile", 0);
    outer.animatedSequences(0);
    outer.properties(5, 1);
    position(outer, "position", 10, 20, 0);
    outer.property(nodegraph::kInteger, "tag");
    outer.putInt(5);
    outer.property(nodegraph::kCheck, "visible");
    outer.putBool(false);
    outer.property(nodegraph::kDegrees, "rotation");
    outer.putFloat(30);
    outer.property(nodegraph::kCCBFile, "ccbFile");
    outer.name("parts/inner.ccb");
    outer.property(nodegraph::kPoint, "anchorPoint");
    outer.putFloat(1);
    outer.putFloat(0.5f);
    outer.children(0);

    CCNode* root = loadBytes(outer.bytes());
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildrenCount(), 1u);
    CCLayerColor* nested =
        dynamic_cast<CCLayerColor*>(static_cast<CCNode*>(root->getChildren()->objectAtIndex(0)));
    ASSERT_NE(nested, nullptr) << "the nested root replaced the placeholder";
    EXPECT_FLOAT_EQ(nested->getPosition().x, 10);
    EXPECT_EQ(nested->getTag(), 5);
    EXPECT_TRUE(nested->isVisible()) << "shown even though the placeholder was hidden";
    EXPECT_FLOAT_EQ(nested->getRotation(), 30);
    EXPECT_FLOAT_EQ(nested->getAnchorPoint().x, 1) << "the extra property went to the nested root";
    CCBAnimationManager* manager = dynamic_cast<CCBAnimationManager*>(nested->getUserObject());
    ASSERT_NE(manager, nullptr);
    EXPECT_STREQ(manager->getRunningSequenceName(), "spin") << "the nested document's auto-play started";
    EXPECT_EQ(director->getActionManager()->numberOfRunningActionsInTarget(nested), 2u)
        << "the sequence and its completion";
    scene->addChild(root);
    frame(); // the scene starts running, and with it the paused sequence
    step(0);
    step(1.1f);
    EXPECT_FLOAT_EQ(nested->getRotation(), 90);
    EXPECT_EQ(manager->getLastCompletedSequenceName(), "spin");
}

TEST_F(NodeGraphDocumentTest, DocumentsThatEmbedThemselvesAreReadOnce) {
    DocumentWriter loop;
    loop.sequenceCount(0);
    loop.autoPlay(-1);
    loop.node("CCNode");
    loop.animatedSequences(0);
    loop.properties(0);
    loop.children(1);
    loop.node("CCBFile");
    loop.animatedSequences(0);
    loop.properties(1);
    loop.property(nodegraph::kCCBFile, "ccbFile");
    loop.name("loop.ccbi");
    loop.children(0);
    const std::vector<uint8_t> bytes = loop.bytes();
    write("loop.ccbi", std::string(bytes.begin(), bytes.end()));

    CCBReader* reader = new CCBReader(CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary());
    testing::internal::CaptureStdout();
    CCNode* root = reader->load("loop");
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_NE(root, nullptr);
    EXPECT_NE(log.find("embeds itself"), std::string::npos) << log;
    ASSERT_EQ(root->getChildrenCount(), 1u);
    CCBFile* placeholder =
        dynamic_cast<CCBFile*>(static_cast<CCNode*>(root->getChildren()->objectAtIndex(0)));
    ASSERT_NE(placeholder, nullptr) << "the refused document leaves its empty placeholder";
    EXPECT_EQ(placeholder->getCCBFileNode(), nullptr);
    reader->release();
}

TEST_F(NodeGraphDocumentTest, FileNamesGetTheirEnding) {
    const std::vector<uint8_t> bytes = singleNode("CCLayer").bytes();
    write("a.ccbi", std::string(bytes.begin(), bytes.end()));
    write("b.CCBI.ccbi", std::string(bytes.begin(), bytes.end()));
    CCBReader* reader = new CCBReader(CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary());
    EXPECT_NE(reader->load("a"), nullptr);
    EXPECT_NE(reader->load("a.ccbi"), nullptr);
    EXPECT_NE(reader->load("b.CCBI"), nullptr);
    EXPECT_EQ(reader->load(""), nullptr);
    EXPECT_EQ(reader->load(nullptr), nullptr);
    EXPECT_EQ(reader->load("missing"), nullptr);
    reader->release();
}

TEST_F(NodeGraphDocumentTest, AutoPlayStartsUnlessScriptControlled) {
    for (bool scripted : {false, true}) {
        DocumentWriter doc(scripted);
        doc.sequenceCount(1);
        doc.sequence(2, "intro", 0, -1, {{1, "later", 2}});
        doc.autoPlay(0);
        doc.node("CCNode", 0, "", "Controller");
        doc.animatedSequences(0);
        doc.properties(0);
        doc.children(1);
        doc.node("CCControlButton", 1, "ok");
        doc.animatedSequences(0);
        doc.properties(2);
        doc.property(nodegraph::kBlockCCControl, "ccControl");
        doc.name("onPress");
        doc.putUInt(2);
        doc.putUInt(65);
        doc.property(nodegraph::kBlock, "block"); // a menu-item callback of the document root
        doc.name("onTap");
        doc.putUInt(1);
        doc.children(0);

        CCBReader* reader = nullptr;
        testing::internal::CaptureStdout(); // the button has no "block" handler
        CCNode* root = loadBytes(doc.bytes(), nullptr, CCSize(320, 480), &reader);
        testing::internal::GetCapturedStdout();
        ASSERT_NE(root, nullptr);
        CCBAnimationManager* manager = reader->getAnimationManager();
        if (!scripted) {
            EXPECT_STREQ(manager->getRunningSequenceName(), "intro");
            EXPECT_EQ(reader->getNodesWithAnimationManagers(), nullptr);
            continue;
        }
        EXPECT_EQ(manager->getRunningSequenceName(), nullptr) << "scripts start their own sequences";
        EXPECT_EQ(manager->getDocumentControllerName(), "Controller");
        ASSERT_EQ(manager->getDocumentOutletNames()->count(), 1u);
        EXPECT_STREQ(
            static_cast<CCString*>(manager->getDocumentOutletNames()->objectAtIndex(0))->getCString(), "ok");
        ASSERT_EQ(reader->getOwnerCallbackNames()->count(), 1u);
        EXPECT_STREQ(static_cast<CCString*>(reader->getOwnerCallbackNames()->objectAtIndex(0))->getCString(),
                     "onPress");
        EXPECT_EQ(
            static_cast<CCInteger*>(reader->getOwnerCallbackControlEvents()->objectAtIndex(0))->getValue(),
            65);
        ASSERT_EQ(manager->getDocumentCallbackNames()->count(), 1u);
        EXPECT_EQ(static_cast<CCInteger*>(manager->getDocumentCallbackControlEvents()->objectAtIndex(0))
                      ->getValue(),
                  1)
            << "menu-item callbacks are recorded with the mask 1";
        ASSERT_EQ(manager->getKeyframeCallbacks()->count(), 1u);
        EXPECT_STREQ(static_cast<CCString*>(manager->getKeyframeCallbacks()->objectAtIndex(0))->getCString(),
                     "2:later");
        ASSERT_EQ(reader->getNodesWithAnimationManagers()->count(), 1u);
        EXPECT_EQ(reader->getNodesWithAnimationManagers()->objectAtIndex(0), root);
        EXPECT_EQ(reader->getAnimationManagersForNodes()->objectAtIndex(0), manager);
    }
}

} // namespace
