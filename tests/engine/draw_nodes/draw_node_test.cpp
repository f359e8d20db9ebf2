#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "draw_nodes/CCDrawNode.h"
#include "support/sprite_test_support.h"

using namespace engine;
using namespace spritetest;
using engine::test::colorNear;

namespace {

class DrawNodeTest : public SpriteSceneTest {
protected:
    CCDrawNode* addNode(const CCPoint& position) {
        CCDrawNode* node = CCDrawNode::create();
        node->setPosition(position);
        scene->addChild(node);
        return node;
    }
};

TEST_F(DrawNodeTest, VertexCountsAndGrowth) {
    CCDrawNode* node = CCDrawNode::create();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getBufferCapacity(), 512u);
    EXPECT_EQ(node->getBufferCount(), 0u);
    EXPECT_EQ(node->getBlendFunc().src, static_cast<GLenum>(GL_ONE));
    EXPECT_EQ(node->getBlendFunc().dst, static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA));

    // 9 x count - 6 vertices: count - 2 fill triangles and two triangles per edge.
    CCPoint verts[5] = {ccp(0, 0), ccp(10, 0), ccp(10, 10), ccp(5, 15), ccp(0, 10)};
    const ccColor4F red = ccc4f(1, 0, 0, 1);
    const struct {
        unsigned int count;
        float border;
        unsigned int added;
    } cases[] = {{0, 1, 0}, {1, 1, 0}, {2, 0, 12}, {3, 1, 21}, {4, 0, 30}, {5, 2, 39}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " vertices");
        const unsigned int before = node->getBufferCount();
        node->drawPolygon(verts, c.count, red, c.border, red);
        EXPECT_EQ(node->getBufferCount() - before, c.added);
    }
    node->clear();
    node->drawRect(100, 50, 0, red);
    EXPECT_EQ(node->getBufferCount(), 30u);

    // Growth takes at least the current capacity again.
    node->clear();
    EXPECT_TRUE(node->ensureCapacity(512));
    EXPECT_EQ(node->getBufferCapacity(), 512u);
    EXPECT_TRUE(node->ensureCapacity(600));
    EXPECT_EQ(node->getBufferCapacity(), 1112u);
    node->drawRect(10, 10, 0, red);
    EXPECT_TRUE(node->ensureCapacity(1100));
    EXPECT_EQ(node->getBufferCapacity(), 2224u);
    // A size no GL buffer could take changes nothing.
    EXPECT_FALSE(node->ensureCapacity(4000000000u));
    EXPECT_EQ(node->getBufferCapacity(), 2224u);
    EXPECT_EQ(node->getBufferCount(), 30u);
}

TEST_F(DrawNodeTest, EdgeVerticesAreFiniteAndColoursClamped) {
    CCDrawNode* node = CCDrawNode::create();
    // A two-point polygon turns back on itself at both ends: its mitres have no direction.
    CCPoint segment[2] = {ccp(10, 10), ccp(50, 10)};
    node->drawPolygon(segment, 2, ccc4f(2.0f, -1.0f, 0.5f, NAN), 1.0f, ccc4f(1, 1, 1, 1));
    ASSERT_EQ(node->getBufferCount(), 12u);
    for (unsigned int i = 0; i < node->getBufferCount(); ++i) {
        const ccV2F_C4B_T2F& v = node->getBuffer()[i];
        EXPECT_TRUE(std::isfinite(v.vertices.x) && std::isfinite(v.vertices.y)) << "vertex " << i;
    }

    node->clear();
    CCPoint triangle[3] = {ccp(0, 0), ccp(10, 0), ccp(0, 10)};
    node->drawPolygon(triangle, 3, ccc4f(2.0f, -1.0f, 0.5f, NAN), 0, ccc4f(0, 0, 0, 0));
    const ccColor4B fill = node->getBuffer()[0].colors;
    EXPECT_EQ(fill.r, 255);
    EXPECT_EQ(fill.g, 0);
    EXPECT_EQ(fill.b, 127); // truncated
    EXPECT_EQ(fill.a, 0);
}

TEST_F(DrawNodeTest, FilledAndOutlinedShapesInOneDrawCall) {
    // Filled only: the shape covers its rectangle (edges widened by half a unit).
    CCDrawNode* filled = addNode(ccp(20, 20));
    filled->drawRect(100, 50, 0, ccc4f(1, 0, 0, 1));
    // Red inside a blue border 2 units wide on each side of the outline (x 148..152 and 208..212).
    CCDrawNode* outlined = addNode(ccp(150, 20));
    CCPoint square[4] = {ccp(0, 0), ccp(60, 0), ccp(60, 60), ccp(0, 60)};
    outlined->drawPolygon(square, 4, ccc4f(1, 0, 0, 1), 2.0f, ccc4f(0, 0, 1, 1));
    // Half-transparent fill: colours are premultiplied, then blended (one, one minus source alpha).
    CCDrawNode* faint = addNode(ccp(20, 200));
    faint->drawRect(40, 40, 0, ccc4f(0, 1, 0, 0.5f));
    // Several shapes, one draw call.
    faint->drawRect(10, 10, 0, ccc4f(0, 1, 0, 0.5f));

    EXPECT_EQ(frame(), 3u);
    const struct {
        int x, y;
        RGBA color;
    } probes[] = {
        {22, 22, kRed},    {118, 68, kRed},   {70, 45, kRed},    {17, 45, kClear},
        {123, 45, kClear}, {70, 73, kClear},  {180, 50, kRed},   {154, 50, kRed},
        {151, 50, kBlue},  {149, 50, kBlue},  {146, 50, kClear}, {209, 50, kBlue},
        {211, 50, kBlue},  {214, 50, kClear}, {180, 81, kBlue},  {180, 83, kClear},
    };
    for (const auto& p : probes) {
        EXPECT_EQ(at(p.x, p.y), p.color) << "at (" << p.x << ", " << p.y << ")";
    }
    EXPECT_TRUE(colorNear(at(40, 220), RGBA{0, 127, 0, 255}, 2));
    // The two shapes overlap there: 1/2 + 1/2 x 1/2.
    EXPECT_TRUE(colorNear(at(25, 205), RGBA{0, 191, 0, 255}, 3));
}

TEST_F(DrawNodeTest, ClearedNodeDrawsNothingAndNewShapesShow) {
    CCDrawNode* node = addNode(ccp(50, 50));
    node->drawRect(30, 30, 0, ccc4f(1, 1, 1, 1));
    EXPECT_EQ(frame(), 1u);
    EXPECT_EQ(at(65, 65), kWhite);

    node->clear();
    EXPECT_EQ(frame(), 0u);
    EXPECT_EQ(at(65, 65), kClear);

    // The buffer is uploaded again after growing past its first size.
    std::vector<CCPoint> many;
    for (int i = 0; i < 100; ++i) {
        many.push_back(ccp(100 + 40 * std::cos(i * 0.0628318f), 100 + 40 * std::sin(i * 0.0628318f)));
    }
    node->drawPolygon(many.data(), static_cast<unsigned int>(many.size()), ccc4f(0, 0, 1, 1), 0,
                      ccc4f(0, 0, 0, 0));
    EXPECT_GT(node->getBufferCapacity(), 512u);
    EXPECT_EQ(frame(), 1u);
    EXPECT_EQ(at(150, 150), kBlue);
    EXPECT_EQ(at(150, 200), kClear);
}

} // namespace
