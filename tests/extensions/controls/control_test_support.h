#ifndef TESTS_EXTENSIONS_CONTROLS_CONTROL_TEST_SUPPORT_H
#define TESTS_EXTENSIONS_CONTROLS_CONTROL_TEST_SUPPORT_H

// Shared pieces of the control tests: a scene drawn into the headless view that takes raw view touches
// through the GL view and the touch dispatcher, and a target that logs the events it is sent.

#include <cstdint>
#include <string>
#include <vector>

#include "support/sprite_test_support.h"
#include "extensions/controls/CCControl.h"

namespace controltest {

// Logs each event it is sent, as its number.
class EventLog : public engine::CCObject {
public:
    void onEvent(engine::CCObject*, engine::extension::CCControlEvent event) { events.push_back(event); }
    // Listens to every event of the control.
    void watch(engine::extension::CCControl* control) {
        control->addTargetWithActionForControlEvents(this, cccontrol_selector(EventLog::onEvent), 0x1FF);
    }
    std::vector<unsigned int> take() {
        std::vector<unsigned int> out;
        out.swap(events);
        return out;
    }
    std::vector<unsigned int> events;
};

class ControlSceneTest : public spritetest::SpriteSceneTest {
protected:
    // (x, y) in GL points from the bottom left of the 320 x 480 window.
    void begin(float x, float y) { touch(&engine::CCEGLViewProtocol::handleTouchesBegin, x, y); }
    void move(float x, float y) { touch(&engine::CCEGLViewProtocol::handleTouchesMove, x, y); }
    void end(float x, float y) { touch(&engine::CCEGLViewProtocol::handleTouchesEnd, x, y); }
    void cancel(float x, float y) { touch(&engine::CCEGLViewProtocol::handleTouchesCancel, x, y); }

private:
    void touch(void (engine::CCEGLViewProtocol::*phase)(int, intptr_t[], float[], float[]), float x,
               float y) {
        intptr_t ids[1] = {3};
        float xs[1] = {x};
        float ys[1] = {static_cast<float>(engine::test::kGLTestHeight) - y};
        (engine::CCEGLView::sharedOpenGLView()->*phase)(1, ids, xs, ys);
    }
};

} // namespace controltest

#endif
