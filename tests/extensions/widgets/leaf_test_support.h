#ifndef TESTS_EXTENSIONS_WIDGETS_LEAF_TEST_SUPPORT_H
#define TESTS_EXTENSIONS_WIDGETS_LEAF_TEST_SUPPORT_H

// Shared pieces of the leaf widget tests: a running touch group in the headless scene, images the
// tests draw themselves, and checks of sizes, points and scales.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CCScheduler.h"
#include "extensions/widgets/TouchGroup.h"
#include "support/touch_test_support.h"

namespace leaftest {

using spritetest::Picture;
using spritetest::RGBA;

inline void expectSize(const engine::CCSize& s, float w, float h) {
    EXPECT_FLOAT_EQ(s.width, w);
    EXPECT_FLOAT_EQ(s.height, h);
}

inline void expectPoint(const engine::CCPoint& p, float x, float y) {
    EXPECT_FLOAT_EQ(p.x, x);
    EXPECT_FLOAT_EQ(p.y, y);
}

inline void expectScale(engine::CCNode* node, float x, float y) {
    EXPECT_FLOAT_EQ(node->getScaleX(), x);
    EXPECT_FLOAT_EQ(node->getScaleY(), y);
}

class LeafTest : public touchtest::TouchSceneTest {
protected:
    void SetUp() override {
        TouchSceneTest::SetUp();
        frame(); // the scene runs from the first frame on
        group = engine::ui::TouchGroup::create();
        scene->addChild(group);
    }
    // A one-colour PNG in the resource folder; returns its name.
    std::string image(const std::string& name, unsigned int w, unsigned int h, RGBA colour) {
        write(name, spritetest::png(Picture(w, h, colour)));
        return name;
    }
    std::string image(const std::string& name, const Picture& picture) {
        write(name, spritetest::png(picture));
        return name;
    }
    struct Frame {
        std::string name;
        int x, y, width, height;
    };
    // A sprite sheet of the picture with the given frames, loaded into the frame cache.
    void sheet(const std::string& name, const Picture& picture, const std::vector<Frame>& frames) {
        using namespace spritetest::pl;
        std::string body;
        for (const Frame& f : frames) {
            const std::string size = "{" + std::to_string(f.width) + "," + std::to_string(f.height) + "}";
            const std::string rect =
                "{{" + std::to_string(f.x) + "," + std::to_string(f.y) + "}," + size + "}";
            body += entry(f.name, dict(entry("frame", str(rect)) + entry("offset", str("{0,0}")) +
                                       entry("sourceSize", str(size))));
        }
        image(name + ".png", picture);
        write(name + ".plist",
              doc(dict(entry("frames", dict(body)) + entry("metadata", dict(entry("format", integer(2)))))));
        engine::CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(
            (name + ".plist").c_str());
    }
    void tap(float x, float y) {
        begin(x, y);
        end(x, y);
    }
    // Runs the actions of the scene for dt seconds, without drawing. The first tick only starts the
    // actions begun since the last one.
    void runActions(float dt) {
        director->getScheduler()->update(0);
        director->getScheduler()->update(dt);
    }

    engine::ui::TouchGroup* group = nullptr;
};

} // namespace leaftest

#endif
