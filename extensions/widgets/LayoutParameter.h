#ifndef EXTENSIONS_WIDGETS_LAYOUTPARAMETER_H
#define EXTENSIONS_WIDGETS_LAYOUTPARAMETER_H

#include <string>

#include "cocoa/CCObject.h"

namespace engine {
namespace ui {

// Space kept around a widget by its parent layout, in points.
struct Margin {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    Margin() = default;
    Margin(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
};

enum LayoutParameterType {
    LAYOUT_PARAMETER_NONE = 0,
    LAYOUT_PARAMETER_LINEAR = 1,
    LAYOUT_PARAMETER_RELATIVE = 2,
};

enum LinearGravity {
    LINEAR_GRAVITY_NONE = 0,
    LINEAR_GRAVITY_LEFT = 1,
    LINEAR_GRAVITY_TOP = 2,
    LINEAR_GRAVITY_RIGHT = 3,
    LINEAR_GRAVITY_BOTTOM = 4,
    LINEAR_GRAVITY_CENTER_VERTICAL = 5,
    LINEAR_GRAVITY_CENTER_HORIZONTAL = 6,
};

enum RelativeAlign {
    RELATIVE_ALIGN_NONE = 0,
    RELATIVE_ALIGN_PARENT_TOP_LEFT = 1,
    RELATIVE_ALIGN_PARENT_TOP_CENTER_HORIZONTAL = 2,
    RELATIVE_ALIGN_PARENT_TOP_RIGHT = 3,
    RELATIVE_ALIGN_PARENT_LEFT_CENTER_VERTICAL = 4,
    RELATIVE_CENTER_IN_PARENT = 5,
    RELATIVE_ALIGN_PARENT_RIGHT_CENTER_VERTICAL = 6,
    RELATIVE_ALIGN_PARENT_LEFT_BOTTOM = 7,
    RELATIVE_ALIGN_PARENT_BOTTOM_CENTER_HORIZONTAL = 8,
    RELATIVE_ALIGN_PARENT_RIGHT_BOTTOM = 9,
    RELATIVE_LOCATION_ABOVE_LEFTALIGN = 10,
    RELATIVE_LOCATION_ABOVE_CENTER = 11,
    RELATIVE_LOCATION_ABOVE_RIGHTALIGN = 12,
    RELATIVE_LOCATION_LEFT_OF_TOPALIGN = 13,
    RELATIVE_LOCATION_LEFT_OF_CENTER = 14,
    RELATIVE_LOCATION_LEFT_OF_BOTTOMALIGN = 15,
    RELATIVE_LOCATION_RIGHT_OF_TOPALIGN = 16,
    RELATIVE_LOCATION_RIGHT_OF_CENTER = 17,
    RELATIVE_LOCATION_RIGHT_OF_BOTTOMALIGN = 18,
    RELATIVE_LOCATION_BELOW_LEFTALIGN = 19,
    RELATIVE_LOCATION_BELOW_CENTER = 20,
    RELATIVE_LOCATION_BELOW_RIGHTALIGN = 21,
};

// What a widget tells its parent layout about its placement; a widget keeps one per type.
class LayoutParameter : public CCObject {
public:
    static LayoutParameter* create();

    void setMargin(const Margin& margin) { m_margin = margin; }
    const Margin& getMargin() const { return m_margin; }
    int getLayoutType() const { return m_nLayoutParameterType; }
    // A new parameter of the same class with the model's values (autoreleased).
    LayoutParameter* clone();

    virtual LayoutParameter* newCloneInstance();
    virtual void copyFromModel(LayoutParameter* model);

protected:
    Margin m_margin;
    int m_nLayoutParameterType = LAYOUT_PARAMETER_NONE;
};

// Placement in a linear layout: the margins, and where the widget sits across the layout's axis.
class LinearLayoutParameter : public LayoutParameter {
public:
    LinearLayoutParameter() { m_nLayoutParameterType = LAYOUT_PARAMETER_LINEAR; }
    static LinearLayoutParameter* create();

    void setGravity(int gravity) { m_nLinearGravity = gravity; }
    int getGravity() const { return m_nLinearGravity; }

    LayoutParameter* newCloneInstance() override;
    void copyFromModel(LayoutParameter* model) override;

protected:
    int m_nLinearGravity = LINEAR_GRAVITY_NONE;
};

// Places a widget against its parent or against a sibling found by its relative name.
class RelativeLayoutParameter : public LayoutParameter {
public:
    RelativeLayoutParameter() { m_nLayoutParameterType = LAYOUT_PARAMETER_RELATIVE; }
    static RelativeLayoutParameter* create();

    void setAlign(int align) { m_nRelativeAlign = align; }
    int getAlign() const { return m_nRelativeAlign; }
    void setRelativeToWidgetName(const char* name) { m_strRelativeWidgetName = name ? name : ""; }
    const char* getRelativeToWidgetName() const { return m_strRelativeWidgetName.c_str(); }
    void setRelativeName(const char* name) { m_strRelativeLayoutName = name ? name : ""; }
    const char* getRelativeName() const { return m_strRelativeLayoutName.c_str(); }

    // Working flag of the relative placement; never copied.
    void setPlaced(bool placed) { m_bPut = placed; }
    bool isPlaced() const { return m_bPut; }

    LayoutParameter* newCloneInstance() override;
    void copyFromModel(LayoutParameter* model) override;

protected:
    int m_nRelativeAlign = RELATIVE_ALIGN_NONE;
    std::string m_strRelativeWidgetName;
    std::string m_strRelativeLayoutName;
    bool m_bPut = false;
};

} // namespace ui
} // namespace engine

#endif
