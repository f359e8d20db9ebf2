#ifndef TESTS_EXTENSIONS_WIDGETS_WIDGET_TEST_SUPPORT_H
#define TESTS_EXTENSIONS_WIDGETS_WIDGET_TEST_SUPPORT_H

// Shared pieces of the widget tests: boxes of a given size and place, and a listener that logs the
// touch events widgets send as "name:event".

#include <string>
#include <vector>

#include "extensions/widgets/Widget.h"

namespace widgettest {

using Log = std::vector<std::string>;

class TouchLog : public engine::CCObject {
public:
    void onTouch(engine::CCObject* sender, engine::ui::TouchEventType type) {
        static const char* const kNames[] = {"began", "moved", "ended", "canceled"};
        events.push_back(std::string(static_cast<engine::ui::Widget*>(sender)->getName()) + ":" +
                         kNames[type]);
    }
    void watch(engine::ui::Widget* widget) {
        widget->addTouchEventListener(this, toucheventselector(TouchLog::onTouch));
    }
    Log take() {
        Log out;
        out.swap(events);
        return out;
    }
    Log events;
};

// The events a container sends its listener, as numbers, for any of the containers' event types.
template <class Event> class EventLog : public engine::CCObject {
public:
    void onEvent(engine::CCObject*, Event type) { events.push_back(type); }
    std::vector<int> take() {
        std::vector<int> out;
        out.swap(events);
        return out;
    }
    std::vector<int> events;
};

// A widget of its own size (ignore size off), centred at (x, y) in its parent by the default anchor.
template <class W = engine::ui::Widget>
W* box(const char* name, float x, float y, float width, float height, bool touch = true) {
    W* widget = W::create();
    widget->setName(name);
    widget->ignoreContentAdaptWithSize(false);
    widget->setSize(engine::CCSize(width, height));
    widget->setPosition(engine::CCPoint(x, y));
    widget->setTouchEnabled(touch);
    return widget;
}

} // namespace widgettest

#endif
