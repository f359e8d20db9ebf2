#ifndef ENGINE_COCOA_CCINTEGER_H
#define ENGINE_COCOA_CCINTEGER_H

#include "cocoa/CCObject.h"

namespace engine {

// A boxed int that can live in the object containers; the value never changes.
class CCInteger : public CCObject {
    int m_value;

public:
    explicit CCInteger(int v) : m_value(v) {}

    int getValue() const { return m_value; }

    // Autoreleased box holding v.
    static CCInteger* create(int v);

    void acceptVisitor(CCDataVisitor& visitor) override;
};

} // namespace engine

#endif
