/*
 * Declares a node that shows one image region at any size without distorting its corners. Callers
 * create it from a file, a sprite frame or a cached frame name, then change its size, insets or
 * tint through the setters. The private fields fall into three groups: the description of the
 * region, the batch node with its nine slices built from that description, and the tint copied
 * onto the slices. Inset and frame changes rebuild the slices, while size changes only move and
 * scale them at the next visit.
 */
#ifndef EXTENSIONS_CONTROLS_CCSCALE9SPRITE_H
#define EXTENSIONS_CONTROLS_CCSCALE9SPRITE_H

#include "base_nodes/CCNodeRGBA.h"
#include "cocoa/CCGeometry.h"

namespace engine {

class CCSprite;
class CCSpriteBatchNode;
class CCSpriteFrame;

namespace extension {

// One image region stretched to any size with its borders kept: the cap insets cut it into nine slices,
// corners keep their size, edges stretch along one axis, the centre along both. All nine slices share
// one batch node, so the sprite draws in one call.
class CCScale9Sprite : public CCNodeRGBA {
public:
    CCScale9Sprite() = default;
    ~CCScale9Sprite() override;

    static CCScale9Sprite* create(const char* file, CCRect rect, CCRect capInsets);
    static CCScale9Sprite* create(const char* file, CCRect rect);
    // With the insets first this overload slices the whole image; with the file first, the
    // rectangle is the region to cut from.
    static CCScale9Sprite* create(CCRect capInsets, const char* file);
    static CCScale9Sprite* create(const char* file);
    static CCScale9Sprite* create();
    static CCScale9Sprite* createWithSpriteFrame(CCSpriteFrame* spriteFrame, CCRect capInsets);
    static CCScale9Sprite* createWithSpriteFrame(CCSpriteFrame* spriteFrame);
    static CCScale9Sprite* createWithSpriteFrameName(const char* spriteFrameName, CCRect capInsets);
    static CCScale9Sprite* createWithSpriteFrameName(const char* spriteFrameName);

    bool init() override;
    void setContentSize(const CCSize& size) override;
    void visit() override;

    // Opacity and colour are answered from this class's own fields, the same ones a rebuild reads
    // to tint the new slices.
    GLubyte getOpacity() override { return m_cOpacity; }
    void setOpacity(GLubyte opacity) override;
    void updateDisplayedOpacity(GLubyte parentOpacity) override;
    const ccColor3B& getColor() override { return m_tColor; }
    void setColor(const ccColor3B& color) override;
    void updateDisplayedColor(const ccColor3B& parentColor) override;
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() override { return m_bOpacityModifyRGB; }

    // The size of the source region, whatever size the sprite is now stretched to.
    virtual CCSize getOriginalSize() const { return m_originalSize; }
    virtual CCSize getPreferredSize() const { return m_preferredSize; }
    virtual void setPreferredSize(CCSize size);
    // Returns the insets as last requested, so a zero rectangle here means that the region is cut
    // into equal thirds.
    virtual CCRect getCapInsets() const { return m_capInsets; }
    virtual void setCapInsets(CCRect capInsets);
    // Margins from the region's edges, kept apart from the cap insets. Setting one recomputes the
    // cap insets, but setCapInsets does not write back to these.
    virtual float getInsetLeft() const { return m_insetLeft; }
    virtual void setInsetLeft(float value);
    virtual float getInsetTop() const { return m_insetTop; }
    virtual void setInsetTop(float value);
    virtual float getInsetRight() const { return m_insetRight; }
    virtual void setInsetRight(float value);
    virtual float getInsetBottom() const { return m_insetBottom; }
    virtual void setInsetBottom(float value);

    // A null batch node is accepted and gives an empty sprite. The overload without the rotated
    // flag passes false.
    virtual bool initWithBatchNode(CCSpriteBatchNode* batchnode, CCRect rect, bool rotated, CCRect capInsets);
    virtual bool initWithBatchNode(CCSpriteBatchNode* batchnode, CCRect rect, CCRect capInsets);
    virtual bool initWithFile(const char* file, CCRect rect, CCRect capInsets);
    virtual bool initWithFile(const char* file, CCRect rect);
    virtual bool initWithFile(CCRect capInsets, const char* file);
    virtual bool initWithFile(const char* file);
    virtual bool initWithSpriteFrame(CCSpriteFrame* spriteFrame, CCRect capInsets);
    virtual bool initWithSpriteFrame(CCSpriteFrame* spriteFrame);
    virtual bool initWithSpriteFrameName(const char* spriteFrameName, CCRect capInsets);
    virtual bool initWithSpriteFrameName(const char* spriteFrameName);
    // Every rebuild goes through here. It empties the batch node it is given, so do not pass one
    // whose children are still needed.
    virtual bool updateWithBatchNode(CCSpriteBatchNode* batchnode, CCRect rect, bool rotated,
                                     CCRect capInsets);
    virtual void setSpriteFrame(CCSpriteFrame* spriteFrame);

    // A new sprite over the same region with other cap insets, on a batch node of its own.
    CCScale9Sprite* resizableSpriteWithCapInsets(CCRect capInsets);

    // Borrowed, and null while the sprite is empty. Its children are replaced at each rebuild, so
    // do not hold on to them.
    CCSpriteBatchNode* getBatchNode() const { return m_scale9Image; }
    bool isSpriteFrameRotated() const { return m_spriteFrameRotated; }
    CCRect getSpriteRect() const { return m_spriteRect; }

    // Slice tags inside the batch node.
    enum SliceTag {
        // The numbers run from 0 to 8 in this order, which is neither the order in which slices
        // are added nor their z order. Look a slice up by tag, not by index.
        kSliceCentre = 0,
        kSliceTop,
        kSliceLeft,
        kSliceRight,
        kSliceBottom,
        kSliceTopRight,
        kSliceTopLeft,
        kSliceBottomRight,
        kSliceBottomLeft,
    };

protected:
    void updateCapInset();
    void updatePositions();

private:
    void releaseSlices();
    // Defined in the source file, so it can be used only from there.
    template <typename Init> static CCScale9Sprite* make(Init init);

    CCSize m_originalSize;
    CCSize m_preferredSize;
    CCRect m_capInsets;
    float m_insetLeft = 0;
    float m_insetTop = 0;
    float m_insetRight = 0;
    float m_insetBottom = 0;
    // Set once the first build is done; from then on rebuilds reapply opacity and colour.
    bool m_spritesGenerated = false;
    CCRect m_spriteRect;
    bool m_spriteFrameRotated = false;
    // The insets really used for cutting, with a zero request already replaced by thirds.
    CCRect m_capInsetsInternal;
    // Raised by init and setContentSize, and cleared by visit after the layout.
    bool m_positionsAreDirty = false;
    // Retained here in addition to the child list, so that it survives the removal of all children
    // during a rebuild.
    CCSpriteBatchNode* m_scale9Image = nullptr;
    // Each slice pointer owns one reference. All nine are null or all are set, except while a
    // rebuild is running.
    CCSprite* m_topLeft = nullptr;
    CCSprite* m_top = nullptr;
    CCSprite* m_topRight = nullptr;
    CCSprite* m_left = nullptr;
    CCSprite* m_centre = nullptr;
    CCSprite* m_right = nullptr;
    CCSprite* m_bottomLeft = nullptr;
    CCSprite* m_bottom = nullptr;
    CCSprite* m_bottomRight = nullptr;
    bool m_bOpacityModifyRGB = false;
    GLubyte m_cOpacity = 255;
    ccColor3B m_tColor = {255, 255, 255};
};

} // namespace extension
} // namespace engine

#endif
