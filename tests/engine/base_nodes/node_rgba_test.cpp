/*
 * Checks how opacity and colour pass from parents to children, and runs the same expectations on
 * the node class and the layer class. Each node has its own value and a displayed one, which is
 * the own value scaled by the parent's displayed value over 255. The displayed value changes when
 * a setter is called, so the order of switching cascading on and setting values decides what the
 * tests see. The last test checks that a second init brings back the defaults.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base_nodes/CCNodeRGBA.h"
#include "support/scene_test_support.h"
#include "layers_scenes/CCLayerRGBA.h"

using namespace engine;

namespace {

class NodeRGBATest : public scene_test::SceneTest {};

// The same rules hold for both coloured node classes.
struct Kind {
    const char* name;
    std::function<CCNode*()> make;
};

const Kind kKinds[] = {
    {"node", [] { return static_cast<CCNode*>(CCNodeRGBA::create()); }},
    {"layer", [] { return static_cast<CCNode*>(CCLayerRGBA::create()); }},
};

// Casts sideways from the node base to the colour interface. The result is null for a node without
// that interface, so it is used only on nodes made by a Kind.
CCRGBAProtocol* rgba(CCNode* n) {
    return dynamic_cast<CCRGBAProtocol*>(n);
}

TEST_F(NodeRGBATest, CascadingOpacityTruncatesTheProductAndStopsAtPlainNodes) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        CCNode* parent = keep(k.make());
        CCNode* child = k.make();
        CCNode* plain = CCNode::create();
        CCNode* grandchild = k.make();
        // The tree is parent, child, and beside it a plain node with a coloured grandchild, so one
        // change on the parent tests both branches.
        parent->addChild(child);
        parent->addChild(plain);
        plain->addChild(grandchild);

        EXPECT_EQ(rgba(parent)->getOpacity(), 255);
        EXPECT_FALSE(rgba(parent)->isCascadeOpacityEnabled());
        EXPECT_FALSE(rgba(parent)->isOpacityModifyRGB());
        // The setter has no effect on these classes; the flag still reads false afterwards.
        rgba(parent)->setOpacityModifyRGB(true);
        EXPECT_FALSE(rgba(parent)->isOpacityModifyRGB());

        // Cascading is switched on before the values are set, because the setters are what pushes
        // a value down.
        rgba(parent)->setCascadeOpacityEnabled(true);
        rgba(child)->setCascadeOpacityEnabled(true);
        rgba(child)->setOpacity(100);
        EXPECT_EQ(rgba(child)->getDisplayedOpacity(), 100) << "the parent is still at 255";
        rgba(parent)->setOpacity(128);
        EXPECT_EQ(rgba(parent)->getDisplayedOpacity(), 128);
        EXPECT_EQ(rgba(child)->getDisplayedOpacity(), 50) << "12800 / 255.0 = 50.19";
        EXPECT_EQ(rgba(child)->getOpacity(), 100);
        EXPECT_EQ(rgba(grandchild)->getDisplayedOpacity(), 255) << "a plain node stops the cascade";

        // A child that does not cascade still gets its parent's update, but its own setter ignores
        // the parent.
        rgba(child)->setCascadeOpacityEnabled(false);
        rgba(child)->setOpacity(255);
        EXPECT_EQ(rgba(child)->getDisplayedOpacity(), 255);
        // The same 128 as before, yet the call is needed and is not skipped as unchanged: it
        // pushes down to the child, where 255 * 128 / 255 gives 128.
        rgba(parent)->setOpacity(128);
        EXPECT_EQ(rgba(child)->getDisplayedOpacity(), 128);
    }
}

TEST_F(NodeRGBATest, CascadingColourWorksChannelByChannel) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        CCNode* parent = keep(k.make());
        CCNode* child = k.make();
        parent->addChild(child);

        rgba(child)->setCascadeColorEnabled(true);
        rgba(child)->setColor(ccc3(200, 100, 255));
        // The parent does not cascade: white.
        EXPECT_TRUE(ccc3BEqual(rgba(child)->getDisplayedColor(), ccc3(200, 100, 255)));

        rgba(parent)->setColor(ccc3(128, 255, 3));
        EXPECT_TRUE(ccc3BEqual(rgba(child)->getDisplayedColor(), ccc3(200, 100, 255)))
            << "enabling nothing on the parent passes nothing down";
        // The flag alone changes nothing on display, so the parent's colour has to be set once
        // more below to reach the child.
        rgba(parent)->setCascadeColorEnabled(true);
        EXPECT_TRUE(ccc3BEqual(rgba(child)->getDisplayedColor(), ccc3(200, 100, 255)))
            << "enabling cascading recomputes nothing";
        rgba(parent)->setColor(ccc3(128, 255, 3));
        // Every channel is multiplied and truncated on its own: green is 100 * 255 / 255 = 100 and
        // blue is 255 * 3 / 255 = 3.
        const ccColor3B shown = rgba(child)->getDisplayedColor();
        EXPECT_EQ(shown.r, 100); // 25600 / 255.0 = 100.39
        EXPECT_EQ(shown.g, 100);
        EXPECT_EQ(shown.b, 3);
        EXPECT_TRUE(ccc3BEqual(rgba(child)->getColor(), ccc3(200, 100, 255)));

        // The child's own setter now consults the cascading parent.
        rgba(child)->setColor(ccc3(255, 255, 255));
        // A white child shows the parent's colour unchanged, since 255 * 128 / 255 is 128 and the
        // other channels follow in the same way.
        EXPECT_TRUE(ccc3BEqual(rgba(child)->getDisplayedColor(), ccc3(128, 255, 3)));

        // A child added later keeps its values until the next update.
        CCNode* late = k.make();
        rgba(late)->setColor(ccc3(10, 20, 30));
        parent->addChild(late);
        EXPECT_TRUE(ccc3BEqual(rgba(late)->getDisplayedColor(), ccc3(10, 20, 30)));
    }
}

TEST_F(NodeRGBATest, InitResetsEverything) {
    CCNodeRGBA* n = keep(CCNodeRGBA::create());
    // Everything is moved away from its default first, so that a field init forgot would show.
    n->setColor(ccc3(1, 2, 3));
    n->setOpacity(4);
    n->setCascadeColorEnabled(true);
    n->setCascadeOpacityEnabled(true);
    // Called on a node that create has already set up. Own and displayed values must both return
    // to white and 255, and both cascade flags must be off.
    EXPECT_TRUE(n->init());
    EXPECT_TRUE(ccc3BEqual(n->getColor(), ccWHITE));
    EXPECT_TRUE(ccc3BEqual(n->getDisplayedColor(), ccWHITE));
    EXPECT_EQ(n->getDisplayedOpacity(), 255);
    EXPECT_FALSE(n->isCascadeColorEnabled());
    EXPECT_FALSE(n->isCascadeOpacityEnabled());
}

} // namespace
