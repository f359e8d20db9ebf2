#ifndef ENGINE_COCOA_CCBOOL_H
#define ENGINE_COCOA_CCBOOL_H

#include "cocoa/CCObject.h"

namespace engine {

// A boxed bool that can live in the object containers; the value never changes.
class CCBool : public CCObject {
    bool m_value;

public:
    explicit CCBool(bool v) : m_value(v) {}

    bool getValue() const { return m_value; }

    // Autoreleased box holding v.
    static CCBool* create(bool v);

    void acceptVisitor(CCDataVisitor& visitor) override;
};

} // namespace engine

#endif
