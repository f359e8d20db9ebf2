#include "widgets/Layout.h"

#include "widgets/ObjectFactory.h"

namespace engine {
namespace ui {

namespace {
const extension::ObjectFactoryEntry s_layoutEntry("Layout", &Layout::createInstance);
} // namespace

Layout::Layout() {
    m_nWidgetType = WidgetTypeContainer;
}

Layout* Layout::create() {
    return createInitialised<Layout>();
}

CCObject* Layout::createInstance() {
    return create();
}

Widget* Layout::newCloneInstance() {
    return create();
}

void Layout::copyClassProperties(Widget* model) {
    if (auto* layout = dynamic_cast<Layout*>(model)) {
        setClippingEnabled(layout->m_bClippingEnabled);
    }
}

} // namespace ui
} // namespace engine
