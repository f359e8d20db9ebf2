#include "widgets/LayoutParameter.h"

namespace engine {
namespace ui {

namespace {

template <class T> T* createAutoreleased() {
    T* parameter = new T();
    parameter->autorelease();
    return parameter;
}

} // namespace

LayoutParameter* LayoutParameter::create() {
    return createAutoreleased<LayoutParameter>();
}

LayoutParameter* LayoutParameter::clone() {
    LayoutParameter* parameter = newCloneInstance();
    parameter->copyFromModel(this);
    return parameter;
}

LayoutParameter* LayoutParameter::newCloneInstance() {
    return create();
}

void LayoutParameter::copyFromModel(LayoutParameter*) {}

RelativeLayoutParameter* RelativeLayoutParameter::create() {
    return createAutoreleased<RelativeLayoutParameter>();
}

LayoutParameter* RelativeLayoutParameter::newCloneInstance() {
    return create();
}

void RelativeLayoutParameter::copyFromModel(LayoutParameter* model) {
    LayoutParameter::copyFromModel(model);
    if (auto* relative = dynamic_cast<RelativeLayoutParameter*>(model)) {
        m_strRelativeLayoutName = relative->m_strRelativeLayoutName;
    }
}

} // namespace ui
} // namespace engine
