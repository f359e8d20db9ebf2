/*
 * Keeps one display's node, description and collider alive through counted references, which the
 * setters swap and the destructor gives back.
 */
#include "armature/display/CCDecorativeDisplay.h"

#include "armature/physics/CCColliderDetector.h"

namespace engine {
namespace extension {

namespace {

// Retains the new value before releasing the old, in case the old one holds the last other
// reference to it. Null empties the field, and setting the same pointer again changes no count.
template <class T> void replaceRetained(T*& field, T* value) {
    if (value == field) {
        return;
    }
    CC_SAFE_RETAIN(value);
    CC_SAFE_RELEASE(field);
    field = value;
}

} // namespace

CCDecorativeDisplay* CCDecorativeDisplay::create() {
    CCDecorativeDisplay* display = new CCDecorativeDisplay();
    display->init();
    display->autorelease();
    return display;
}

CCDecorativeDisplay::~CCDecorativeDisplay() {
    CC_SAFE_RELEASE_NULL(m_pDisplay);
    CC_SAFE_RELEASE_NULL(m_pDisplayData);
    CC_SAFE_RELEASE_NULL(m_pColliderDetector);
}

void CCDecorativeDisplay::setDisplayNode(CCNode* display) {
    replaceRetained(m_pDisplay, display);
}

void CCDecorativeDisplay::setDisplayInfo(CCDisplayData* data) {
    replaceRetained(m_pDisplayData, data);
}

void CCDecorativeDisplay::setCollider(CCColliderDetector* detector) {
    replaceRetained(m_pColliderDetector, detector);
}

} // namespace extension
} // namespace engine
