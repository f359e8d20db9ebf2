#ifndef EXTENSIONS_WIDGETS_LAYOUT_H
#define EXTENSIONS_WIDGETS_LAYOUT_H

#include "widgets/Widget.h"

namespace engine {
namespace ui {

// The container widget ("Panel" in older editor files). Its clipping flag bounds the touches of
// everything inside it.
class Layout : public Widget {
public:
    Layout();

    static Layout* create();
    // The factory's creation function.
    static CCObject* createInstance();

    virtual void setClippingEnabled(bool enabled) { m_bClippingEnabled = enabled; }
    bool isClippingEnabled() const { return m_bClippingEnabled; }

    std::string getDescription() const override { return "Layout"; }

protected:
    Widget* newCloneInstance() override;
    void copyClassProperties(Widget* model) override;

    bool m_bClippingEnabled = false;
};

} // namespace ui
} // namespace engine

#endif
