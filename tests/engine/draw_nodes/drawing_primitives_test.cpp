/*
 * Draws lines, polygons, circles, curves and points inside real frames and checks the pixels and
 * draw calls that result. A test passes its calls as a lambda to drawFrame, which hangs it on a
 * temporary node, renders once and takes the node away again; at and lit then read what that frame
 * left behind. The draw colour and the point size are global and outlive a frame, so the fixture
 * sets both before and after a test. Many coordinates end in .5, which puts a line through the
 * middle of a pixel row or column instead of along its border.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "actions/CCActionCatmullRom.h"
#include "draw_nodes/CCDrawingPrimitives.h"
#include "support/sprite_test_support.h"

using namespace engine;
using namespace spritetest;

namespace {

// A node whose draw runs the given primitives, in its own space (the node sits at the origin).
class PrimitivesNode : public CCNode {
public:
    // The node is autoreleased, so only the scene it is added to keeps it alive through the frame,
    // whose pool drain would otherwise free it.
    static PrimitivesNode* create(std::function<void()> drawing) {
        PrimitivesNode* node = new PrimitivesNode();
        node->m_drawing = std::move(drawing);
        node->autorelease();
        return node;
    }
    // Runs m_drawing unchecked; an empty std::function would throw std::bad_function_call here.
    void draw() override { m_drawing(); }

private:
    std::function<void()> m_drawing;
};

constexpr RGBA kYellow{255, 255, 0, 255};

// Both corners belong to the box, so {60, 50, 60, 50} is one pixel and not an empty area.
struct Box {
    int x0, y0, x1, y1;
};

class DrawingPrimitivesTest : public SpriteSceneTest {
protected:
    void SetUp() override {
        SpriteSceneTest::SetUp();
        ccDrawColor4F(1, 1, 1, 1);
        ccPointSize(1);
    }
    // Runs even when a fatal assertion ends a test early, so a changed colour or size does not
    // reach later tests. The reset comes before the base class takes down its part.
    void TearDown() override {
        ccDrawColor4F(1, 1, 1, 1);
        ccPointSize(1);
        SpriteSceneTest::TearDown();
    }

    // Draws one frame with the primitives; returns its draw calls.
    unsigned int drawFrame(std::function<void()> drawing) {
        PrimitivesNode* node = PrimitivesNode::create(std::move(drawing));
        scene->addChild(node);
        const unsigned int calls = frame();
        // Without this the next case of the same test would draw this shape again. The pixels
        // already rendered stay readable.
        scene->removeChild(node, true);
        return calls;
    }

    // Pixels of the box (inclusive) that are not the clear colour.
    int lit(const Box& b) const {
        // A count, not a yes or no, lets a test ask for exactly one lit pixel, as the one-pixel
        // point does in its 9 x 9 box.
        int n = 0;
        for (int y = b.y0; y <= b.y1; ++y) {
            for (int x = b.x0; x <= b.x1; ++x) {
                if (at(x, y) != kClear) {
                    ++n;
                }
            }
        }
        return n;
    }
};

TEST_F(DrawingPrimitivesTest, EachShapeDrawsWhereItShouldInItsCalls) {
    CCPointArray* square = CCPointArray::create(4);
    // The lambdas capture the pointer by reference and run in later frames, so one reference has
    // to be held until the loop is over.
    square->retain(); // across the frames' pool drains
    square->addControlPoint(ccp(40, 40));
    square->addControlPoint(ccp(120, 40));
    square->addControlPoint(ccp(120, 120));
    square->addControlPoint(ccp(40, 120));
    // The closing edge runs from (60.5, 100.5) back to (20.5, 20.5) with its middle at (40.5,
    // 60.5). The box round that point must be dark for the open polygon and lit for the closed
    // one.
    const CCPoint triangle[3] = {ccp(20.5f, 20.5f), ccp(100.5f, 20.5f), ccp(60.5f, 100.5f)};

    // The boxes follow from the geometry. The quadratic Bezier reaches y = (100.5 + 2 x 300.5 +
    // 100.5) / 4 = 200.5 halfway, but stays at 100.5 when one segment joins its ends.
    const struct {
        std::string name;
        std::function<void()> drawing;
        // The rectangle outline costs four calls because its sides are separate lines; a polygon,
        // circle or curve costs one, whatever its number of points.
        unsigned int calls;
        std::vector<Box> on;  // each box has a lit pixel
        std::vector<Box> off; // each box has none
    } cases[] = {
        {"line",
         [] { ccDrawLine(ccp(20.5f, 50.5f), ccp(100.5f, 50.5f)); },
         1,
         {{20, 50, 20, 50}, {60, 50, 60, 50}, {99, 50, 99, 50}},
         {{20, 52, 100, 60}, {102, 45, 110, 55}}},
        {"rectangle outline: four lines",
         [] { ccDrawRect(ccp(20.5f, 20.5f), ccp(80.5f, 60.5f)); },
         4,
         {{50, 20, 50, 20}, {80, 40, 80, 40}, {50, 60, 50, 60}, {20, 40, 20, 40}},
         {{25, 25, 75, 55}}},
        {"open polygon leaves the closing edge out",
         [&] { ccDrawPoly(triangle, 3, false); },
         1,
         {{60, 20, 60, 20}, {80, 60, 81, 61}},
         {{38, 58, 42, 62}, {50, 30, 70, 40}}},
        {"closed polygon",
         [&] { ccDrawPoly(triangle, 3, true); },
         1,
         {{60, 20, 60, 20}, {39, 59, 41, 61}},
         {{50, 30, 70, 40}}},
        {"solid polygon",
         [&] { ccDrawSolidPoly(triangle, 3, ccc4f(1, 1, 0, 1)); },
         1,
         {{50, 30, 70, 40}},
         {{10, 10, 18, 18}, {25, 80, 35, 90}}},
        {"circle of 4 segments is a diamond",
         [] { ccDrawCircle(ccp(160.5f, 240.5f), 40, 0, 4, false); },
         1,
         {{199, 239, 201, 241}, {180, 260, 180, 260}, {140, 220, 140, 220}},
         {{165, 238, 195, 242}, {155, 245, 165, 255}}},
        {"circle with the line to its centre",
         [] { ccDrawCircle(ccp(160.5f, 240.5f), 40, 0, 4, true); },
         1,
         {{180, 240, 180, 240}, {165, 240, 165, 240}},
         {{155, 245, 165, 255}}},
        {"circle stretched across",
         [] { ccDrawCircle(ccp(160.5f, 240.5f), 40, 0, 4, false, 2, 1); },
         1,
         {{239, 239, 241, 241}, {79, 239, 81, 241}},
         {{165, 238, 225, 242}}},
        {"quadratic Bezier of one segment is the straight line",
         [] { ccDrawQuadBezier(ccp(20.5f, 100.5f), ccp(60.5f, 300.5f), ccp(100.5f, 100.5f), 1); },
         1,
         {{60, 100, 60, 100}},
         {{20, 105, 100, 300}}},
        {"quadratic Bezier bends towards its control point",
         [] { ccDrawQuadBezier(ccp(20.5f, 100.5f), ccp(60.5f, 300.5f), ccp(100.5f, 100.5f), 32); },
         1,
         {{59, 197, 61, 203}},
         {{55, 100, 65, 110}}},
        {"cubic Bezier",
         [] {
             // Halfway along, y is (100.5 + 3 x 200.5 + 3 x 200.5 + 100.5) / 8 = 175.5 and x is
             // 60.5, the middle of the first lit box.
             ccDrawCubicBezier(ccp(20.5f, 100.5f), ccp(20.5f, 200.5f), ccp(100.5f, 200.5f),
                               ccp(100.5f, 100.5f), 32);
         },
         1,
         {{58, 173, 62, 177}, {20, 100, 20, 100}, {99, 100, 101, 103}},
         {{40, 100, 80, 150}}},
        // Vertex 1 of 8 takes the last control point (40, 120) as the first one's predecessor: it lies at
        // (80, 35), not at (80, 37.5) as with the first point repeated.
        {"Catmull-Rom over four points",
         [&] { ccDrawCatmullRom(square, 8); },
         1,
         {{79, 34, 81, 36}, {124, 79, 126, 81}},
         {{79, 37, 81, 40}, {60, 60, 100, 100}}},
        {"no segments draw nothing",
         [&] {
             // The four calls share one frame, so a total of 0 covers them together.
             ccDrawCircle(ccp(100, 100), 40, 0, 0, true);
             ccDrawQuadBezier(ccp(0, 0), ccp(50, 50), ccp(100, 0), 0);
             ccDrawCubicBezier(ccp(0, 0), ccp(50, 50), ccp(60, 50), ccp(100, 0), 0);
             ccDrawCardinalSpline(square, 0.5f, 0);
         },
         0,
         {},
         {{0, 0, 319, 479}}},
        {"splines over no points draw nothing",
         [] {
             ccDrawCatmullRom(nullptr, 8);
             // This array is used as soon as it is made and so needs no retain.
             ccDrawCardinalSpline(CCPointArray::create(0), 0.5f, 8);
         },
         0,
         {},
         {{0, 0, 319, 479}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before the box checks, which read the frame rendered here.
        EXPECT_EQ(drawFrame(c.drawing), c.calls);
        for (const Box& b : c.on) {
            EXPECT_GT(lit(b), 0) << "nothing in (" << b.x0 << ", " << b.y0 << ") - (" << b.x1 << ", " << b.y1
                                 << ")";
        }
        for (const Box& b : c.off) {
            EXPECT_EQ(lit(b), 0) << "something in (" << b.x0 << ", " << b.y0 << ") - (" << b.x1 << ", "
                                 << b.y1 << ")";
        }
    }
    // Balances the retain, after the last case that reads the array.
    square->release();
}

TEST_F(DrawingPrimitivesTest, ColoursAndPointSize) {
    // A byte colour is each byte / 255; a solid shape's own colour does not become the draw colour.
    EXPECT_EQ(drawFrame([] {
                  ccDrawColor4B(255, 128, 0, 255);
                  ccDrawSolidRect(ccp(10, 10), ccp(30, 30), ccc4f(0, 0, 1, 1));
                  // Has to come out in the byte colour; blue would mean that the rectangle had
                  // replaced the draw colour.
                  ccDrawLine(ccp(10, 50.5f), ccp(30, 50.5f));
                  ccDrawColor4F(0.5f, 0.5f, 0.5f, 1);
                  ccDrawLine(ccp(10, 60.5f), ccp(30, 60.5f));
              }),
              3u);
    EXPECT_EQ(at(20, 20), kBlue);
    EXPECT_TRUE(engine::test::colorNear(at(20, 50), RGBA{255, 128, 0, 255}, 1));
    // 0.5 x 255 = 127.5 may be stored as 127 or 128, hence the tolerance of 1.
    EXPECT_TRUE(engine::test::colorNear(at(20, 60), RGBA{128, 128, 128, 255}, 1));

    // Points are squares of the point size in pixels.
    drawFrame([] {
        ccDrawColor4F(1, 1, 0, 1);
        ccPointSize(6);
        ccDrawPoint(ccp(100, 100));
        ccPointSize(1);
        const CCPoint one = ccp(200.5f, 100.5f);
        ccDrawPoints(&one, 1);
    });
    // (100, 100) is a pixel corner, so a square of 6 spans 97 to 103 and covers pixels 97 to 102.
    EXPECT_EQ(at(97, 97), kYellow);
    EXPECT_EQ(at(102, 102), kYellow);
    EXPECT_EQ(at(95, 100), kClear);
    EXPECT_EQ(at(104, 100), kClear);
    EXPECT_EQ(at(200, 100), kYellow);
    EXPECT_EQ(lit({196, 96, 204, 104}), 1);

    // The size is given in points: times the content scale factor.
    director->setContentScaleFactor(2.0f);
    ccPointSize(2);
    EXPECT_FLOAT_EQ(ccDrawGetPointSize(), 4.0f);
    // Needed before TearDown, where ccPointSize(1) under a factor of 2 would give 2. The check
    // above is an EXPECT, so this line runs even if it fails.
    director->setContentScaleFactor(1.0f);
}

TEST_F(DrawingPrimitivesTest, FreedProgramIsFetchedAgain) {
    drawFrame([] { ccDrawLine(ccp(10, 10.5f), ccp(50, 10.5f)); });
    // The next line has to draw with no set-up call in between, so the drawing functions must
    // notice by themselves that the program is gone.
    ccDrawFree();
    EXPECT_EQ(drawFrame([] { ccDrawLine(ccp(10, 20.5f), ccp(50, 20.5f)); }), 1u);
    EXPECT_EQ(at(30, 20), kWhite);
}

TEST_F(DrawingPrimitivesTest, PointListsWithoutPointsDrawNothing) {
    // The counts are not zero, so a check of the count alone would let these calls read through
    // null; the pointer itself has to be checked.
    EXPECT_EQ(drawFrame([] {
                  ccDrawPoints(nullptr, 5);
                  ccDrawPoly(nullptr, 3, true);
                  ccDrawSolidPoly(nullptr, 3, ccc4f(1, 0, 0, 1));
              }),
              0u);
    EXPECT_EQ(lit({0, 0, 319, 479}), 0);
}

} // namespace
