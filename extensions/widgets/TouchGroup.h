#ifndef EXTENSIONS_WIDGETS_TOUCHGROUP_H
#define EXTENSIONS_WIDGETS_TOUCHGROUP_H

#include "layers_scenes/CCLayer.h"

namespace engine {

class CCArray;

namespace ui {

class Widget;

// The layer that hosts widget trees under one root widget and is their only touch receiver: a
// targeted, swallowing delegate that hands each new touch to the first widget that takes it (children
// before their parent, later siblings first) and the rest of the touch to the widgets selected.
class TouchGroup : public CCLayer {
public:
    TouchGroup() = default;
    ~TouchGroup() override;

    static TouchGroup* create();
    bool init() override;

    void onEnter() override;
    void onExit() override;
    void onEnterTransitionDidFinish() override;

    void addWidget(Widget* widget);
    void removeWidget(Widget* widget);
    Widget* getWidgetByTag(int tag);
    Widget* getWidgetByName(const char* name);
    Widget* getRootWidget() { return m_pRootWidget; }
    // Removes every hosted tree; the root stays.
    virtual void clear();

    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override;
    void ccTouchMoved(CCTouch* touch, CCEvent* event) override;
    void ccTouchEnded(CCTouch* touch, CCEvent* event) override;
    void ccTouchCancelled(CCTouch* touch, CCEvent* event) override;

protected:
    bool hitTestWidgetTree(Widget* widget, CCTouch* touch, CCEvent* event);
    // Ends (or cancels) every selected widget, first selected first.
    void releaseSelected(CCTouch* touch, CCEvent* event, bool cancelled);

    Widget* m_pRootWidget = nullptr;
    CCArray* m_pSelectedWidgets = nullptr;
};

} // namespace ui
} // namespace engine

#endif
