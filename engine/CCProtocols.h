#ifndef ENGINE_CCPROTOCOLS_H
#define ENGINE_CCPROTOCOLS_H

// Interfaces through which nodes are reached by what they can do rather than by their class.

#include "ccTypes.h"

namespace engine {

// A node with a colour and an opacity. Each is kept twice: the real value set on the node and the
// displayed value it is drawn with (the real one tinted by a cascading parent). Found with a
// dynamic_cast from CCNode or CCObject.
class CCRGBAProtocol {
public:
    virtual ~CCRGBAProtocol() = default;

    virtual void setColor(const ccColor3B& color) = 0;
    virtual const ccColor3B& getColor() = 0;
    virtual const ccColor3B& getDisplayedColor() = 0;
    virtual GLubyte getDisplayedOpacity() = 0;
    virtual GLubyte getOpacity() = 0;
    virtual void setOpacity(GLubyte opacity) = 0;

    // Whether the opacity is multiplied into the colour channels (premultiplied textures).
    virtual void setOpacityModifyRGB(bool bValue) = 0;
    virtual bool isOpacityModifyRGB() = 0;

    virtual bool isCascadeColorEnabled() = 0;
    virtual void setCascadeColorEnabled(bool cascadeColorEnabled) = 0;
    virtual void updateDisplayedColor(const ccColor3B& color) = 0;

    virtual bool isCascadeOpacityEnabled() = 0;
    virtual void setCascadeOpacityEnabled(bool cascadeOpacityEnabled) = 0;
    virtual void updateDisplayedOpacity(GLubyte opacity) = 0;
};

// A node that draws with a blend function of its own.
class CCBlendProtocol {
public:
    virtual ~CCBlendProtocol() = default;

    virtual void setBlendFunc(ccBlendFunc blendFunc) = 0;
    virtual ccBlendFunc getBlendFunc() = 0;
};

class CCTexture2D;

// A node that draws with a texture (and blends it).
class CCTextureProtocol : public CCBlendProtocol {
public:
    virtual CCTexture2D* getTexture() = 0;
    virtual void setTexture(CCTexture2D* texture) = 0;
};

} // namespace engine

#endif
