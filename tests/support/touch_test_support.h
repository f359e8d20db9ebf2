#ifndef TESTS_SUPPORT_TOUCH_TEST_SUPPORT_H
#define TESTS_SUPPORT_TOUCH_TEST_SUPPORT_H

// A scene drawn into the headless view that takes raw view touches through the GL view and the real
// touch dispatcher, as a finger on the screen would.

#include <cstdint>

#include "support/sprite_test_support.h"

namespace touchtest {

class TouchSceneTest : public spritetest::SpriteSceneTest {
protected:
    // (x, y) in GL points from the bottom left of the 320 x 480 window; id tells fingers apart.
    void begin(float x, float y, intptr_t id = 3) {
        touch(&engine::CCEGLViewProtocol::handleTouchesBegin, x, y, id);
    }
    void move(float x, float y, intptr_t id = 3) {
        touch(&engine::CCEGLViewProtocol::handleTouchesMove, x, y, id);
    }
    void end(float x, float y, intptr_t id = 3) {
        touch(&engine::CCEGLViewProtocol::handleTouchesEnd, x, y, id);
    }
    void cancel(float x, float y, intptr_t id = 3) {
        touch(&engine::CCEGLViewProtocol::handleTouchesCancel, x, y, id);
    }

private:
    void touch(void (engine::CCEGLViewProtocol::*phase)(int, intptr_t[], float[], float[]), float x, float y,
               intptr_t id) {
        intptr_t ids[1] = {id};
        float xs[1] = {x};
        float ys[1] = {static_cast<float>(engine::test::kGLTestHeight) - y};
        (engine::CCEGLView::sharedOpenGLView()->*phase)(1, ids, xs, ys);
    }
};

} // namespace touchtest

#endif
