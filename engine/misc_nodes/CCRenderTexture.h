#ifndef ENGINE_MISC_NODES_CCRENDERTEXTURE_H
#define ENGINE_MISC_NODES_CCRENDERTEXTURE_H

#include "base_nodes/CCNode.h"
#include "ccTypes.h"
#include "misc_nodes/CCStencilState.h"
#include "platform/CCGL.h"
#include "textures/CCTexture2D.h"

namespace engine {

class CCImage;
class CCSprite;

// File formats of saved render textures (the writer goes by the file name's extension).
typedef enum eImageFormat {
    kCCImageFormatJPEG = 0,
    kCCImageFormatPNG = 1,
} tCCImageFormat;

// A node with an off-screen framebuffer whose colour attachment is a texture. Everything drawn between
// begin (or a beginWithClear form) and endToLua lands in the texture; the node shows the texture through
// its sprite (a child, flipped vertically since GL rows run bottom-up). With auto-draw on, each draw
// renders the node's other children into the texture. Main thread only (GL).
class CCRenderTexture : public CCNode {
public:
    CCRenderTexture() = default;
    ~CCRenderTexture() override;

    // Sizes in points. Autoreleased, or null when the texture or its framebuffer cannot be made (a size
    // below one pixel or above the GL limit, a format GL cannot render into, an unknown depth format).
    static CCRenderTexture* create(int w, int h);
    static CCRenderTexture* create(int w, int h, CCTexture2DPixelFormat eFormat);
    // uDepthStencilFormat: 0 for none, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT24_OES or
    // GL_DEPTH24_STENCIL8_OES (the last is attached as depth and stencil).
    static CCRenderTexture* create(int w, int h, CCTexture2DPixelFormat eFormat, GLuint uDepthStencilFormat);

    bool initWithWidthAndHeight(int w, int h, CCTexture2DPixelFormat eFormat);
    bool initWithWidthAndHeight(int w, int h, CCTexture2DPixelFormat eFormat, GLuint uDepthStencilFormat);

    // Pushes both matrix stacks, sets a viewport and projection of the texture's size and binds the
    // framebuffer. Every begin must be closed by endToLua.
    void begin();
    // begin, then clears colour / colour and depth / colour, depth and stencil; the GL clear values are
    // restored afterwards.
    void beginWithClear(float r, float g, float b, float a);
    void beginWithClear(float r, float g, float b, float a, float depthValue);
    void beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue);
    // Binds the framebuffer that was bound at begin, restores the director's viewport and pops both matrix
    // stacks; the model-view stack is current afterwards. Does nothing without an open begin: popping the
    // renderer's own matrices would leave it without any.
    void endToLua();

    void clear(float r, float g, float b, float a);
    void clearDepth(float depthValue);
    // Clears the stencil of whatever framebuffer is bound: call it between begin and endToLua.
    void clearStencil(int stencilValue);

    // Draws only the sprite (and the auto-draw pass); the other children are drawn into the texture.
    void visit() override;
    // The auto-draw pass.
    void draw() override;

    // The texture's pixels as a new image owned by the caller (reference count 1, not autoreleased), top
    // row first when flipped; null when there is no texture.
    CCImage* newCCImage(bool flipImage = true);
    // Writes the image at the path as given, keeping alpha; the format follows the extension. Trusted
    // callers only: scripts go through a binding that confines the path to the writable folder.
    bool saveToFile(const char* szFilePath);
    // Writes the image under the writable folder without alpha; absolute names and names with ".."
    // segments are refused. The format follows the name's extension, not the argument.
    bool saveToFile(const char* name, tCCImageFormat format);

    virtual CCSprite* getSprite() { return m_pSprite; }
    // Retained; a null sprite is stored as is (nothing is shown then).
    virtual void setSprite(CCSprite* sprite);

    // What the auto-draw pass clears before drawing (GL clear bits) and to what.
    unsigned int getClearFlags() const { return m_uClearFlags; }
    void setClearFlags(unsigned int uClearFlags) { m_uClearFlags = uClearFlags; }
    const ccColor4F& getClearColor() const { return m_sClearColor; }
    void setClearColor(const ccColor4F& clearColor) { m_sClearColor = clearColor; }
    float getClearDepth() const { return m_fClearDepth; }
    void setClearDepth(float fClearDepth) { m_fClearDepth = fClearDepth; }
    int getClearStencil() const { return m_nClearStencil; }
    void setClearStencil(int nClearStencil) { m_nClearStencil = nClearStencil; }
    bool isAutoDraw() const { return m_bAutoDraw; }
    void setAutoDraw(bool bAutoDraw) { m_bAutoDraw = bAutoDraw; }

    GLuint getFBO() const { return m_uFBO; }
    // 0 when there is none.
    GLuint getDepthRenderBuffer() const { return m_uDepthRenderBuffer; }

protected:
    // flags: the GL clear bits of the values to clear.
    void beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue,
                        GLbitfield flags);

private:
    // Clears the bound framebuffer with the given values, putting the GL clear values back afterwards.
    static void clearWith(GLbitfield flags, const ccColor4F& color, float depthValue, int stencilValue);
    void releaseGL();

    CCSprite* m_pSprite = nullptr;
    GLuint m_uFBO = 0;
    GLuint m_uDepthRenderBuffer = 0;
    GLuint m_uStencilRenderBuffer = 0; // for clipping inside, where the format brings none
    CCClippingTests m_outerClipping;   // of the framebuffer bound before the first open begin
    GLint m_outerViewport[4] = {0, 0, 0, 0};
    GLint m_nOldFBO = 0;
    // Also held by the sprite; kept here as well so that replacing the sprite cannot free the attachment.
    CCTexture2D* m_pTexture = nullptr;
    CCTexture2D* m_pTextureCopy = nullptr;
    CCTexture2DPixelFormat m_ePixelFormat = kCCTexture2DPixelFormat_RGBA8888;
    GLbitfield m_uClearFlags = 0;
    ccColor4F m_sClearColor = {0, 0, 0, 0};
    float m_fClearDepth = 0.0f;
    int m_nClearStencil = 0;
    bool m_bAutoDraw = false;
    // begins not yet ended.
    unsigned int m_uOpenBegins = 0;
};

} // namespace engine

#endif
