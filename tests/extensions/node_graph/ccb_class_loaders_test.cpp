// The shared loader library and what each class loader makes of the names its class knows.

#include <gtest/gtest.h>

#include "extensions/controls/CCScale9Sprite.h"
#include "extensions/node_graph/CCNodeLoader.h"
#include "extensions/scroll_views/CCScrollView.h"
#include "layers_scenes/CCLayerGradient.h"
#include "node_graph_test_support.h"
#include "support/sprite_test_support.h"

namespace {

using namespace engine;
using namespace engine::extension;
using namespace nodegraphtest;
using nodegraph::DocumentWriter;

// Adds nothing to the sprite scene fixture; it gives these tests a suite name of their own.
class NodeGraphLoaderTest : public spritetest::SpriteSceneTest {};

TEST_F(NodeGraphLoaderTest, TheSharedLibraryHoldsTheFourteenClasses) {
    CCNodeLoaderLibrary* library = CCNodeLoaderLibrary::sharedCCNodeLoaderLibrary();
    // The count closes the list that follows: fourteen entries, with all fourteen names found,
    // leave no room for a class the test doesn't name. Registering another class means changing
    // both.
    EXPECT_EQ(library->size(), 14u);
    for (const char* name : {"CCNode", "CCLayer", "CCLayerColor", "CCLayerGradient", "CCSprite",
                             "CCLabelBMFont", "CCLabelTTF", "CCScale9Sprite", "CCScrollView", "CCBFile",
                             "CCMenu", "CCMenuItemImage", "CCControlButton", "CCParticleSystemQuad"})
        EXPECT_NE(library->getCCNodeLoader(name), nullptr) << name;
    // These two stand for classes that have loaders for derived classes but none of their own: the
    // lookup answers null and does not fall back to a related loader.
    EXPECT_EQ(library->getCCNodeLoader("CCMenuItem"), nullptr);
    EXPECT_EQ(library->getCCNodeLoader("CCControl"), nullptr);

    // Registering goes to a separate library, because the shared one is a singleton and an extra
    // "X" would change the count checked above for later tests.
    CCNodeLoaderLibrary* own = CCNodeLoaderLibrary::library();
    CCNodeLoader* first = CCNodeLoader::create();
    own->registerCCNodeLoader("X", first);
    own->registerCCNodeLoader("X", CCNodeLoader::create());
    EXPECT_EQ(own->getCCNodeLoader("X"), first) << "a second registration leaves the first loader";
}

// One node of the class with one colour property named "color" and a Check named as given.
std::string loadAndLog(const std::string& className, const std::string& checkName, CCNode** out) {
    DocumentWriter doc;
    // The writer emits values in the order of these calls, and each count goes ahead of its items:
    // properties(2) must be followed by exactly two properties, or the reader takes the next bytes
    // for something else.
    doc.sequenceCount(0);
    doc.autoPlay(-1);
    doc.node(className);
    doc.animatedSequences(0);
    doc.properties(2);
    doc.property(nodegraph::kColor3, "color");
    doc.putByte(10);
    doc.putByte(20);
    doc.putByte(30);
    doc.property(nodegraph::kCheck, checkName);
    doc.putBool(true);
    doc.children(0);
    // Capturing starts just before the load, so the returned text is the reader's own output. The
    // node comes back through `out` and may be null, which the callers check before using it.
    testing::internal::CaptureStdout();
    *out = loadBytes(doc.bytes());
    return testing::internal::GetCapturedStdout();
}

TEST_F(NodeGraphLoaderTest, EachLayerLoaderKnowsItsOwnNames) {
    CCNode* node = nullptr;
    // Both names are known to this loader, so the log stays free of complaints. Green is the
    // second of the bytes 10, 20, 30, so finding 20 there also shows the channels keep their
    // order.
    std::string log = loadAndLog("CCLayerColor", "isMouseEnabled", &node);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(static_cast<CCLayerColor*>(node)->getColor().g, 20);
    EXPECT_EQ(log.find("Unexpected"), std::string::npos) << log;

    // The same document with another class: "color" is now reported, yet the node is still made
    // and the Check after it still read, so an unknown property's value is consumed instead of
    // ending the load.
    log = loadAndLog("CCLayerGradient", "isKeyboardEnabled", &node);
    ASSERT_NE(node, nullptr);
    EXPECT_NE(log.find("Unexpected property: 'color'!"), std::string::npos) << log;
    EXPECT_EQ(log.find("isKeyboardEnabled"), std::string::npos) << log;
}

TEST_F(NodeGraphLoaderTest, NinePatchSizesAndScrollViewContainers) {
    DocumentWriter doc;
    doc.sequenceCount(0);
    doc.autoPlay(-1);
    doc.node("CCScale9Sprite");
    doc.animatedSequences(0);
    doc.properties(3);
    // The two sizes differ on purpose: 300 x 300 is written first and 40 x 30 second, so a width
    // of 40 can only come from the preferred size.
    doc.property(nodegraph::kSize, "contentSize");
    doc.putFloat(300);
    doc.putFloat(300);
    doc.putUInt(0);
    doc.property(nodegraph::kSize, "preferedSize");
    doc.putFloat(40);
    doc.putFloat(30);
    doc.putUInt(0);
    doc.property(nodegraph::kFloat, "insetLeft");
    doc.putFloat(4);
    doc.children(0);
    CCScale9Sprite* patch = dynamic_cast<CCScale9Sprite*>(loadBytes(doc.bytes()));
    ASSERT_NE(patch, nullptr);
    EXPECT_FLOAT_EQ(patch->getContentSize().width, 40) << "the preferred size, not the content size";
    EXPECT_FLOAT_EQ(patch->getInsetLeft(), 4);

    // The container is followed by file name, so the inner document has to be on disk before the
    // view, itself read from memory, is loaded.
    const std::vector<uint8_t> inner = singleNode("CCLayer").bytes();
    write("list.ccbi", std::string(inner.begin(), inner.end()));
    DocumentWriter view;
    view.sequenceCount(0);
    view.autoPlay(-1);
    view.node("CCScrollView");
    view.animatedSequences(0);
    view.properties(5);
    view.property(nodegraph::kSize, "contentSize");
    view.putFloat(120);
    view.putFloat(80);
    view.putUInt(0);
    view.property(nodegraph::kCCBFile, "container");
    view.name("list.ccbi");
    view.property(nodegraph::kCheck, "clipsToBounds");
    view.putBool(false);
    view.property(nodegraph::kCheck, "bounces");
    view.putBool(false);
    // The value 1 has to arrive as the vertical direction, which the last check compares with the
    // enum constant.
    view.property(nodegraph::kIntegerLabeled, "direction");
    view.putInt(1);
    view.children(0);
    CCScrollView* scroll = dynamic_cast<CCScrollView*>(loadBytes(view.bytes()));
    ASSERT_NE(scroll, nullptr);
    EXPECT_FLOAT_EQ(scroll->getViewSize().width, 120) << "contentSize sets the view size";
    EXPECT_NE(dynamic_cast<CCLayer*>(scroll->getContainer()), nullptr)
        << "the container is the nested document";
    EXPECT_FALSE(scroll->isClippingToBounds());
    EXPECT_FALSE(scroll->isBounceable());
    EXPECT_EQ(scroll->getDirection(), kCCScrollViewDirectionVertical);
}

} // namespace
