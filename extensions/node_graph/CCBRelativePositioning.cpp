/*
 * Converts positions, sizes and scales from the form a document stores, a value plus a type
 * number, into what a node takes. The two getters compute from the value, the container size and
 * the reader's static resolution scale, and leave applying the result to the caller;
 * setRelativeScale() writes to the node itself. Nothing is remembered, so after a container
 * changes size the stored value has to be converted again.
 */
#include "extensions/node_graph/CCBRelativePositioning.h"

#include <cmath>

#include "base_nodes/CCNode.h"
#include "extensions/node_graph/CCBReader.h"
#include "platform/CCCommon.h"

namespace engine {
namespace extension {

namespace {

// Percent layouts land on whole points, truncated toward zero as the editor does. Truncated as a float:
// a document's value can be far past what an int holds (the + 0 turns -0 into 0).
float percentOf(float value, float extent) {
    // 50 percent of 75 is 37.5 and gives 37; -50 percent gives -37, not -38.
    return std::trunc(value * extent / 100.0f) + 0.0f;
}

} // namespace

CCPoint getAbsolutePosition(const CCPoint& pt, int nType, const CCSize& containerSize,
                            const char* pPropName) {
    (void)pPropName;
    const float scale = CCBReader::getResolutionScale();
    switch (nType) {
    case kCCBPositionTypeRelativeBottomLeft:
        return pt;
    case kCCBPositionTypeRelativeTopLeft:
        // The stored y counts down from the top edge: 20 in a container 320 high becomes 300.
        return CCPoint(pt.x, containerSize.height - pt.y);
    case kCCBPositionTypeRelativeTopRight:
        return CCPoint(containerSize.width - pt.x, containerSize.height - pt.y);
    case kCCBPositionTypeRelativeBottomRight:
        return CCPoint(containerSize.width - pt.x, pt.y);
    case kCCBPositionTypePercent:
        return CCPoint(percentOf(pt.x, containerSize.width), percentOf(pt.y, containerSize.height));
    case kCCBPositionTypeMultiplyResolution:
        return CCPoint(pt.x * scale, pt.y * scale);
    default:
        // An unknown type gives the origin without a log line, whereas getAbsoluteSize() keeps the
        // stored value.
        return CCPoint(0, 0);
    }
}

CCSize getAbsoluteSize(const CCSize& size, int nType, const CCSize& containerSize) {
    const float scale = CCBReader::getResolutionScale();
    switch (nType) {
    case kCCBSizeTypeAbsolute:
        return size;
    case kCCBSizeTypePercent:
        return CCSize(percentOf(size.width, containerSize.width),
                      percentOf(size.height, containerSize.height));
    case kCCBSizeTypeRelativeContainer:
        // The stored size is what is left free: 40 x 20 in a 480 x 320 container gives 440 x 300.
        return CCSize(containerSize.width - size.width, containerSize.height - size.height);
    case kCCBSizeTypeHorizontalPercent:
        return CCSize(percentOf(size.width, containerSize.width), size.height);
    case kCCBSizeTypeVerticalPercent:
        return CCSize(size.width, percentOf(size.height, containerSize.height));
    case kCCBSizeTypeMultiplyResolution:
        return CCSize(size.width * scale, size.height * scale);
    default:
        CCLog("Unknown CCB type.");
        return size;
    }
}

void setRelativeScale(CCNode* pNode, float fScaleX, float fScaleY, int nType, const char* pPropName) {
    (void)pPropName;
    if (!pNode)
        return;
    // For other types, unknown ones included, the factors are applied as stored.
    if (nType == kCCBScaleTypeMultiplyResolution) {
        const float scale = CCBReader::getResolutionScale();
        fScaleX *= scale;
        fScaleY *= scale;
    }
    pNode->setScaleX(fScaleX);
    pNode->setScaleY(fScaleY);
}

} // namespace extension
} // namespace engine
