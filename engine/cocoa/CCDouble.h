#ifndef ENGINE_COCOA_CCDOUBLE_H
#define ENGINE_COCOA_CCDOUBLE_H

#include "cocoa/CCObject.h"

namespace engine {

// A boxed double that can live in the object containers; the value never changes.
class CCDouble : public CCObject {
    double m_value;

public:
    explicit CCDouble(double v) : m_value(v) {}

    double getValue() const { return m_value; }

    // Autoreleased box holding v.
    static CCDouble* create(double v);

    void acceptVisitor(CCDataVisitor& visitor) override;
};

} // namespace engine

#endif
