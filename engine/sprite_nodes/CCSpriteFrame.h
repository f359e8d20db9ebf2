#ifndef ENGINE_SPRITE_NODES_CCSPRITEFRAME_H
#define ENGINE_SPRITE_NODES_CCSPRITEFRAME_H

#include <string>

#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"

namespace engine {

class CCTexture2D;

// A named region of a texture: the rectangle, whether it is stored turned by 90 degrees, the offset of the
// trimmed rectangle's centre from the untrimmed centre, and the untrimmed size. Every value is kept in points
// and in pixels (pixels = points x the director's content scale factor). The texture is held, or named by a
// file that the texture cache loads on demand.
class CCSpriteFrame : public CCObject {
public:
    CCSpriteFrame() = default;
    ~CCSpriteFrame() override;

    // Rect in points; not rotated, no offset, original size = the rect's size. Autoreleased.
    static CCSpriteFrame* create(const char* filename, const CCRect& rect);
    static CCSpriteFrame* createWithTexture(CCTexture2D* pobTexture, const CCRect& rect);
    // Everything in pixels. Autoreleased.
    static CCSpriteFrame* create(const char* filename, const CCRect& rect, bool rotated,
                                 const CCPoint& offset, const CCSize& originalSize);
    static CCSpriteFrame* createWithTexture(CCTexture2D* pobTexture, const CCRect& rect, bool rotated,
                                            const CCPoint& offset, const CCSize& originalSize);

    // Rect in points.
    bool initWithTexture(CCTexture2D* pobTexture, const CCRect& rect);
    bool initWithTextureFilename(const char* filename, const CCRect& rect);
    // Everything in pixels.
    bool initWithTexture(CCTexture2D* pobTexture, const CCRect& rect, bool rotated, const CCPoint& offset,
                         const CCSize& originalSize);
    bool initWithTextureFilename(const char* filename, const CCRect& rect, bool rotated,
                                 const CCPoint& offset, const CCSize& originalSize);

    // A new frame (not autoreleased) on the same file and texture with the same geometry.
    CCObject* copyWithZone(CCZone* pZone) override;

    const CCRect& getRectInPixels() const { return m_obRectInPixels; }
    void setRectInPixels(const CCRect& rectInPixels);
    const CCRect& getRect() const { return m_obRect; }
    void setRect(const CCRect& rect);
    bool isRotated() const { return m_bRotated; }
    void setRotated(bool bRotated) { m_bRotated = bRotated; }
    const CCPoint& getOffsetInPixels() const { return m_obOffsetInPixels; }
    void setOffsetInPixels(const CCPoint& offsetInPixels);
    const CCPoint& getOffset() const { return m_obOffset; }
    void setOffset(const CCPoint& offset);
    // The two setters below store only their own field.
    const CCSize& getOriginalSizeInPixels() const { return m_obOriginalSizeInPixels; }
    void setOriginalSizeInPixels(const CCSize& sizeInPixels) { m_obOriginalSizeInPixels = sizeInPixels; }
    const CCSize& getOriginalSize() const { return m_obOriginalSize; }
    void setOriginalSize(const CCSize& sizeInPoints) { m_obOriginalSize = sizeInPoints; }

    // The held texture; else the texture cache's texture of the file (not kept here); else null.
    CCTexture2D* getTexture();
    void setTexture(CCTexture2D* pobTexture);
    const std::string& getTextureFilename() const { return m_strTextureFilename; }

protected:
    CCPoint m_obOffset;
    CCSize m_obOriginalSize;
    CCRect m_obRectInPixels;
    bool m_bRotated = false;
    CCRect m_obRect;
    CCPoint m_obOffsetInPixels;
    CCSize m_obOriginalSizeInPixels;
    CCTexture2D* m_pobTexture = nullptr;
    std::string m_strTextureFilename;
};

} // namespace engine

#endif
