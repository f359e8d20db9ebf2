/*
 * Holds the settings a layout reads to place a child: a margin, plus a gravity or an alignment
 * with names in the subclasses. clone makes the object through the virtual newCloneInstance and
 * fills it through the virtual copyFromModel, so a call through a base pointer still yields a copy
 * of the real type.
 */
#include "widgets/LayoutParameter.h"

namespace engine {
namespace ui {

namespace {

// The result is autoreleased, so a caller that wants to keep it must retain it.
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

void LayoutParameter::copyFromModel(LayoutParameter* model) {
    if (model) {
        m_margin = model->m_margin;
    }
}

LinearLayoutParameter* LinearLayoutParameter::create() {
    return createAutoreleased<LinearLayoutParameter>();
}

LayoutParameter* LinearLayoutParameter::newCloneInstance() {
    return create();
}

// A model of another kind passes on only its margin, since the cast below then gives null.
void LinearLayoutParameter::copyFromModel(LayoutParameter* model) {
    LayoutParameter::copyFromModel(model);
    if (auto* linear = dynamic_cast<LinearLayoutParameter*>(model)) {
        m_nLinearGravity = linear->m_nLinearGravity;
    }
}

RelativeLayoutParameter* RelativeLayoutParameter::create() {
    return createAutoreleased<RelativeLayoutParameter>();
}

LayoutParameter* RelativeLayoutParameter::newCloneInstance() {
    return create();
}

void RelativeLayoutParameter::copyFromModel(LayoutParameter* model) {
    LayoutParameter::copyFromModel(model);
    if (auto* relative = dynamic_cast<RelativeLayoutParameter*>(model)) {
        m_nRelativeAlign = relative->m_nRelativeAlign;
        m_strRelativeLayoutName = relative->m_strRelativeLayoutName;
        m_strRelativeWidgetName = relative->m_strRelativeWidgetName;
    }
}

} // namespace ui
} // namespace engine
