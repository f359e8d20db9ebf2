// Whole documents: node trees laid out in their containers, outlets, callbacks, nested documents,
// the auto-play sequence and script-controlled documents, drawn into the headless view.

#include <gtest/gtest.h>

#include <map>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with a macro of its own; Clang is asked in the other branch.
#define WM_HEAP_FROM_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The feature test sits in an inner #if because a preprocessor without __has_feature could not
// parse the call, even behind a defined() on the same line.
#define WM_HEAP_FROM_ASAN 1
#endif
#endif
#ifdef WM_HEAP_FROM_ASAN
// The sanitizer's own count (its header does not come with every compiler).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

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
    // Records the offer before answering, so a declined outlet shows up in the list too. The
    // suffix tells whether the reader named this object as the target: "item@owner" when it did,
    // "item@other" when the target was another object. Returning false lets the reader go on to
    // its own assigner.
    bool assignMemberVariable(CCObject* target, const char* name, CCNode* node) override {
        outlets.push_back(std::string(name) + (target == this ? "@owner" : "@other"));
        lastNode = node;
        return takeOutlets;
    }
    // A name other than "onTap" gets a null selector, so a callback that reaches this owner has
    // been matched by name.
    SEL_MenuHandler resolveMenuItemSelector(CCObject*, const char* name) override {
        return std::string(name) == "onTap" ? menu_selector(Owner::onTap) : nullptr;
    }
    // The control counterpart, kept apart because control handlers also receive the event and have
    // another selector type.
    SEL_CCControlHandler resolveControlSelector(CCObject*, const char* name) override {
        return std::string(name) == "onPress" ? cccontrol_selector(Owner::onPress) : nullptr;
    }
    void onTap(CCObject*) { calls.push_back("tap"); }
    // Keeps the event's number in the record, so a test can tell which of several events in a mask
    // was delivered.
    void onPress(CCObject*, CCControlEvent event) { calls.push_back("press " + std::to_string(event)); }

    // Tests flip this to see where an outlet goes when its first candidate declines it.
    bool takeOutlets = true;
    std::vector<std::string> outlets;
    std::vector<std::string> calls;
    CCNode* lastNode = nullptr;
};

class NodeGraphDocumentTest : public spritetest::SpriteSceneTest {
protected:
    // Advances the actions directly by a chosen time, without drawing a frame, so the tests do not
    // depend on the real clock.
    void step(float dt) { director->getActionManager()->update(dt); }
};

// Two coloured layers, one inside the other, check the size and position types by number first and
// then by drawn pixels, which also proves the child is placed relative to its parent.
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
    // 50 percent of 320 is 160 and 25 percent of 480 is 120. The position counts down from the top
    // edge, so y is 480 - 20 = 460.
    EXPECT_FLOAT_EQ(root->getContentSize().width, 160);
    EXPECT_FLOAT_EQ(root->getContentSize().height, 120);
    EXPECT_FLOAT_EQ(root->getPosition().x, 10);
    EXPECT_FLOAT_EQ(root->getPosition().y, 460);
    ASSERT_EQ(root->getChildrenCount(), 1u);
    CCNode* child = static_cast<CCNode*>(root->getChildren()->objectAtIndex(0));
    // The child is measured against the root's resolved size, not the view: 160 - 60 = 100 by 120
    // - 60 = 60, placed at 25 percent of 160 = 40 and 50 percent of 120 = 60. The parent's size
    // therefore has to be settled before its children are read.
    EXPECT_FLOAT_EQ(child->getContentSize().width, 100);
    EXPECT_FLOAT_EQ(child->getContentSize().height, 60);
    EXPECT_FLOAT_EQ(child->getPosition().x, 40);
    EXPECT_FLOAT_EQ(child->getPosition().y, 60);
    EXPECT_EQ(root->getUserObject(), static_cast<CCBReader*>(nullptr) ? nullptr : root->getUserObject());
    EXPECT_NE(dynamic_cast<CCBAnimationManager*>(root->getUserObject()), nullptr)
        << "the root keeps its manager";

    // Moving the root to the origin makes view coordinates equal to the root's own, which the
    // pixel positions below rely on.
    root->setPosition(0, 0);
    scene->addChild(root);
    frame();
    // The root covers 160 x 120 and the child x from 40 to 140 and y from 60 to 120. So (5, 5)
    // shows the root alone, (45, 65) lies just inside the child's corner, and (200, 200) is
    // outside both.
    EXPECT_EQ(at(5, 5), spritetest::kRed);
    EXPECT_EQ(at(45, 65), spritetest::kBlue);
    EXPECT_EQ(at(200, 200), spritetest::kClear);
}

// Covers the properties that do not end in a plain setter call of the node: values kept as custom
// properties, a value meant for another platform, and a name without a handler.
TEST_F(NodeGraphDocumentTest, CustomPropertiesTagAndPlatformBytes) {
    DocumentWriter doc;
    doc.sequenceCount(0);
    doc.autoPlay(-1);
    doc.node("CCNode");
    doc.animatedSequences(0);
    doc.properties(6);
    doc.property(nodegraph::kInteger, "tag");
    // A negative tag checks that the sign survives the integer encoding.
    doc.putInt(-7);
    doc.property(nodegraph::kFloat, "speed");
    doc.putFloat(1.5f);
    // The name is written twice with different values, to show that the later one replaces the
    // earlier: the dictionary ends with one "speed" of 2.5.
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

    // Custom values are kept by the class's loader in the shared library, not by the node, so they
    // are fetched from there after the load.
    CCDictionary* custom =
        CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary()->getCCNodeLoader("CCNode")->getCustomProperties();
    // Just "speed" and "label" count: the tag has a setter, "visible" was for another platform,
    // and "nowhere" was reported as unexpected.
    EXPECT_EQ(custom->count(), 2u);
    EXPECT_FLOAT_EQ(static_cast<CCBValue*>(custom->objectForKey("speed"))->getFloatValue(), 2.5f);
    EXPECT_STREQ(static_cast<CCBValue*>(custom->objectForKey("label"))->getStringValue(), "north");
}

// Loads the same bytes twice, first with an owner that accepts outlets and then with one that
// declines, and fires the callbacks in between to see that they arrive at the owner.
TEST_F(NodeGraphDocumentTest, OutletsAndCallbacksReachTheOwner) {
    DocumentWriter doc;
    doc.sequenceCount(0);
    doc.autoPlay(-1);
    doc.node("CCMenu");
    doc.animatedSequences(0);
    doc.properties(0);
    doc.children(2);
    // Target 2 stands for the owner, for outlets here and for the callbacks written below; the
    // recorded "@owner" confirms it.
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
    // The mask is 33, made of the bits 32 and 1; the callback should answer to either of these
    // events and to no other.
    doc.putUInt(32 | 1);
    // The number after the bar selects the control state the title belongs to; 3 has to come out
    // as the disabled state, checked below.
    doc.property(nodegraph::kString, "title|3");
    doc.name("resting");
    doc.children(0);

    // Both objects start with a reference held by this test, released at its end. One is passed as
    // the owner and the other as the reader's own assigner, so their lists show who was asked.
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
    // Event 32 is in the mask and must arrive; event 2 shares no bit with 33 and must add nothing,
    // which is why one "press" is expected after two sends.
    button->sendActionsForControlEvents(32);
    button->sendActionsForControlEvents(2);
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"tap", "press 32"}));
    EXPECT_STREQ(button->getTitleForState(CCControlStateDisabled)->getCString(), "resting");

    // From here the owner declines. Its list is cleared, and the fallback's was seen to be empty
    // above, so the fallback's entries can only come from the second load.
    owner->takeOutlets = false;
    owner->outlets.clear();
    ASSERT_NE(loadBytes(doc.bytes(), owner, CCSize(320, 480), nullptr, fallback), nullptr);
    EXPECT_EQ(fallback->outlets, (std::vector<std::string>{"item@other", "button@other"}))
        << "the reader's assigner gets the outlet with the owner as target";
    // Emptying the pool first lets the autoreleased trees, whose items and buttons call the owner,
    // go before the owner does. The push gives later autoreleases a pool again.
    CCPoolManager::sharedPoolManager()->pop();
    CCPoolManager::sharedPoolManager()->push();
    owner->release();
    fallback->release();
}

// The inner document animates its own root from 0 to 90 degrees in one second. The outer one
// embeds it through a placeholder with properties of its own, so the test can tell which side wins
// for each value.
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
    // One ordinary property and one extra: the second number counts properties that an embedding
    // document may set. The two kinds are written in that order.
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
    // Five ordinary properties are followed by one extra. The extra comes after the file name, so
    // the nested document already exists when its value is read.
    outer.properties(5, 1);
    position(outer, "position", 10, 20, 0);
    outer.property(nodegraph::kInteger, "tag");
    outer.putInt(5);
    outer.property(nodegraph::kCheck, "visible");
    outer.putBool(false);
    outer.property(nodegraph::kDegrees, "rotation");
    outer.putFloat(30);
    outer.property(nodegraph::kCCBFile, "ccbFile");
    // The document names the editor's ".ccb" file, while the file on disk is "inner.ccbi"; the
    // reader replaces the ending before it looks.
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
    // The nested root takes over position, tag and rotation from the placeholder: the 30 degrees
    // win over the 0 written in the inner document. Visibility is the exception.
    EXPECT_FLOAT_EQ(nested->getPosition().x, 10);
    EXPECT_EQ(nested->getTag(), 5);
    EXPECT_TRUE(nested->isVisible()) << "shown even though the placeholder was hidden";
    EXPECT_FLOAT_EQ(nested->getRotation(), 30);
    EXPECT_FLOAT_EQ(nested->getAnchorPoint().x, 1) << "the extra property went to the nested root";
    // A nested root carries a manager of its own as its user object, so its sequences can be
    // looked up separately from those of the outer document.
    CCBAnimationManager* manager = dynamic_cast<CCBAnimationManager*>(nested->getUserObject());
    ASSERT_NE(manager, nullptr);
    EXPECT_STREQ(manager->getRunningSequenceName(), "spin") << "the nested document's auto-play started";
    EXPECT_EQ(director->getActionManager()->numberOfRunningActionsInTarget(nested), 2u)
        << "the sequence and its completion";
    scene->addChild(root);
    frame(); // the scene starts running, and with it the paused sequence
    // An interval action takes its first update as its starting point, whatever the time given.
    // The zero step uses that up, so the following 1.1 counts in full and passes the end of the
    // one-second sequence.
    step(0);
    step(1.1f);
    // The last keyframe's 90 holds exactly, although the time ran 0.1 past it, and the completion
    // has been recorded under the sequence's name.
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

    // The top document is loaded by name, not from bytes, so the reader knows which file it is in
    // when the placeholder names that file again.
    CCBReader* reader = new CCBReader(CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary());
    testing::internal::CaptureStdout();
    CCNode* root = reader->load("loop");
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_NE(root, nullptr);
    EXPECT_NE(log.find("embeds itself"), std::string::npos) << log;
    // The outer load still succeeds: refusing the nested document costs that one child its
    // content, not the whole tree.
    ASSERT_EQ(root->getChildrenCount(), 1u);
    CCBFile* placeholder =
        dynamic_cast<CCBFile*>(static_cast<CCNode*>(root->getChildren()->objectAtIndex(0)));
    ASSERT_NE(placeholder, nullptr) << "the refused document leaves its empty placeholder";
    EXPECT_EQ(placeholder->getCCBFileNode(), nullptr);
    reader->release();
}

// A document of the root class whose children are nested documents of the given names.
DocumentWriter nestingDocument(const std::string& rootClass, const std::vector<std::string>& names) {
    DocumentWriter doc;
    doc.sequenceCount(0);
    doc.autoPlay(-1);
    doc.node(rootClass);
    doc.animatedSequences(0);
    doc.properties(0);
    // The child count is written before the children. An empty list gives a single node without
    // children, which is how the deepest file of the fan below is made.
    doc.children(static_cast<uint32_t>(names.size()));
    for (const std::string& name : names) {
        doc.node("CCBFile");
        doc.animatedSequences(0);
        doc.properties(1);
        doc.property(nodegraph::kCCBFile, "ccbFile");
        doc.name(name);
        doc.children(0);
    }
    return doc;
}

// The nodes of the tree, how many of them are placeholders left without their document, and how many
// are the roots of documents (the top one's included).
struct NodeCount {
    size_t nodes = 0;
    size_t emptyPlaceholders = 0;
    size_t documents = 0;
};

// Adds to the totals it is given, so the caller passes a fresh NodeCount for each tree. The
// recursion visits the node before its children.
void countNodes(CCNode* node, NodeCount& count) {
    ++count.nodes;
    // A document that was read replaces its placeholder in the tree, so a placeholder found here
    // is normally one whose document was refused.
    if (CCBFile* placeholder = dynamic_cast<CCBFile*>(node))
        count.emptyPlaceholders += placeholder->getCCBFileNode() == nullptr;
    // A document's root is recognised by the animation manager it keeps as its user object;
    // ordinary nodes inside the document are not counted.
    count.documents += dynamic_cast<CCBAnimationManager*>(node->getUserObject()) != nullptr;
    CCObject* child = nullptr;
    // A node without children may have no array at all; the macro checks for null before it
    // iterates.
    CCARRAY_FOREACH(node->getChildren(), child) {
        countNodes(static_cast<CCNode*>(child), count);
    }
}

// The search resumes one character past the last match, not past its end, so overlapping matches
// would count separately. The phrases searched for here cannot overlap themselves.
size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST_F(NodeGraphDocumentTest, DocumentsThatNameThemselvesUnderOtherSpellingsAreReadOnce) {
    // All eight lead to the same "self.ccbi" once the ending is settled and the "." parts, doubled
    // slashes and "x/.." are folded. The folder "x" is not created by the test, so the comparison
    // cannot depend on it.
    const std::vector<std::string> spellings = {"self.ccb",   "./self.ccb",    "././self.ccb",  ".//self.ccb",
                                                "./././self", "x/../self.ccb", ".///self.ccbi", "self"};
    for (const std::string root : {"", "sub/"}) {
        SCOPED_TRACE("root path \"" + root + "\"");
        const std::vector<uint8_t> bytes = nestingDocument("CCNode", spellings).bytes();
        write(root + "self.ccbi", std::string(bytes.begin(), bytes.end()));
        CCBReader* reader = new CCBReader(CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary());
        reader->autorelease();
        reader->setCCBRootPath(root.c_str());
        testing::internal::CaptureStdout();
        // The name given to load() already includes the root path, while nested names are joined
        // to it by the reader. With "sub/", the top is "sub/self" and "./self.ccb" has to be
        // recognised as the same file.
        CCNode* top = reader->load((root + "self").c_str());
        const std::string log = testing::internal::GetCapturedStdout();
        ASSERT_NE(top, nullptr);
        NodeCount count;
        countNodes(top, count);
        // One root and eight placeholders make nine nodes. A spelling that slipped through would
        // add another reading of the document, with placeholders of its own.
        EXPECT_EQ(count.nodes, 1 + spellings.size()) << "the root and its empty placeholders";
        EXPECT_EQ(count.emptyPlaceholders, spellings.size());
        // Each spelling is logged separately because the names differ as written; repeats of one
        // identical name are expected to share a single line in the budget test further down.
        EXPECT_EQ(occurrences(log, "embeds itself"), spellings.size()) << log;
    }
}

// Documents that each nest the next four times would come to 4 + 16 + ... + 4^7 nested documents; a
// load reads its share of them, refuses the rest with one log line, and the next load gets its share.
TEST_F(NodeGraphDocumentTest, ALoadReadsABoundedNumberOfNestedDocuments) {
    // The files are numbered 0 to 7. Read in full they would come to 21,844 nested documents,
    // while the files themselves stay tiny.
    const int levels = 8;
    for (int level = 0; level < levels; ++level) {
        const std::string next = "fan/" + std::to_string(level + 1) + ".ccb";
        const std::vector<std::string> names =
            level + 1 < levels ? std::vector<std::string>(4, next) : std::vector<std::string>();
        const std::vector<uint8_t> bytes = nestingDocument("CCLayer", names).bytes();
        write("fan/" + std::to_string(level) + ".ccbi", std::string(bytes.begin(), bytes.end()));
    }
    // One reader serves both rounds, so the second shows that the count starts anew with each load
    // and is not used up by the first.
    CCBReader* reader = new CCBReader(CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary());
    reader->autorelease();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("load " + std::to_string(round + 1));
        testing::internal::CaptureStdout();
        CCNode* top = reader->load("fan/0");
        const std::string log = testing::internal::GetCapturedStdout();
        ASSERT_NE(top, nullptr);
        NodeCount count;
        countNodes(top, count);
        // The tree holds the top node, one root for each nested document read, and the empty
        // placeholders. Taking away the first two leaves the third, so equality holds only if
        // exactly the permitted number of documents was read.
        const size_t placeholders = count.nodes - 1 - CCBReader::kMaxNestedDocumentReads;
        EXPECT_EQ(count.emptyPlaceholders, placeholders) << "the top document and each nested one read";
        // The top document and each nested one read bring at most four children, which bounds the
        // tree even though most of the fan is refused.
        EXPECT_LE(count.nodes, 1 + 4 * static_cast<size_t>(CCBReader::kMaxNestedDocumentReads + 1));
        EXPECT_EQ(occurrences(log, "nested documents one load reads"), 1u) << log;
    }
}

// Only the last component has an extension to replace: a dot in a folder's name stays.
TEST_F(NodeGraphDocumentTest, NestedDocumentsKeepTheDotsOfTheirFolders) {
    struct Case {
        const char* rootPath;
        const char* name;
        const char* file;
    };
    // Cutting at the last dot of the whole path would turn "v1.2/b" into "v1.ccbi" and
    // "v4.0/c.d/e" into "v4.0/c.ccbi". In "b.x.ccb" the cut takes ".ccb" and keeps ".x".
    const Case cases[] = {
        {"v1.2/", "b", "v1.2/b.ccbi"},
        {"", "v2.0/b.ccb", "v2.0/b.ccbi"},
        {"", "v3.0/b.x.ccb", "v3.0/b.x.ccbi"},
        {"v4.0/", "c.d/e", "v4.0/c.d/e.ccbi"},
    };
    const std::vector<uint8_t> inner = singleNode("CCLayer").bytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rootPath) + c.name);
        // The file is written exactly where the case expects it, so a wrongly built path finds
        // nothing and leaves the placeholder in the tree.
        write(c.file, std::string(inner.begin(), inner.end()));
        CCBReader* reader = new CCBReader(CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary());
        reader->autorelease();
        reader->setCCBRootPath(c.rootPath);
        const std::vector<uint8_t> outer = nestingDocument("CCNode", {c.name}).bytes();
        CCData* data = new CCData(outer.data(), outer.size());
        CCNode* top = reader->loadFromData(data, nullptr, CCSize(320, 480));
        data->release();
        ASSERT_NE(top, nullptr);
        ASSERT_EQ(top->getChildrenCount(), 1u);
        EXPECT_NE(dynamic_cast<CCLayer*>(static_cast<CCNode*>(top->getChildren()->objectAtIndex(0))), nullptr)
            << "the nested document took its placeholder's place";
    }
}

// The heap's bytes in use, as the allocator counts them.
size_t heapInUse() {
#ifdef WM_HEAP_FROM_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    // Large blocks are mapped on their own and counted in hblkhd, not in uordblks. Both are
    // needed, or a document's buffer could escape the measurement.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// A document of one node whose string cache holds `size` bytes of names: its outlet names.
DocumentWriter largeDocument(size_t size) {
    DocumentWriter doc;
    doc.sequenceCount(0);
    doc.autoPlay(-1);
    // Rounds up to whole names of 60,000 bytes: 60,000 gives one name, 60,001 gives two. The size
    // must be at least 1, since zero names would wrap the child count below.
    const size_t names = (size + 59999) / 60000;
    doc.node("CCNode", kCCBTargetTypeDocumentRoot, std::string(60000, 'a'));
    doc.animatedSequences(0);
    doc.properties(0);
    doc.children(static_cast<uint32_t>(names - 1));
    // The letter changes with the index, so the first 26 names differ from each other. At the
    // 60,000 bytes used below there is one name, the root's, and this loop does not run.
    for (size_t i = 1; i < names; ++i)
        bareNode(doc, "CCNode", kCCBTargetTypeDocumentRoot,
                 std::string(60000, static_cast<char>('a' + i % 26)));
    return doc;
}

// A document of plain nodes: a root and its children.
DocumentWriter plainNodes(uint32_t count) {
    DocumentWriter doc;
    doc.sequenceCount(0);
    doc.autoPlay(-1);
    doc.node("CCNode");
    doc.animatedSequences(0);
    doc.properties(0);
    // The count includes the root, so 100 means a root with 99 children; it must be at least 1.
    doc.children(count - 1);
    for (uint32_t i = 1; i < count; ++i)
        bareNode(doc, "CCNode");
    return doc;
}

// A sprite whose image's name is refused.
DocumentWriter spriteOutside() {
    DocumentWriter doc;
    doc.sequenceCount(0);
    doc.autoPlay(-1);
    doc.node("CCSprite");
    doc.animatedSequences(0);
    doc.properties(1);
    doc.property(nodegraph::kSpriteFrame, "displayFrame");
    // A sprite frame's value is two strings, the sheet and then the frame or image, and both have
    // to be written. The refusal concerns the second, which climbs out of the resource folder.
    doc.name("");
    doc.name("../../outside.png");
    doc.children(0);
    return doc;
}

std::string text(const DocumentWriter& doc) {
    const std::vector<uint8_t> bytes = doc.bytes();
    return std::string(bytes.begin(), bytes.end());
}

// One load from memory of a document nesting others that nest further: what it reads, makes, holds and
// logs stays within the load's budget however often the documents are named, and the documents within
// it are read whole.
TEST_F(NodeGraphDocumentTest, ALoadCostsWhatItsDocumentsHoldAtMost) {
    struct Case {
        const char* what;
        // Written to disk under these names before the load; the top document is handed over from
        // memory.
        std::map<std::string, DocumentWriter> files;
        DocumentWriter top;
        unsigned long maxBytes;
        unsigned long maxNodes;
        // A document the same reader loads by name first, or none.
        const char* loadedBefore;
        // Nested documents in the tree and placeholders left empty.
        size_t documents;
        size_t emptyPlaceholders;
        // Heap the load still holds before the autorelease pool drains, past kHeldPerNode a node made.
        size_t heldAtMost;
        // Lines of the log holding each text.
        std::map<std::string, size_t> logged;
    };
    // A node and what comes with it (its placeholder's, its manager's) under the sanitizer's allocator.
    const size_t kHeldPerNode = 2048;
    const unsigned long bytes = CCBReader::kMaxLoadBytes;
    const unsigned long nodes = CCBReader::kMaxLoadNodes;
    // With 1 MiB, 1,048,576 bytes hold seventeen documents of slightly over 60,000 bytes; the
    // eighteenth would pass the limit. That leaves 50 - 17 = 33 placeholders empty.
    const std::string pastBytes = "bytes of documents one load reads";
    // Placeholders count as nodes too. With 100 plain nodes a document costs 101, so 19 documents
    // and the top root come to 1,920; a twentieth would reach 2,021, past 2,000, and 60 - 19 = 41
    // placeholders stay empty.
    const std::string pastNodes = "nodes one load makes";
    // Read from memory, the top document has no file name, so its 30 names are followed once each,
    // and each document read refuses its own 30: 900 empty placeholders. One document costs a
    // placeholder, a root and 30 placeholders, 32 nodes. At a limit of 500, fifteen fit (1 + 15 *
    // 32 = 481) and a sixteenth would reach 513, leaving 15 * 30 + 15 = 465.
    const std::vector<std::string> selfNaming(30, "self.ccb");
    const Case cases[] = {
        {"a 60 KB document nested 50 times",
         {{"big.ccbi", largeDocument(60000)}},
         nestingDocument("CCNode", std::vector<std::string>(50, "big.ccb")),
         bytes,
         nodes,
         nullptr,
         50,
         0,
         64 << 10,
         {{pastBytes, 0}, {pastNodes, 0}}},
        {"the same, 1 MiB of documents a load",
         {{"big.ccbi", largeDocument(60000)}},
         nestingDocument("CCNode", std::vector<std::string>(50, "big.ccb")),
         1 << 20,
         nodes,
         nullptr,
         17,
         33,
         64 << 10,
         {{pastBytes, 1}, {pastNodes, 0}}},
        {"a document of 100 plain nodes nested 60 times, 2,000 nodes a load",
         {{"plain.ccbi", plainNodes(100)}},
         nestingDocument("CCNode", std::vector<std::string>(60, "plain.ccb")),
         bytes,
         2000,
         nullptr,
         19,
         41,
         64 << 10,
         {{pastBytes, 0}, {pastNodes, 1}}},
        {"a document naming itself 30 times, nested 30 times",
         {{"self.ccbi", nestingDocument("CCNode", selfNaming)}},
         nestingDocument("CCNode", selfNaming),
         bytes,
         nodes,
         nullptr,
         30,
         900,
         64 << 10,
         {{"embeds itself", 1}, {pastNodes, 0}}},
        {"the same, 500 nodes a load",
         {{"self.ccbi", nestingDocument("CCNode", selfNaming)}},
         nestingDocument("CCNode", selfNaming),
         bytes,
         500,
         nullptr,
         15,
         465,
         64 << 10,
         {{"embeds itself", 1}, {pastNodes, 1}}},
        {"a document naming a refused image, nested 20 times",
         {{"sprite.ccbi", spriteOutside()}},
         nestingDocument("CCNode", std::vector<std::string>(20, "sprite.ccb")),
         bytes,
         nodes,
         nullptr,
         20,
         0,
         64 << 10,
         {{"refusing the file name", 1}}},
        {"from memory after a load by name of the document it nests",
         {{"a.ccbi", singleNode("CCLayer")}},
         nestingDocument("CCNode", {"a.ccb"}),
         bytes,
         nodes,
         "a",
         1,
         0,
         64 << 10,
         {{"embeds itself", 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case's nodes go with its own pool.
        struct PoolScope {
            // A scope object instead of plain calls, so the pool is popped even when an ASSERT
            // leaves the test early.
            PoolScope() { CCPoolManager::sharedPoolManager()->push(); }
            ~PoolScope() { CCPoolManager::sharedPoolManager()->pop(); }
        } pool;
        for (const auto& file : c.files)
            write(file.first, text(file.second));
        CCBReader* reader = new CCBReader(CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary());
        reader->autorelease();
        // Set before the optional first load, so that one runs under the same limits.
        reader->setLoadLimits(c.maxBytes, c.maxNodes);
        if (c.loadedBefore) {
            // The same reader then loads from memory. The name "a" must not linger as a document
            // being read, or nesting it would be taken for self-embedding.
            ASSERT_NE(reader->load(c.loadedBefore), nullptr);
        }
        const std::vector<uint8_t> top = c.top.bytes();
        // Built before the heap is measured, so the caller's copy of the top document is not
        // charged to the load.
        CCData* data = new CCData(top.data(), top.size());
        testing::internal::CaptureStdout();
        const size_t heapBefore = heapInUse();
        CCNode* root = reader->loadFromData(data, nullptr, CCSize(320, 480));
        // Measured before the log is fetched, since the returned string would add to the heap, and
        // before the pool drains, so autoreleased leftovers of the load still count.
        const size_t held = heapInUse() - heapBefore;
        const std::string log = testing::internal::GetCapturedStdout();
        data->release();
        ASSERT_NE(root, nullptr);
        NodeCount count;
        countNodes(root, count);
        // The top document's root has a manager as well, hence the added one.
        EXPECT_EQ(count.documents, 1 + c.documents);
        EXPECT_EQ(count.emptyPlaceholders, c.emptyPlaceholders);
        // For the 50 documents of 60 KB the load makes 101 nodes, which allows 64 KiB + 101 * 2
        // KiB, about 270 KB. Keeping each document's bytes until the pool drains would take about
        // 3 MB and fail.
        EXPECT_LE(held, c.heldAtMost + kHeldPerNode * reader->getLoadNodesMade());
        EXPECT_LE(reader->getLoadBytesRead(), c.maxBytes);
        // The top document's own nodes (fewer than its bytes) are made whatever the budget.
        const size_t topNodes = top.size();
        EXPECT_LE(count.nodes, c.maxNodes + topNodes);
        EXPECT_LE(reader->getLoadNodesMade(), c.maxNodes + topNodes);
        // The counts are exact: 1 means that repeated refusals share one line, and 0 that the text
        // must not appear at all.
        for (const auto& line : c.logged)
            EXPECT_EQ(occurrences(log, line.first), line.second) << line.first << "\n" << log.substr(0, 2000);
    }
}

// A node turned by its sequence 0: one sequence, one property and two keyframes, four animation records.
void turningNode(DocumentWriter& doc, uint32_t children) {
    // Writes the node and the number of its children, but not the children; the caller has to
    // write exactly that many nodes right after.
    doc.node("CCNode");
    doc.animatedSequences(1);
    doc.animatedSequence(0, 1);
    doc.animatedProperty("rotation", nodegraph::kDegrees, 2);
    doc.keyframe(0, 1);
    doc.putFloat(0);
    doc.keyframe(1, 1);
    doc.putFloat(90);
    doc.properties(0);
    doc.children(children);
}

// A node-budget refusal says what the load counted (nodes and animation records apart), and which document
// spent it when that is the top one rather than the nested document that came next.
TEST_F(NodeGraphDocumentTest, NodeBudgetRefusalsSayWhatWasCountedAndWhoSpentIt) {
    // 30 turning nodes and their sequence: 30 nodes and 121 animation records.
    DocumentWriter turning;
    // The document's own sequence is the extra record: 30 nodes with four records each make 120,
    // and this one makes 121.
    turning.sequenceCount(1);
    turning.sequence(1, "turn", 0, -1);
    turning.autoPlay(-1);
    turningNode(turning, 29);
    for (int i = 0; i < 29; ++i)
        turningNode(turning, 0);
    write("turning.ccbi", text(turning));
    // 2,100 plain nodes, then a placeholder of a one-node document.
    DocumentWriter big;
    big.sequenceCount(0);
    big.autoPlay(-1);
    big.node("CCNode");
    big.animatedSequences(0);
    big.properties(0);
    // 2,100 plain nodes and the placeholder, so 2,102 nodes with the root. The placeholder comes
    // last, when the top document has already gone past the limit of 2,000 that the test sets.
    big.children(2101);
    for (int i = 0; i < 2100; ++i)
        bareNode(big, "CCNode");
    big.node("CCBFile");
    big.animatedSequences(0);
    big.properties(1);
    big.property(nodegraph::kCCBFile, "ccbFile");
    big.name("small.ccb");
    big.children(0);
    write("big.ccbi", text(big));
    write("small.ccbi", text(singleNode("CCLayer")));
    write("nests.ccbi", text(nestingDocument("CCNode", std::vector<std::string>(50, "turning.ccb"))));

    // In the first case the records are 13 * 121 = 1,573 from the complete documents, then one
    // sequence, four nodes with four records and the fifth node's sequence: 1,591. With 410 nodes
    // that is 2,001, the first count past 2,000. The top document's 15 are its root and the 14
    // placeholders reached so far, leaving 1,986 for the nested ones.
    const struct {
        const char* what;
        const char* top;
        // Nested documents that end up in the tree. The one cut off half-way is not among them,
        // although the log counts what it spent.
        size_t documents;
        // The refusal's line: its start, then the top document's folder, then its end.
        const char* head;
        const char* tail;
        // Node records made when the load is over, placeholders left empty included.
        unsigned long nodes;
    } cases[] = {
        // Each nested document costs its placeholder and 151 records: 13 fit, the 14th is cut off at its
        // fifth node's sequence with 1 + 14 + 13 * 30 + 5 nodes made; 36 empty placeholders follow.
        {"animated nested documents", "nests", 13,
         "turning.ccbi goes past the 2000 nodes one load makes; not read, nor any after it. Counted: 410 "
         "nodes "
         "and 1591 animation records (sequences, animated properties and keyframes count as nodes); 15 of "
         "them in the top document ",
         "nests.ccbi, 1986 in 14 nested documents", 446},
        {"a top document past the budget by itself", "big", 0,
         "small.ccbi is past the 2000 nodes one load makes; not read, nor any after it. Counted: 2102 nodes "
         "and "
         "0 animation records (sequences, animated properties and keyframes count as nodes); the top "
         "document ",
         "big.ccbi spent them itself (2102 nodes and 0 animation records)", 2102},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCBReader* reader = new CCBReader(CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary());
        reader->autorelease();
        reader->setLoadLimits(CCBReader::kMaxLoadBytes, 2000);
        testing::internal::CaptureStdout();
        CCNode* root = reader->load(c.top);
        const std::string log = testing::internal::GetCapturedStdout();
        ASSERT_NE(root, nullptr);
        NodeCount count;
        countNodes(root, count);
        EXPECT_EQ(count.documents, 1 + c.documents);
        // One line stands for the refused document and the placeholders after it, which are passed
        // over without a message.
        EXPECT_EQ(occurrences(log, "nodes one load makes"), 1u) << log;
        // The line is checked at its start and its end only, because the folder in the middle
        // depends on where the test's resources lie.
        const size_t at = log.find(c.head);
        ASSERT_NE(at, std::string::npos) << log;
        const std::string line = log.substr(at, log.find('\n', at) - at);
        const std::string tail = c.tail;
        // The size is compared first: were the line shorter than the expected ending, the unsigned
        // subtraction would wrap.
        EXPECT_TRUE(line.size() >= tail.size() &&
                    line.compare(line.size() - tail.size(), tail.size(), tail) == 0)
            << line;
        // The total made includes the animation records, so they are taken off to compare nodes
        // alone. In the first case the 36 later placeholders raise the logged 410 to 446.
        EXPECT_EQ(reader->getLoadNodesMade() - reader->getLoadAnimationRecords(), c.nodes);
    }
}

// A layer that plays its one-second sequence "spin" as soon as it is read.
DocumentWriter spinningLayer() {
    DocumentWriter doc;
    doc.sequenceCount(1);
    doc.sequence(1, "spin", 0, -1);
    // Naming sequence 0 here starts it as part of the load, so its actions are registered before
    // the document is put in a tree.
    doc.autoPlay(0);
    // The class matters: the recorder below picks out nodes of this class, and the other documents
    // of the test contain none.
    doc.node("CCLayerColor");
    doc.animatedSequences(1);
    doc.animatedSequence(0, 1);
    doc.animatedProperty("rotation", nodegraph::kDegrees, 2);
    doc.keyframe(0, 1);
    doc.putFloat(0);
    doc.keyframe(1, 1);
    doc.putFloat(90);
    doc.properties(0);
    doc.children(0);
    return doc;
}

// Keeps the layers the readers make.
class LayerRecorder : public CCNodeLoaderListener {
public:
    // Called for nodes as they are read, so a layer is recorded even when its document is later
    // dropped from the tree.
    void nodeLoaded(CCNode* node, CCNodeLoader*) override {
        if (dynamic_cast<CCLayerColor*>(node))
            layers.push_back(node);
    }
    // Plain pointers that do not keep the layers alive; they have to be looked at before the
    // autorelease pool drains.
    std::vector<CCNode*> layers;
};

// A nested document that played its sequence but is left out of the tree (its parent went past the
// budget, or the load failed after it) stops playing: the action manager would hold it for good.
TEST_F(NodeGraphDocumentTest, NestedDocumentsLeftOutOfTheTreeStopTheirSequences) {
    write("spin.ccbi", text(spinningLayer()));
    DocumentWriter mid;
    mid.sequenceCount(0);
    mid.autoPlay(-1);
    mid.node("CCNode");
    mid.animatedSequences(0);
    mid.properties(0);
    // The placeholder comes first and the 50 plain nodes after it. With a limit of 30, "spin" is
    // read and playing by the time its parent goes over and is left out.
    mid.children(51);
    mid.node("CCBFile");
    mid.animatedSequences(0);
    mid.properties(1);
    mid.property(nodegraph::kCCBFile, "ccbFile");
    mid.name("spin.ccb");
    mid.children(0);
    for (int i = 0; i < 50; ++i)
        bareNode(mid, "CCNode");
    write("mid.ccbi", text(mid));
    std::vector<uint8_t> cut = nestingDocument("CCNode", {"spin.ccb", "spin.ccb"}).bytes();
    // Two bytes short at the end: the first nested document is complete and playing when the
    // reader runs out of data, so the load as a whole returns null.
    cut.resize(cut.size() - 2);

    struct Case {
        const char* what;
        std::vector<uint8_t> top;
        unsigned long maxNodes;
        bool loads;
    };
    const Case cases[] = {
        {"its parent past the node budget", nestingDocument("CCNode", {"mid.ccb"}).bytes(), 30, true},
        {"the load cut short after it", cut, CCBReader::kMaxLoadNodes, false},
        {"kept in the tree", nestingDocument("CCNode", {"spin.ccb"}).bytes(), CCBReader::kMaxLoadNodes, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LayerRecorder recorder;
        CCBReader* reader =
            new CCBReader(CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary(), nullptr, nullptr, &recorder);
        reader->autorelease();
        reader->setLoadLimits(CCBReader::kMaxLoadBytes, c.maxNodes);
        CCData* data = new CCData(c.top.data(), c.top.size());
        testing::internal::CaptureStdout();
        CCNode* root = reader->loadFromData(data, nullptr, CCSize(320, 480));
        testing::internal::GetCapturedStdout();
        data->release();
        EXPECT_EQ(root != nullptr, c.loads);
        // Without a recorded layer the loop below would check nothing and the test would pass for
        // the wrong reason.
        ASSERT_FALSE(recorder.layers.empty()) << "the nested document was read";
        for (CCNode* layer : recorder.layers) {
            // The root is tested first because the cut load has none. In the case that keeps the
            // layer it stands directly under the root, where its placeholder was.
            const bool inTree = root && layer->getParent() == root;
            // A layer in the tree has two actions, the sequence and its completion callback; both
            // have to be gone from a layer that was left out.
            EXPECT_EQ(director->getActionManager()->numberOfRunningActionsInTarget(layer), inTree ? 2u : 0u);
        }
    }
}

// A script-controlled document whose root is its own outlet (the fuzz seed leak.ccbi): its manager lists
// the root without holding it, so the root goes with the last of its other owners.
TEST_F(NodeGraphDocumentTest, ARootThatIsItsOwnOutletIsFreed) {
    // The flag marks the document as script-controlled, which makes the manager list outlets
    // instead of handing them to an owner.
    DocumentWriter doc(true);
    doc.sequenceCount(0);
    doc.autoPlay(0);
    doc.node("CCNode", kCCBTargetTypeDocumentRoot, "CCNode", "controller");
    doc.animatedSequences(0);
    doc.properties(0);
    doc.children(0);
    CCNode* root = nullptr;
    {
        // The pool closes before the checks, so references held through autoreleased objects, the
        // reader among them, are gone when the count is taken.
        struct PoolScope {
            PoolScope() { CCPoolManager::sharedPoolManager()->push(); }
            ~PoolScope() { CCPoolManager::sharedPoolManager()->pop(); }
        } pool;
        root = loadBytes(doc.bytes());
        ASSERT_NE(root, nullptr);
        // Taken inside the scope; otherwise the root would be freed with the pool.
        root->retain();
    }
    // The count has to be read before the outlet list is asked for, because the list handed out
    // adds a reference of its own.
    EXPECT_EQ(root->retainCount(), 1u) << "held by nothing but this test once the reader is gone";
    CCBAnimationManager* manager = dynamic_cast<CCBAnimationManager*>(root->getUserObject());
    ASSERT_NE(manager, nullptr);
    // The list handed out holds the root itself.
    ASSERT_EQ(manager->getDocumentOutletNodes()->count(), 1u);
    EXPECT_EQ(manager->getDocumentOutletNodes()->objectAtIndex(0), root);
    root->release();
}

TEST_F(NodeGraphDocumentTest, FileNamesGetTheirEnding) {
    const std::vector<uint8_t> bytes = singleNode("CCLayer").bytes();
    write("a.ccbi", std::string(bytes.begin(), bytes.end()));
    // The upper-case name shows that the ending is compared by exact case: "b.CCBI" does not count
    // as having it and gets ".ccbi" added, while "a.ccbi" is left as it is.
    write("b.CCBI.ccbi", std::string(bytes.begin(), bytes.end()));
    CCBReader* reader = new CCBReader(CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary());
    EXPECT_NE(reader->load("a"), nullptr);
    EXPECT_NE(reader->load("a.ccbi"), nullptr);
    EXPECT_NE(reader->load("b.CCBI"), nullptr);
    // An empty name, a null pointer and a file that does not exist all give a null root, and the
    // same reader goes through all of them in turn.
    EXPECT_EQ(reader->load(""), nullptr);
    EXPECT_EQ(reader->load(nullptr), nullptr);
    EXPECT_EQ(reader->load("missing"), nullptr);
    reader->release();
}

TEST_F(NodeGraphDocumentTest, AutoPlayStartsUnlessScriptControlled) {
    // The same document is read in both modes. Without scripts the sequence starts by itself; with
    // them nothing starts, and names and callbacks are listed for the script side to connect.
    for (bool scripted : {false, true}) {
        DocumentWriter doc(scripted);
        doc.sequenceCount(1);
        // The sequence lasts two seconds and calls "later" at second 1. The trailing 2 is the
        // callback's target and comes back as the prefix of "2:later".
        doc.sequence(2, "intro", 0, -1, {{1, "later", 2}});
        doc.autoPlay(0);
        doc.node("CCNode", 0, "", "Controller");
        doc.animatedSequences(0);
        doc.properties(0);
        doc.children(1);
        // Target 1 is the document root, so this outlet belongs in the manager's lists and not in
        // the reader's owner lists.
        doc.node("CCControlButton", 1, "ok");
        doc.animatedSequences(0);
        doc.properties(2);
        doc.property(nodegraph::kBlockCCControl, "ccControl");
        doc.name("onPress");
        // The first callback goes to the owner (2) with the event mask 65, the second to the
        // document root (1). One button thus fills both sets of lists.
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
            // Outside script mode the list is absent, not empty, so callers have to check for null
            // before counting.
            EXPECT_EQ(reader->getNodesWithAnimationManagers(), nullptr);
            continue;
        }
        EXPECT_EQ(manager->getRunningSequenceName(), nullptr) << "scripts start their own sequences";
        EXPECT_EQ(manager->getDocumentControllerName(), "Controller");
        ASSERT_EQ(manager->getDocumentOutletNames()->count(), 1u);
        EXPECT_STREQ(
            static_cast<CCString*>(manager->getDocumentOutletNames()->objectAtIndex(0))->getCString(), "ok");
        // Owner callbacks are kept by the reader and document callbacks by the manager. Names and
        // event masks sit in separate arrays, matched by index.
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
        // These two arrays also run in parallel: the manager at an index belongs to the node at
        // the same index.
        ASSERT_EQ(reader->getNodesWithAnimationManagers()->count(), 1u);
        EXPECT_EQ(reader->getNodesWithAnimationManagers()->objectAtIndex(0), root);
        EXPECT_EQ(reader->getAnimationManagersForNodes()->objectAtIndex(0), manager);
    }
}

} // namespace
