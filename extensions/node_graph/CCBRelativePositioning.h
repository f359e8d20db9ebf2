#ifndef EXTENSIONS_NODE_GRAPH_CCBRELATIVEPOSITIONING_H
#define EXTENSIONS_NODE_GRAPH_CCBRELATIVEPOSITIONING_H

#include "cocoa/CCGeometry.h"

namespace engine {

class CCNode;

namespace extension {

enum {
    kCCBPositionTypeRelativeBottomLeft = 0,
    kCCBPositionTypeRelativeTopLeft,
    kCCBPositionTypeRelativeTopRight,
    kCCBPositionTypeRelativeBottomRight,
    kCCBPositionTypePercent,
    kCCBPositionTypeMultiplyResolution,
};

enum {
    kCCBSizeTypeAbsolute = 0,
    kCCBSizeTypePercent,
    kCCBSizeTypeRelativeContainer,
    kCCBSizeTypeHorizontalPercent,
    kCCBSizeTypeVerticalPercent,
    kCCBSizeTypeMultiplyResolution,
};

enum { kCCBScaleTypeAbsolute = 0, kCCBScaleTypeMultiplyResolution = 1 };

// A stored position in points, laid out in a container of the given size.
CCPoint getAbsolutePosition(const CCPoint& pt, int nType, const CCSize& containerSize, const char* pPropName);

// A stored size in points; an unknown type logs and keeps the size as stored.
CCSize getAbsoluteSize(const CCSize& size, int nType, const CCSize& containerSize);

// Scales the node, by the resolution scale for the resolution-scaled type.
void setRelativeScale(CCNode* pNode, float fScaleX, float fScaleY, int nType, const char* pPropName);

} // namespace extension
} // namespace engine

#endif
