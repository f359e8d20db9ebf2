/*
 * Renders into an off-screen texture and shows the result on screen through a child sprite.
 * Initialisation builds the colour texture, the framebuffer and the optional depth and stencil
 * buffers, and releases them again when a step fails. Drawing is bracketed: begin saves the outer
 * matrices, viewport and clipping tests and redirects GL to the framebuffer, and endToLua puts
 * them back, the two sharing a count of open begins. Colour and depth clears, the auto-draw pass
 * and the pixel readback that saving relies on run inside such a bracket.
 */
#include "misc_nodes/CCRenderTexture.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CCConfiguration.h"
#include "CCDirector.h"
#include "cocoa/CCArray.h"
#include "effects/CCGrid.h"
#include "kazmath/GL/matrix.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "platform/CCImage.h"
#include "sprite_nodes/CCSprite.h"
#include "support/ccUtils.h"

namespace engine {

namespace {

// Zero is not accepted here, so the caller tests for "no depth buffer" before asking.
bool isDepthFormat(GLuint format) {
    switch (format) {
    case GL_DEPTH_COMPONENT16:
    case GL_DEPTH_COMPONENT24_OES:
    case GL_DEPTH24_STENCIL8_OES:
        return true;
    default:
        return false;
    }
}

// An empty texture of the format: texture size in pixels, content size in pixels.
CCTexture2D* newBlankTexture(const void* zeros, CCTexture2DPixelFormat format, unsigned int texW,
                             unsigned int texH, const CCSize& contentSize) {
    // The single reference made here passes to the caller; when the upload fails it is given back
    // at once and the caller sees null.
    CCTexture2D* texture = new CCTexture2D();
    if (!texture->initWithData(zeros, format, texW, texH, contentSize)) {
        texture->release();
        return nullptr;
    }
    return texture;
}

} // namespace

CCRenderTexture::~CCRenderTexture() {
    CC_SAFE_RELEASE(m_pSprite);
    releaseGL();
}

// Runs both when initialisation fails and from the destructor, so each handle is reset after
// release and a second run finds nothing left to free.
void CCRenderTexture::releaseGL() {
    CC_SAFE_RELEASE(m_pTextureCopy);
    m_pTextureCopy = nullptr;
    CC_SAFE_RELEASE(m_pTexture);
    m_pTexture = nullptr;
    if (m_uFBO) {
        glDeleteFramebuffers(1, &m_uFBO);
        m_uFBO = 0;
    }
    if (m_uDepthRenderBuffer) {
        glDeleteRenderbuffers(1, &m_uDepthRenderBuffer);
        m_uDepthRenderBuffer = 0;
    }
    if (m_uStencilRenderBuffer) {
        glDeleteRenderbuffers(1, &m_uStencilRenderBuffer);
        m_uStencilRenderBuffer = 0;
    }
}

CCRenderTexture* CCRenderTexture::create(int w, int h) {
    return create(w, h, kCCTexture2DPixelFormat_RGBA8888, 0);
}

CCRenderTexture* CCRenderTexture::create(int w, int h, CCTexture2DPixelFormat eFormat) {
    return create(w, h, eFormat, 0);
}

CCRenderTexture* CCRenderTexture::create(int w, int h, CCTexture2DPixelFormat eFormat,
                                         GLuint uDepthStencilFormat) {
    CCRenderTexture* texture = new CCRenderTexture();
    if (texture->initWithWidthAndHeight(w, h, eFormat, uDepthStencilFormat)) {
        texture->autorelease();
        return texture;
    }
    // The object is still unshared when init fails, because adding the sprite as a child is the
    // last step of init; deleting it directly is enough, and the destructor copes with the
    // half-built state.
    delete texture;
    return nullptr;
}

bool CCRenderTexture::initWithWidthAndHeight(int w, int h, CCTexture2DPixelFormat eFormat) {
    return initWithWidthAndHeight(w, h, eFormat, 0);
}

bool CCRenderTexture::initWithWidthAndHeight(int w, int h, CCTexture2DPixelFormat eFormat,
                                             GLuint uDepthStencilFormat) {
    if (m_uFBO) {
        return false; // a second init would orphan the first framebuffer
    }
    if (uDepthStencilFormat != 0 && !isDepthFormat(uDepthStencilFormat)) {
        CCLog("CCRenderTexture: unknown depth-stencil format 0x%04X", uDepthStencilFormat);
        return false;
    }

    // Checked in double: the product of a script's size and the scale factor may not fit an int.
    const double scale = CCDirector::sharedDirector()->getContentScaleFactor();
    // Points become pixels here: 100 x 50 points at a scale factor of 2 ask for a 200 x 100 pixel
    // texture.
    const double fw = static_cast<double>(w) * scale;
    const double fh = static_cast<double>(h) * scale;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // Written as a negated "all in range" test so that a NaN, which fails every comparison, is
    // refused too. A width of 1 at scale 0.5 gives 0.5 pixels and is also refused.
    if (!(fw >= 1.0 && fh >= 1.0 && fw <= maxSize && fh <= maxSize)) {
        CCLog("CCRenderTexture: size %d x %d is out of range", w, h);
        return false;
    }
    const unsigned int pw = static_cast<unsigned int>(fw);
    const unsigned int ph = static_cast<unsigned int>(fh);
    // Remembered so that the caller's framebuffer can be bound again below, whether or not the
    // set-up succeeds.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_nOldFBO);

    unsigned int texW = pw;
    unsigned int texH = ph;
    // Without support for other sizes, both sides grow to the next power of two, 200 x 100
    // becoming 256 x 128. The content size stays 200 x 100, and that is what begin and newCCImage
    // work with. The rounded sides are checked against the limit again, since rounding up may pass
    // it.
    if (!CCConfiguration::sharedConfiguration()->supportsNPOT()) {
        texW = ccNextPOT(pw);
        texH = ccNextPOT(ph);
        if (texW > static_cast<unsigned int>(maxSize) || texH > static_cast<unsigned int>(maxSize)) {
            return false;
        }
    }

    // Four bytes a pixel is what RGBA8888 needs. Starting from zeros makes the texture transparent
    // black rather than undefined before the first draw.
    void* zeros = std::calloc(static_cast<size_t>(texW) * texH, 4);
    if (!zeros) {
        return false;
    }
    m_ePixelFormat = eFormat;
    const CCSize contentSize(static_cast<float>(pw), static_cast<float>(ph));
    m_pTexture = newBlankTexture(zeros, eFormat, texW, texH, contentSize);
    GLint oldRBO = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &oldRBO);
    // The second texture serves only the clear in begin. Failing to make it is not an error: the
    // pointer stays null and begin skips that step.
    if (m_pTexture && CCConfiguration::sharedConfiguration()->checkForGLExtension("GL_QCOM")) {
        m_pTextureCopy = newBlankTexture(zeros, eFormat, texW, texH, contentSize);
    }
    std::free(zeros);
    if (!m_pTexture) {
        return false;
    }

    glGenFramebuffers(1, &m_uFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, m_uFBO);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_pTexture->getName(), 0);

    bool ok = true;
    if (uDepthStencilFormat != 0) {
        glGenRenderbuffers(1, &m_uDepthRenderBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_uDepthRenderBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, uDepthStencilFormat, static_cast<GLsizei>(texW),
                              static_cast<GLsizei>(texH));
        // A new renderbuffer has width 0 and keeps it when GL refuses the storage call, so the
        // width tells whether the format was taken.
        GLint storedWidth = 0;
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &storedWidth);
        if (storedWidth == 0) {
            // The format is not supported here; take back the error that refusal raised.
            glGetError();
            CCLog("CCRenderTexture: depth-stencil format 0x%04X is not supported", uDepthStencilFormat);
            ok = false;
        } else {
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                      m_uDepthRenderBuffer);
            // A packed buffer holds both kinds of bits, so the same renderbuffer is attached at
            // both points.
            if (uDepthStencilFormat == GL_DEPTH24_STENCIL8_OES) {
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                          m_uDepthRenderBuffer);
            }
        }
    }
    // Clipping nodes drawn into the texture need stencil bits; without them they draw unclipped.
    if (ok && uDepthStencilFormat != GL_DEPTH24_STENCIL8_OES &&
        glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        // Failure here is tolerated: the result is then 0 and the framebuffer is left as it was.
        // The last argument tells the helper that a depth buffer is already attached, so that it
        // does not put a packed one in its place.
        m_uStencilRenderBuffer = ccAttachStencilBuffer(static_cast<GLsizei>(texW), static_cast<GLsizei>(texH),
                                                       uDepthStencilFormat != 0);
    }
    // An incomplete framebuffer (a format GL cannot render into) would take draws and clears with GL errors
    // and give back undefined pixels: refused.
    if (ok && glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        CCLog("CCRenderTexture: the framebuffer for pixel format %d is incomplete",
              static_cast<int>(eFormat));
        ok = false;
    }
    // Both bindings go back before any clean-up. Deleting a framebuffer while it is bound would
    // make GL fall back to framebuffer 0, which need not be the one the caller had bound.
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(oldRBO));
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_nOldFBO));
    if (!ok) {
        releaseGL();
        return false;
    }

    m_pTexture->setAliasTexParameters();
    CCSprite* sprite = CCSprite::createWithTexture(m_pTexture);
    if (!sprite) {
        releaseGL();
        return false;
    }
    setSprite(sprite);
    m_pSprite->setScaleY(-1);
    // Colours blended into the texture have already been multiplied by their alpha, so the source
    // factor is one. White at alpha 0.5 drawn over a cleared texture is stored as 0.5; multiplying
    // by alpha again would darken it.
    m_pSprite->setBlendFunc(ccBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
    m_bAutoDraw = false;
    addChild(m_pSprite);
    return true;
}

void CCRenderTexture::setSprite(CCSprite* sprite) {
    // Retaining before releasing keeps the sprite alive when the same one is set again. The child
    // list is not touched here; initialisation adds its own sprite separately.
    CC_SAFE_RETAIN(sprite);
    CC_SAFE_RELEASE(m_pSprite);
    m_pSprite = sprite;
}

void CCRenderTexture::begin() {
    // One matrix is pushed on each stack before anything can return early, so endToLua may pop
    // both without knowing whether there was a texture.
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLPushMatrix();
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLPushMatrix();
    // Only the outermost begin records the viewport and clipping tests. A nested one would record
    // the texture's own viewport and the tests already turned off, and the outer state would be
    // lost.
    if (m_uOpenBegins++ == 0) {
        glGetIntegerv(GL_VIEWPORT, m_outerViewport);
        m_outerClipping = CCClippingTests::suspend();
    }

    CCDirector* director = CCDirector::sharedDirector();
    // Sets the projection already in use once more, so that the matrix below builds on the one
    // that maps the window. The viewport is set after this call so that the texture's size is the
    // one that stands.
    director->setProjection(director->getProjection());

    if (!m_pTexture) {
        return;
    }
    const CCSize texSize = m_pTexture->getContentSizeInPixels();
    glViewport(0, 0, static_cast<GLsizei>(texSize.width), static_cast<GLsizei>(texSize.height));

    // The director's projection maps the window; scaling the scene by window / texture makes one point of
    // the scene one pixel of the texture.
    const CCSize winSize = director->getWinSizeInPixels();
    const float widthRatio = winSize.width / texSize.width;
    const float heightRatio = winSize.height / texSize.height;
    // With a window 960 pixels wide and a texture 240 wide the ratio is 4, the bounds are -0.25 to
    // 0.25, and x is scaled by 4, which cancels the shrinking caused by the narrower viewport.
    kmMat4 orthoMatrix;
    kmMat4OrthographicProjection(&orthoMatrix, -1.0f / widthRatio, 1.0f / widthRatio, -1.0f / heightRatio,
                                 1.0f / heightRatio, -1, 1);
    kmGLMultMatrix(&orthoMatrix);

    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_nOldFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, m_uFBO);

    // Some tiled GPUs keep the previous contents only after a clear of another attachment.
    if (m_pTextureCopy && CCConfiguration::sharedConfiguration()->checkForGLExtension("GL_QCOM")) {
        // The copy stands in as the colour attachment during the clear, so the real texture keeps
        // its pixels. The depth buffer is not swapped, so on this path earlier depth values do not
        // survive a begin.
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_pTextureCopy->getName(),
                               0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_pTexture->getName(), 0);
    }
}

void CCRenderTexture::clearWith(GLbitfield flags, const ccColor4F& color, float depthValue,
                                int stencilValue) {
    // Each clear value is read and changed only when its flag is set, and the same flags decide
    // what is put back after the clear. The clear itself obeys the scissor test and the write
    // masks, which is why the outermost begin suspends clipping first.
    GLfloat oldColor[4] = {0, 0, 0, 0};
    GLfloat oldDepth = 0;
    GLint oldStencil = 0;
    if (flags & GL_COLOR_BUFFER_BIT) {
        glGetFloatv(GL_COLOR_CLEAR_VALUE, oldColor);
        glClearColor(color.r, color.g, color.b, color.a);
    }
    if (flags & GL_DEPTH_BUFFER_BIT) {
        glGetFloatv(GL_DEPTH_CLEAR_VALUE, &oldDepth);
        glClearDepthf(depthValue);
    }
    if (flags & GL_STENCIL_BUFFER_BIT) {
        glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &oldStencil);
        glClearStencil(stencilValue);
    }

    glClear(flags);

    if (flags & GL_COLOR_BUFFER_BIT) {
        glClearColor(oldColor[0], oldColor[1], oldColor[2], oldColor[3]);
    }
    if (flags & GL_DEPTH_BUFFER_BIT) {
        glClearDepthf(oldDepth);
    }
    if (flags & GL_STENCIL_BUFFER_BIT) {
        glClearStencil(oldStencil);
    }
}

void CCRenderTexture::beginWithClear(float r, float g, float b, float a) {
    beginWithClear(r, g, b, a, 0, 0, GL_COLOR_BUFFER_BIT);
}

void CCRenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue) {
    beginWithClear(r, g, b, a, depthValue, 0, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void CCRenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue) {
    beginWithClear(r, g, b, a, depthValue, stencilValue,
                   GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void CCRenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue,
                                     GLbitfield flags) {
    // Must come before the clear, which acts on whatever framebuffer is bound.
    begin();
    clearWith(flags, ccColor4F{r, g, b, a}, depthValue, stencilValue);
}

void CCRenderTexture::endToLua() {
    // The count guards the matrix stacks: a call without a begin leaves them, the framebuffer and
    // the viewport untouched.
    if (m_uOpenBegins == 0) {
        return;
    }
    --m_uOpenBegins;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_nOldFBO));
    if (m_uOpenBegins == 0) {
        // The viewport of the framebuffer bound again: the window's, a grid's grab or another texture's.
        glViewport(m_outerViewport[0], m_outerViewport[1], m_outerViewport[2], m_outerViewport[3]);
        m_outerClipping.resume();
    } else {
        // Another begin on this node is still open, so drawing continues at the texture's size and
        // the saved outer viewport waits for the last end.
        const CCSize texSize = m_pTexture ? m_pTexture->getContentSizeInPixels() : CCSizeZero;
        glViewport(0, 0, static_cast<GLsizei>(texSize.width), static_cast<GLsizei>(texSize.height));
    }
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLPopMatrix();
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLPopMatrix();
}

void CCRenderTexture::clear(float r, float g, float b, float a) {
    beginWithClear(r, g, b, a);
    endToLua();
}

void CCRenderTexture::clearDepth(float depthValue) {
    begin();
    // The colour is a placeholder; clearWith ignores it because the colour flag is not set.
    clearWith(GL_DEPTH_BUFFER_BIT, ccColor4F{0, 0, 0, 0}, depthValue, 0);
    endToLua();
}

void CCRenderTexture::clearStencil(int stencilValue) {
    clearWith(GL_STENCIL_BUFFER_BIT, ccColor4F{0, 0, 0, 0}, 0, stencilValue);
}

void CCRenderTexture::visit() {
    if (!m_bVisible) {
        return;
    }
    kmGLPushMatrix();
    // Read once, so that beforeDraw and afterDraw stay paired even if a visit in between switches
    // the grid on or off.
    const bool gridActive = m_pGrid && m_pGrid->isActive();
    if (gridActive) {
        m_pGrid->beforeDraw();
        transformAncestors();
    }
    transform();
    // The sprite is drawn before the auto-draw pass, so it shows what the texture held before this
    // pass.
    if (m_pSprite) {
        m_pSprite->visit();
    }
    draw();
    if (gridActive) {
        m_pGrid->afterDraw(this);
    }
    kmGLPopMatrix();
    m_uOrderOfArrival = 0;
}

void CCRenderTexture::draw() {
    if (!m_bAutoDraw) {
        return;
    }
    begin();
    // With no clear flags set, the pass draws over what earlier passes left in the texture.
    if (m_uClearFlags) {
        clearWith(m_uClearFlags, m_sClearColor, m_fClearDepth, m_nClearStencil);
    }
    if (m_pChildren) {
        sortAllChildren();
        // The count is read again after every child: a visit may add or remove children.
        for (unsigned int i = 0; i < m_pChildren->count(); ++i) {
            CCNode* child = static_cast<CCNode*>(m_pChildren->objectAtIndex(i));
            // The sprite displays this very texture; drawing it here would sample the texture
            // while rendering into it, which GL leaves undefined.
            if (child != m_pSprite) {
                child->visit();
            }
        }
    }
    endToLua();
}

CCImage* CCRenderTexture::newCCImage(bool flipImage) {
    if (!m_pTexture) {
        return nullptr;
    }
    const CCSize size = m_pTexture->getContentSizeInPixels();
    const int w = static_cast<int>(size.width);
    const int h = static_cast<int>(size.height);
    if (w <= 0 || h <= 0 || w > 65535 || h > 65535) {
        return nullptr; // an image holds at most 65535 pixels a side
    }
    // The readback is converted to 8-bit RGBA whatever the texture's own format, hence four bytes
    // a pixel.
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    const size_t bytes = rowBytes * static_cast<size_t>(h);
    // The length is handed to the image as an int. A 30000 x 20000 image would need 2.4 billion
    // bytes, more than an int holds, and yields null.
    if (bytes > static_cast<size_t>(INT_MAX)) {
        return nullptr;
    }
    // Zeroed, so that a failed read gives a blank image rather than stray memory.
    unsigned char* buffer = static_cast<unsigned char*>(std::calloc(bytes, 1));
    unsigned char* flipped = flipImage ? static_cast<unsigned char*>(std::malloc(bytes)) : nullptr;
    if (!buffer || (flipImage && !flipped)) {
        std::free(buffer);
        std::free(flipped);
        return nullptr;
    }

    CCImage* image = new CCImage();
    begin();
    // Rows must be packed without padding to fit the buffer: at an alignment of 8, a 3 pixel row
    // of 12 bytes would take 16 and the read would run past the end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, buffer);
    endToLua();

    unsigned char* pixels = buffer;
    if (flipImage) {
        // GL returns the bottom row first. With a height of 4, row 0 moves to row 3 and row 1 to
        // row 2.
        for (int row = 0; row < h; ++row) {
            std::memcpy(flipped + static_cast<size_t>(h - 1 - row) * rowBytes,
                        buffer + static_cast<size_t>(row) * rowBytes, rowBytes);
        }
        pixels = flipped;
    }
    // Both buffers are freed straight after this call, so the image has to hold its own pixels by
    // then.
    image->initWithImageData(pixels, static_cast<int>(bytes), CCImage::kFmtRawData, w, h, 8);
    std::free(buffer);
    std::free(flipped);
    return image;
}

bool CCRenderTexture::saveToFile(const char* szFilePath) {
    if (!szFilePath) {
        return false;
    }
    CCImage* image = newCCImage(true);
    if (!image) {
        return false;
    }
    const bool saved = image->saveToFile(szFilePath, false);
    image->release();
    return saved;
}

bool CCRenderTexture::saveToFile(const char* name, tCCImageFormat format) {
    CC_UNUSED_PARAM(format);
    if (!name) {
        return false;
    }
    const std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForWritableName(name);
    // An empty path means the name was refused; testing it first avoids a pointless GPU readback.
    if (fullPath.empty()) {
        return false;
    }
    CCImage* image = newCCImage(true);
    if (!image) {
        return false;
    }
    const bool saved = image->saveToFile(fullPath.c_str(), true);
    image->release();
    return saved;
}

} // namespace engine
