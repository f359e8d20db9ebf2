#ifndef TESTS_EXTENSIONS_READERS_LAYOUT_TEST_SUPPORT_H
#define TESTS_EXTENSIONS_READERS_LAYOUT_TEST_SUPPORT_H

// Shared pieces of the layout-file tests: a director over a view of known size, a resource folder
// of their own, and the shared readers and timelines reset around each test.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CCDirector.h"
#include "CCScheduler.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCAutoreleasePool.h"
#include "extensions/readers/ActionManager.h"
#include "extensions/readers/GUIReader.h"
#include "extensions/widgets/Widget.h"
#include "support/runtime_test_support.h"
#include "support/sprite_test_support.h"

namespace layouttest {

// The widget child of a parent at an index.
inline engine::ui::Widget* childAt(engine::ui::Widget* parent, unsigned int index) {
    return static_cast<engine::ui::Widget*>(parent->getChildren()->objectAtIndex(index));
}

class LayoutFileTest : public engine_test::RuntimeTest {
protected:
    void SetUp() override {
        director = engine::CCDirector::sharedDirector();
        director->setOpenGLView(&view);
        resources.reset(new spritetest::ResourceScope());
        engine::CCPoolManager::sharedPoolManager()->push();
    }
    void TearDown() override {
        engine::extension::ActionManager::purge();
        engine::extension::GUIReader::purge();
        engine::CCPoolManager::sharedPoolManager()->pop();
        resources.reset();
        RuntimeTest::TearDown();
    }

    // Writes a layout under the resource folder and reads it by the name given.
    engine::ui::Widget* load(const std::string& name, const std::string& json) {
        resources->write(name, json);
        return engine::extension::GUIReader::shareReader()->widgetFromJsonFile(name.c_str());
    }

    // Ticks the director's scheduler (and with it the action manager) in steps of dt.
    void run(float seconds, float dt = 0.05f) {
        for (float t = 0; t < seconds - 1e-4f; t += dt) {
            director->getScheduler()->update(dt);
        }
    }

    engine_test::FakeGLView view{640, 960};
    engine::CCDirector* director = nullptr;
    std::unique_ptr<spritetest::ResourceScope> resources;
};

// A GL context for the images widgets load, a resource folder of its own, and fresh shared readers.
class LayoutGLTest : public spritetest::ResourceGLTest {
protected:
    void TearDown() override {
        engine::extension::ActionManager::purge();
        engine::extension::GUIReader::purge();
        ResourceGLTest::TearDown();
    }

    engine::ui::Widget* load(const std::string& name, const std::string& json) {
        res->write(name, json);
        return engine::extension::GUIReader::shareReader()->widgetFromJsonFile(name.c_str());
    }
    // A plain image of the given size under the resource folder.
    void image(const std::string& name, unsigned int width, unsigned int height) {
        res->write(name, spritetest::png(spritetest::Picture(width, height, spritetest::kRed)));
    }
};

} // namespace layouttest

#endif
