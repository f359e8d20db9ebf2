/*
 * Works out where the widget children of a layout go and writes each result with setPosition. The
 * linear functions run once through the children, carrying a cursor from one child's far edge to
 * the next. The relative one repeats its run, because a child may depend on a sibling that has not
 * been placed yet; it gets a position from alignedPosition and then shifts it in withMargin. All
 * three read the child's layout parameter of their own kind and skip a child that has none.
 * Positions are those of the child's anchor point, with y growing upwards, so each formula adds
 * the anchor's share of the child's size.
 */
#include "widgets/LayoutPlacement.h"

#include "cocoa/CCArray.h"
#include "widgets/LayoutParameter.h"
#include "widgets/UIHelper.h"
#include "widgets/Widget.h"

namespace engine {
namespace ui {
namespace placement {

namespace {

// Null both when the child has no linear parameter and when the stored object is of another class;
// callers skip the child in either case.
LinearLayoutParameter* linearParameterOf(Widget* child) {
    return dynamic_cast<LinearLayoutParameter*>(child->getLayoutParameter(LAYOUT_PARAMETER_LINEAR));
}

RelativeLayoutParameter* relativeParameterOf(Widget* child) {
    return dynamic_cast<RelativeLayoutParameter*>(child->getLayoutParameter(LAYOUT_PARAMETER_RELATIVE));
}

// The static_cast is unchecked, so whatever is in the child list must be a Widget. A return inside
// fn ends the work for that child alone, and the loop goes on with the next.
template <class Fn> void forEachChild(Widget* layout, const Fn& fn) {
    CCObject* object = nullptr;
    CCARRAY_FOREACH(layout->getChildren(), object) {
        fn(static_cast<Widget*>(object));
    }
}

// The position of a child by its alignment, before its margin; R is the target sibling or null.
CCPoint alignedPosition(int align, Widget* child, Widget* target, const CCSize& parent) {
    const CCPoint& a = child->getAnchorPoint();
    const CCSize& s = child->getSize();
    // The alignments from RELATIVE_LOCATION_ABOVE_LEFTALIGN upwards measure from a sibling, and
    // the cases below dereference target without a test, so this check must stay ahead of them.
    // The caller still adds the margin to the zero point: above-left without a target ends at
    // (left margin, bottom margin).
    if (align < RELATIVE_ALIGN_NONE || align > RELATIVE_LOCATION_BELOW_RIGHTALIGN ||
        (align >= RELATIVE_LOCATION_ABOVE_LEFTALIGN && !target)) {
        return CCPointZero;
    }
    float x = 0.0f;
    switch (align) {
    case RELATIVE_ALIGN_NONE:
    case RELATIVE_ALIGN_PARENT_TOP_LEFT:
    case RELATIVE_ALIGN_PARENT_LEFT_CENTER_VERTICAL:
    case RELATIVE_ALIGN_PARENT_LEFT_BOTTOM:
        x = a.x * s.width;
        break;
    case RELATIVE_ALIGN_PARENT_TOP_CENTER_HORIZONTAL:
    case RELATIVE_CENTER_IN_PARENT:
    case RELATIVE_ALIGN_PARENT_BOTTOM_CENTER_HORIZONTAL:
        // Puts the child's middle on the parent's middle whatever the anchor. With a parent 200
        // wide, a child 40 wide and anchor 0, x is 100 - 20 = 80, and the child covers 80 to 120.
        x = parent.width * 0.5f - (0.5f - a.x) * s.width;
        break;
    case RELATIVE_ALIGN_PARENT_TOP_RIGHT:
    case RELATIVE_ALIGN_PARENT_RIGHT_CENTER_VERTICAL:
    case RELATIVE_ALIGN_PARENT_RIGHT_BOTTOM:
        // The part of the child right of its anchor must fit inside the edge: parent 200, child 40
        // and anchor 0.5 give 200 - 20 = 180.
        x = parent.width - (1.0f - a.x) * s.width;
        break;
    case RELATIVE_LOCATION_ABOVE_LEFTALIGN:
    case RELATIVE_LOCATION_BELOW_LEFTALIGN:
        x = target->getLeftInParent() + a.x * s.width;
        break;
    case RELATIVE_LOCATION_ABOVE_CENTER:
    case RELATIVE_LOCATION_BELOW_CENTER:
        // The first two terms are the target's middle; the last two move from the child's middle
        // to its anchor.
        x = target->getLeftInParent() + target->getSize().width * 0.5f + a.x * s.width - s.width * 0.5f;
        break;
    case RELATIVE_LOCATION_ABOVE_RIGHTALIGN:
    case RELATIVE_LOCATION_BELOW_RIGHTALIGN:
        x = target->getRightInParent() - (1.0f - a.x) * s.width;
        break;
    case RELATIVE_LOCATION_LEFT_OF_TOPALIGN:
    case RELATIVE_LOCATION_LEFT_OF_CENTER:
    case RELATIVE_LOCATION_LEFT_OF_BOTTOMALIGN:
        x = target->getLeftInParent() - (1.0f - a.x) * s.width;
        break;
    default: // right of the target
        x = target->getRightInParent() + a.x * s.width;
        break;
    }
    // The same alignment value is split a second time by its vertical meaning, so a new alignment
    // needs a case in both switches or it falls into their defaults.
    float y = 0.0f;
    switch (align) {
    case RELATIVE_ALIGN_NONE:
    case RELATIVE_ALIGN_PARENT_TOP_LEFT:
    case RELATIVE_ALIGN_PARENT_TOP_CENTER_HORIZONTAL:
    case RELATIVE_ALIGN_PARENT_TOP_RIGHT:
        // The top edge is at parent.height, so aligning to the top subtracts the part of the child
        // above its anchor.
        y = parent.height - (1.0f - a.y) * s.height;
        break;
    case RELATIVE_ALIGN_PARENT_LEFT_CENTER_VERTICAL:
    case RELATIVE_CENTER_IN_PARENT:
    case RELATIVE_ALIGN_PARENT_RIGHT_CENTER_VERTICAL:
        y = parent.height * 0.5f - (0.5f - a.y) * s.height;
        break;
    case RELATIVE_ALIGN_PARENT_LEFT_BOTTOM:
    case RELATIVE_ALIGN_PARENT_BOTTOM_CENTER_HORIZONTAL:
    case RELATIVE_ALIGN_PARENT_RIGHT_BOTTOM:
        y = a.y * s.height;
        break;
    case RELATIVE_LOCATION_ABOVE_LEFTALIGN:
    case RELATIVE_LOCATION_ABOVE_CENTER:
    case RELATIVE_LOCATION_ABOVE_RIGHTALIGN:
        // The child's bottom edge rests on the target's top edge.
        y = target->getTopInParent() + a.y * s.height;
        break;
    case RELATIVE_LOCATION_LEFT_OF_TOPALIGN:
    case RELATIVE_LOCATION_RIGHT_OF_TOPALIGN:
        y = target->getTopInParent() - (1.0f - a.y) * s.height;
        break;
    case RELATIVE_LOCATION_LEFT_OF_CENTER:
    case RELATIVE_LOCATION_RIGHT_OF_CENTER:
        y = target->getBottomInParent() + target->getSize().height * 0.5f + a.y * s.height - s.height * 0.5f;
        break;
    case RELATIVE_LOCATION_LEFT_OF_BOTTOMALIGN:
    case RELATIVE_LOCATION_RIGHT_OF_BOTTOMALIGN:
        y = target->getBottomInParent() + a.y * s.height;
        break;
    default: // below the target
        y = target->getBottomInParent() - (1.0f - a.y) * s.height;
        break;
    }
    return CCPoint(x, y);
}

// Only the margins on the sides an alignment leans against move the child.
CCPoint withMargin(int align, CCPoint p, const Margin& m) {
    enum { NONE, LEFT, RIGHT };
    enum { NO_Y, TOP, BOTTOM };
    // Both tables are indexed by the RelativeAlign value, 0 to 21, and must keep its order and
    // length. A child beside a sibling uses the margin facing that sibling: left of it (13 to 15)
    // takes RIGHT, above it (10 to 12) takes BOTTOM.
    static const int kX[] = {LEFT, LEFT,  NONE,  RIGHT, LEFT,  NONE, RIGHT, LEFT, NONE, RIGHT, LEFT,
                             NONE, RIGHT, RIGHT, RIGHT, RIGHT, LEFT, LEFT,  LEFT, LEFT, NONE,  RIGHT};
    static const int kY[] = {TOP,    TOP,    TOP, TOP,  NO_Y,   NO_Y, NO_Y, BOTTOM, BOTTOM, BOTTOM, BOTTOM,
                             BOTTOM, BOTTOM, TOP, NO_Y, BOTTOM, TOP,  NO_Y, BOTTOM, TOP,    TOP,    TOP};
    if (align < RELATIVE_ALIGN_NONE || align > RELATIVE_LOCATION_BELOW_RIGHTALIGN) {
        return p;
    }
    if (kX[align] == LEFT) {
        p.x += m.left;
    } else if (kX[align] == RIGHT) {
        p.x -= m.right;
    }
    if (kY[align] == TOP) {
        p.y -= m.top;
    } else if (kY[align] == BOTTOM) {
        p.y += m.bottom;
    }
    return p;
}

} // namespace

void linearVertical(Widget* layout) {
    const CCSize size = layout->getSize();
    // The upper limit for the next child, moving down from the layout's top edge.
    float top = size.height;
    forEachChild(layout, [&](Widget* child) {
        LinearLayoutParameter* parameter = linearParameterOf(child);
        if (!parameter) {
            return;
        }
        const CCPoint& a = child->getAnchorPoint();
        const CCSize& s = child->getSize();
        float x = a.x * s.width;
        switch (parameter->getGravity()) {
        case LINEAR_GRAVITY_CENTER_HORIZONTAL:
            x = size.width / 2.0f - s.width * (0.5f - a.x);
            break;
        case LINEAR_GRAVITY_RIGHT:
            x = size.width - s.width * (1.0f - a.x);
            break;
        default:
            break;
        }
        const Margin& m = parameter->getMargin();
        child->setPosition(CCPoint(x + m.left, top - s.height * (1.0f - a.y) - m.top));
        // Read back from the child, so it must follow setPosition. In a layout 100 high, a child
        // 20 high with anchor 0.5, top margin 5 and bottom margin 3 goes to y = 100 - 10 - 5 = 85;
        // its bottom is 75 and the next child starts from 72.
        top = child->getBottomInParent() - m.bottom;
    });
}

void linearHorizontal(Widget* layout) {
    const CCSize size = layout->getSize();
    float left = 0.0f;
    forEachChild(layout, [&](Widget* child) {
        LinearLayoutParameter* parameter = linearParameterOf(child);
        if (!parameter) {
            return;
        }
        const CCPoint& a = child->getAnchorPoint();
        const CCSize& s = child->getSize();
        float y = size.height - (1.0f - a.y) * s.height;
        switch (parameter->getGravity()) {
        case LINEAR_GRAVITY_CENTER_VERTICAL:
            y = size.height / 2.0f - s.height * (0.5f - a.y);
            break;
        case LINEAR_GRAVITY_BOTTOM:
            y = a.y * s.height;
            break;
        default:
            break;
        }
        // The top margin applies whatever the gravity, and the bottom one never: files rely on it.
        const Margin& m = parameter->getMargin();
        child->setPosition(CCPoint(a.x * s.width + left + m.left, y - m.top));
        // Like the vertical cursor, this depends on the position just set. A skipped child does
        // not move it, so it takes no room in the row.
        left = child->getRightInParent() + m.right;
    });
}

void relative(Widget* layout) {
    const CCSize size = layout->getSize();
    int unplaced = 0;
    forEachChild(layout, [&](Widget* child) {
        if (RelativeLayoutParameter* parameter = relativeParameterOf(child)) {
            // The flags live in the parameters and still hold the result of the previous layout
            // run, so they are cleared for all children before the first one is placed.
            parameter->setPlaced(false);
            ++unplaced;
        }
    });
    while (unplaced > 0) {
        int placed = 0;
        forEachChild(layout, [&](Widget* child) {
            RelativeLayoutParameter* parameter = relativeParameterOf(child);
            if (!parameter || parameter->isPlaced()) {
                return;
            }
            Widget* target = nullptr;
            const char* targetName = parameter->getRelativeToWidgetName();
            if (targetName[0] != '\0') {
                target = UIHelper::seekWidgetByRelativeName(layout, targetName);
                RelativeLayoutParameter* targetParameter = target ? relativeParameterOf(target) : nullptr;
                // A sibling without a relative parameter is not moved here and counts as ready. If
                // A names B and comes before it, the first pass skips A and places B, and the
                // second places A; with B first, one pass is enough because its flag is set at
                // once.
                if (targetParameter && !targetParameter->isPlaced()) {
                    return; // waits for a later pass
                }
            }
            const int align = parameter->getAlign();
            child->setPosition(
                withMargin(align, alignedPosition(align, child, target, size), parameter->getMargin()));
            parameter->setPlaced(true);
            --unplaced;
            ++placed;
        });
        // Children naming each other (or a cycle) would never be placed.
        if (placed == 0) {
            // The children still waiting keep the position they had.
            break;
        }
    }
}

} // namespace placement
} // namespace ui
} // namespace engine
