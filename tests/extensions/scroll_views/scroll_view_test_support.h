#ifndef TESTS_EXTENSIONS_SCROLL_VIEWS_SCROLL_VIEW_TEST_SUPPORT_H
#define TESTS_EXTENSIONS_SCROLL_VIEWS_SCROLL_VIEW_TEST_SUPPORT_H

// A scene in the headless view that takes raw view touches with chosen ids, and runs scheduler frames
// without drawing.

#include <cstdint>

#include "CCScheduler.h"
#include "support/sprite_test_support.h"

namespace scrolltest {

class ScrollSceneTest : public spritetest::SpriteSceneTest {
protected:
    void SetUp() override {
        SpriteSceneTest::SetUp();
        // The scene runs from the first frame on: nodes added later enter it at once.
        director->mainLoop();
    }
    // (x, y) in GL points from the bottom left of the 320 x 480 window.
    void begin(float x, float y, intptr_t id = 1) {
        touch(&engine::CCEGLViewProtocol::handleTouchesBegin, x, y, id);
    }
    void move(float x, float y, intptr_t id = 1) {
        touch(&engine::CCEGLViewProtocol::handleTouchesMove, x, y, id);
    }
    void end(float x, float y, intptr_t id = 1) {
        touch(&engine::CCEGLViewProtocol::handleTouchesEnd, x, y, id);
    }
    void cancel(float x, float y, intptr_t id = 1) {
        touch(&engine::CCEGLViewProtocol::handleTouchesCancel, x, y, id);
    }
    // One scheduler step of a 60 Hz frame (actions and scheduled selectors), without drawing.
    void tick(float dt = 1.0f / 60) { director->getScheduler()->update(dt); }

private:
    void touch(void (engine::CCEGLViewProtocol::*phase)(int, intptr_t[], float[], float[]), float x, float y,
               intptr_t id) {
        intptr_t ids[1] = {id};
        float xs[1] = {x};
        float ys[1] = {static_cast<float>(engine::test::kGLTestHeight) - y};
        (engine::CCEGLView::sharedOpenGLView()->*phase)(1, ids, xs, ys);
    }
};

} // namespace scrolltest

#endif
