#ifndef TESTS_EXTENSIONS_CONTROLS_CONTROL_TEST_SUPPORT_H
#define TESTS_EXTENSIONS_CONTROLS_CONTROL_TEST_SUPPORT_H

// Shared pieces of the control tests: the touch scene of tests/support, and a target that logs the
// events it is sent.

#include <cstdint>
#include <string>
#include <vector>

#include "support/touch_test_support.h"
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

using ControlSceneTest = touchtest::TouchSceneTest;

} // namespace controltest

#endif
