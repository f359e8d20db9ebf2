#ifndef ENGINE_COCOA_CCFLOAT_H
#define ENGINE_COCOA_CCFLOAT_H

#include "cocoa/CCObject.h"

namespace engine {

// A boxed float that can live in the object containers; the value never changes.
class CCFloat : public CCObject {
    float m_value;

public:
    explicit CCFloat(float v) : m_value(v) {}

    float getValue() const { return m_value; }

    // Autoreleased box holding v.
    static CCFloat* create(float v);

    void acceptVisitor(CCDataVisitor& visitor) override;
};

} // namespace engine

#endif
