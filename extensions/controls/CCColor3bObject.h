#ifndef EXTENSIONS_CONTROLS_CCCOLOR3BOBJECT_H
#define EXTENSIONS_CONTROLS_CCCOLOR3BOBJECT_H

#include "ccTypes.h"
#include "cocoa/CCObject.h"

namespace engine {
namespace extension {

// A colour boxed as an object, so that it can live in a dictionary.
class CCColor3bObject : public CCObject {
public:
    explicit CCColor3bObject(ccColor3B color) : value(color) {}
    static CCColor3bObject* create(ccColor3B color) {
        CCColor3bObject* object = new CCColor3bObject(color);
        object->autorelease();
        return object;
    }

    ccColor3B value;
};

} // namespace extension
} // namespace engine

#endif
