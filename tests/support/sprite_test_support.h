#ifndef TESTS_SUPPORT_SPRITE_TEST_SUPPORT_H
#define TESTS_SUPPORT_SPRITE_TEST_SUPPORT_H

// Shared pieces of the sprite tests: a director drawing whole frames into the headless view with a
// pixel-exact 2D projection over a resource folder of its own, and writers for the fixtures the tests draw
// themselves (PNG images and property-list text).

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CCConfiguration.h"
#include "CCDirector.h"
#include "cocoa/CCAutoreleasePool.h"
#include "support/runtime_test_support.h"
#include "support/files_test_support.h"
#include "support/gl_test_support.h"
#include "layers_scenes/CCScene.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/CCSDLView.h"
#include "sprite_nodes/CCAnimationCache.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "support/image_support/CCImageDecoders.h"
#include "textures/CCTextureCache.h"

namespace spritetest {

using engine::test::RGBA;

constexpr RGBA kRed{255, 0, 0, 255};
constexpr RGBA kGreen{0, 255, 0, 255};
constexpr RGBA kBlue{0, 0, 255, 255};
constexpr RGBA kWhite{255, 255, 255, 255};
constexpr RGBA kMagenta{255, 0, 255, 255};
constexpr RGBA kClear{0, 0, 0, 255}; // the director's clear colour
constexpr RGBA kNone{0, 0, 0, 0};

// Pixels of an image, top row first.
struct Picture {
    unsigned int width = 0;
    unsigned int height = 0;
    std::vector<RGBA> pixels;

    Picture(unsigned int w, unsigned int h, RGBA fill)
        : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
    RGBA& at(unsigned int x, unsigned int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    // Fills the rectangle (top-left origin) with one colour.
    void fill(unsigned int x, unsigned int y, unsigned int w, unsigned int h, RGBA c) {
        for (unsigned int j = y; j < y + h; ++j) {
            for (unsigned int i = x; i < x + w; ++i) {
                at(i, j) = c;
            }
        }
    }
};

// Four quadrants: red top left, green top right, blue bottom left, white bottom right.
inline Picture quadrants(unsigned int w, unsigned int h) {
    Picture p(w, h, kWhite);
    p.fill(0, 0, w / 2, h / 2, kRed);
    p.fill(w / 2, 0, w - w / 2, h / 2, kGreen);
    p.fill(0, h / 2, w / 2, h - h / 2, kBlue);
    return p;
}

inline std::string png(const Picture& picture) {
    return engine::test::png(picture.pixels, picture.width, picture.height);
}

// Property-list text.
namespace pl {
inline std::string doc(const std::string& root) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + root + "\n</plist>\n";
}
inline std::string key(const std::string& k) {
    return "<key>" + k + "</key>";
}
inline std::string str(const std::string& v) {
    return "<string>" + v + "</string>";
}
inline std::string integer(long v) {
    return "<integer>" + std::to_string(v) + "</integer>";
}
inline std::string real(const std::string& v) {
    return "<real>" + v + "</real>";
}
inline std::string boolean(bool v) {
    return v ? "<true/>" : "<false/>";
}
inline std::string dict(const std::string& body = "") {
    return "<dict>" + body + "</dict>";
}
inline std::string array(const std::string& body = "") {
    return "<array>" + body + "</array>";
}
inline std::string entry(const std::string& k, const std::string& value) {
    return key(k) + value;
}
} // namespace pl

// A fresh resource folder behind the file utilities, and fresh frame and animation caches.
class ResourceScope {
public:
    ResourceScope()
        : m_files(new filestest::FileUtilsScope(m_dir.path() + "res/", m_dir.path() + "writable/")) {
        filestest::makeDirs(m_dir.path() + "res");
    }
    ~ResourceScope() {
        engine::CCAnimationCache::purgeSharedAnimationCache();
        engine::CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        m_files.reset();
    }

    // Writes a file under the resource folder and returns its full path.
    std::string write(const std::string& name, const std::string& bytes) const {
        filestest::writeFile(res(name), bytes);
        return res(name);
    }
    std::string res(const std::string& name) const { return m_dir.path() + "res/" + name; }
    // The folder that holds the resource folder "res/" and the writable folder "writable/".
    std::string base() const { return m_dir.path(); }
    // A file beside the resource folder, outside every search path.
    std::string writeOutside(const std::string& name, const std::string& bytes) const {
        filestest::writeFile(m_dir.file(name), bytes);
        return m_dir.file(name);
    }

private:
    filestest::TempDir m_dir;
    std::unique_ptr<filestest::FileUtilsScope> m_files;
};

// A GL context for textures and a resource folder of its own; no director frames.
class ResourceGLTest : public engine::test::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // Texture sizes are checked against the GPU's limits.
        engine::CCConfiguration::sharedConfiguration()->gatherGPUInfo();
        engine::CCDirector::sharedDirector()->setContentScaleFactor(1.0f);
        res.reset(new ResourceScope());
    }
    void TearDown() override {
        engine::CCDirector::sharedDirector()->setContentScaleFactor(1.0f);
        res.reset();
        engine::CCTextureCache::purgeSharedTextureCache();
        GLTest::TearDown();
    }

    std::unique_ptr<ResourceScope> res;
};

// The director draws whole frames into the headless view: a 2D projection of one unit per pixel with the
// origin at the bottom left, and a running scene to add nodes to.
class SpriteSceneTest : public engine::test::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        m_resources.reset(new ResourceScope());
        engine::CCEGLView* glView = engine::CCEGLView::sharedOpenGLView();
        glView->setDesignResolutionSize(engine::test::kGLTestWidth, engine::test::kGLTestHeight,
                                        engine::kResolutionExactFit);
        director = engine::CCDirector::sharedDirector();
        director->setOpenGLView(glView);
        director->setProjection(engine::kCCDirectorProjection2D);
        director->setGLDefaultValues();
        director->startAnimation();
        scene = engine::CCScene::create();
        director->runWithScene(scene);
    }

    void TearDown() override {
        // Purged over a view without a context, so that the shared GL view stays up for other tests.
        director->setOpenGLView(&m_fakeView);
        director->endToLua();
        director->mainLoop();
        m_resources.reset();
        GLTest::TearDown();
    }

    // Runs one frame and keeps the image it presented; returns the draw calls it made.
    unsigned int frame() {
        engine::CCSDLView* view = engine::test::glTestView();
        view->requestFrameCapture();
        const unsigned int before = engine::ccDrawCallCount;
        director->mainLoop();
        EXPECT_TRUE(view->hasCapturedFrame());
        m_image = view->takeCapturedFrame();
        return engine::ccDrawCallCount - before;
    }

    // A pixel of the last frame; (0, 0) is the bottom-left pixel.
    RGBA at(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * engine::test::kGLTestWidth + static_cast<size_t>(x)) * 4;
        if (i + 3 >= m_image.size()) {
            ADD_FAILURE() << "no frame or pixel out of range";
            return RGBA{};
        }
        return RGBA{m_image[i], m_image[i + 1], m_image[i + 2], m_image[i + 3]};
    }

    // With WM_SCREENSHOT_DIR set, saves the last frame there as <name>.png, to look at.
    void saveFrame(const std::string& name) const {
        const char* dir = std::getenv("WM_SCREENSHOT_DIR");
        if (!dir) {
            return;
        }
        const size_t row = static_cast<size_t>(engine::test::kGLTestWidth) * 4;
        std::vector<unsigned char> topDown;
        for (size_t y = m_image.size() / row; y-- > 0;) {
            topDown.insert(topDown.end(), m_image.begin() + y * row, m_image.begin() + (y + 1) * row);
        }
        std::vector<unsigned char> encoded;
        engine::image::encodePNG(topDown.data(), engine::test::kGLTestWidth, engine::test::kGLTestHeight, 4,
                                 &encoded);
        filestest::writeFile(std::string(dir) + "/" + name + ".png",
                             std::string(encoded.begin(), encoded.end()));
    }

    std::string write(const std::string& name, const std::string& bytes) {
        return m_resources->write(name, bytes);
    }
    ResourceScope& resources() { return *m_resources; }

    engine::CCDirector* director = nullptr;
    engine::CCScene* scene = nullptr;

private:
    std::unique_ptr<ResourceScope> m_resources;
    engine_test::FakeGLView m_fakeView{static_cast<float>(engine::test::kGLTestWidth),
                                       static_cast<float>(engine::test::kGLTestHeight)};
    std::vector<unsigned char> m_image;
};

} // namespace spritetest

#endif
