#ifndef EXTENSIONS_WIDGETS_LAYOUTPARAMETER_H
#define EXTENSIONS_WIDGETS_LAYOUTPARAMETER_H

#include <string>

#include "cocoa/CCObject.h"

namespace engine {
namespace ui {

enum LayoutParameterType {
    LAYOUT_PARAMETER_NONE = 0,
    LAYOUT_PARAMETER_LINEAR = 1,
    LAYOUT_PARAMETER_RELATIVE = 2,
};

// What a widget tells its parent layout about its placement; a widget keeps one per type.
class LayoutParameter : public CCObject {
public:
    static LayoutParameter* create();

    int getLayoutType() const { return m_nLayoutParameterType; }
    // A new parameter of the same class with the model's values (autoreleased).
    LayoutParameter* clone();

    virtual LayoutParameter* newCloneInstance();
    virtual void copyFromModel(LayoutParameter* model);

protected:
    int m_nLayoutParameterType = LAYOUT_PARAMETER_NONE;
};

// Places a widget against a sibling found by its relative name.
class RelativeLayoutParameter : public LayoutParameter {
public:
    RelativeLayoutParameter() { m_nLayoutParameterType = LAYOUT_PARAMETER_RELATIVE; }
    static RelativeLayoutParameter* create();

    void setRelativeName(const char* name) { m_strRelativeLayoutName = name ? name : ""; }
    const char* getRelativeName() const { return m_strRelativeLayoutName.c_str(); }

    LayoutParameter* newCloneInstance() override;
    void copyFromModel(LayoutParameter* model) override;

protected:
    std::string m_strRelativeLayoutName;
};

} // namespace ui
} // namespace engine

#endif
