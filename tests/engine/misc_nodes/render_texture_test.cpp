/*
 * Renders into off-screen textures and checks what lands in them, either by reading the pixels
 * back as an image or by showing the texture's sprite in a frame. Drawing goes between a begin
 * call and endToLua, with nodes visited by hand in between, and the GL state found at begin has to
 * be back after the end. The other tests cover depth and stencil buffers, refused sizes and
 * formats, content scale, automatic drawing of children, replacement of the sprite and saving to a
 * file. Images made from a texture belong to the test, which releases them.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include "CCConfiguration.h"
#include "support/sprite_test_support.h"
#include "kazmath/GL/matrix.h"
#include "misc_nodes/CCRenderTexture.h"
#include "platform/CCFileUtils.h"
#include "platform/CCImage.h"
#include "sprite_nodes/CCSprite.h"
#include "textures/CCTexture2D.h"

using namespace engine;
using namespace spritetest;

namespace {

// A pixel of an image, row 0 first as the image holds them.
RGBA pixelOf(CCImage* image, int x, int y) {
    // Four bytes a pixel and no padding between rows: in an image 64 wide, pixel (8, 4) starts at
    // byte (4 x 64 + 8) x 4 = 1056. The cast comes before the multiplication so that the offset is
    // worked out in size_t.
    const unsigned char* p = image->getData() + (static_cast<size_t>(y) * image->getWidth() + x) * 4;
    return RGBA{p[0], p[1], p[2], p[3]};
}

// A w x h box of one colour with its bottom-left corner at (x, y): a sprite of a one-pixel image.
CCSprite* box(RGBA c, float x, float y, float w, float h) {
    // The colour is the file name, so each colour has one file that later calls reuse; opaque red
    // (255, 0, 0, 255) gives px_255_0_0_255.png.
    const std::string name = "px_" + std::to_string(c.r) + "_" + std::to_string(c.g) + "_" +
                             std::to_string(c.b) + "_" + std::to_string(c.a) + ".png";
    const std::string path = CCFileUtils::sharedFileUtils()->getWritablePath() + name;
    if (!filestest::exists(path)) {
        filestest::makeDirs(CCFileUtils::sharedFileUtils()->getWritablePath());
        filestest::writeFile(path, png(Picture(1, 1, c)));
    }
    CCSprite* sprite = CCSprite::create(path.c_str());
    // With the anchor in the corner the position is the bottom-left of the box, and since the
    // image is a single pixel the scale equals the size. The sprite has no parent: the caller
    // either visits it directly or adds it to a node.
    sprite->setAnchorPoint(CCPoint(0, 0));
    sprite->setScaleX(w);
    sprite->setScaleY(h);
    sprite->setPosition(x, y);
    return sprite;
}

// A snapshot of the state that rendering into a texture disturbs: the bound framebuffer, viewport,
// clear values and matrix stack depths. Take one before and one after, then compare them.
struct GLBindings {
    GLint framebuffer = 0;
    GLint viewport[4] = {0, 0, 0, 0};
    GLfloat clearColor[4] = {0, 0, 0, 0};
    GLfloat clearDepth = 0;
    GLint clearStencil = 0;
    int projectionDepth = 0;
    int modelViewDepth = 0;
    int currentDepth = 0;

    static GLBindings now() {
        GLBindings b;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &b.framebuffer);
        glGetIntegerv(GL_VIEWPORT, b.viewport);
        glGetFloatv(GL_COLOR_CLEAR_VALUE, b.clearColor);
        glGetFloatv(GL_DEPTH_CLEAR_VALUE, &b.clearDepth);
        glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &b.clearStencil);
        // The matrix stacks are kept by kazmath and not by GL, so a push without its pop shows up
        // only in these depths.
        b.projectionDepth = kmGLStackDepth(KM_GL_PROJECTION);
        b.modelViewDepth = kmGLStackDepth(KM_GL_MODELVIEW);
        b.currentDepth = kmGLCurrentStackDepth();
        return b;
    }
    void expectSame(const GLBindings& o, const char* what) const {
        // Names the step in each failure message, since one test compares several snapshots
        // through this method.
        SCOPED_TRACE(what);
        EXPECT_EQ(framebuffer, o.framebuffer);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(viewport[i], o.viewport[i]);
            EXPECT_EQ(clearColor[i], o.clearColor[i]);
        }
        EXPECT_EQ(clearDepth, o.clearDepth);
        EXPECT_EQ(clearStencil, o.clearStencil);
        EXPECT_EQ(projectionDepth, o.projectionDepth);
        EXPECT_EQ(modelViewDepth, o.modelViewDepth);
        EXPECT_EQ(currentDepth, o.currentDepth);
    }
};

class RenderTextureTest : public SpriteSceneTest {
protected:
    void TearDown() override {
        // The director and the configuration are shared by all tests. Some tests here set the
        // scale to 2 and one purges the configuration, so both are put back before the next test
        // runs.
        director->setContentScaleFactor(1.0f);
        CCConfiguration::sharedConfiguration()->gatherGPUInfo();
        SpriteSceneTest::TearDown();
    }

    // The texture's pixels, bottom row first (as GL holds them).
    CCImage* readBack(CCRenderTexture* rt) {
        // The caller owns the image and has to release it. The check does not stop the test,
        // because ASSERT cannot be used in a function that returns a value, so callers test for
        // null themselves.
        CCImage* image = rt->newCCImage(false);
        EXPECT_NE(image, nullptr);
        return image;
    }

    std::string writable() { return CCFileUtils::sharedFileUtils()->getWritablePath(); }
};

TEST_F(RenderTextureTest, DrawsNodesIntoTheTextureOnePixelPerPointAndShowsThemUpright) {
    CCRenderTexture* rt = CCRenderTexture::create(64, 32);
    ASSERT_NE(rt, nullptr);
    rt->beginWithClear(0, 0, 1, 1);
    // Visited directly, without being in the scene, the box is drawn into whatever framebuffer is
    // bound. It fills x 8..23 and y 4..19, and the probes below sit on both sides of those edges.
    box(kRed, 8, 4, 16, 16)->visit();
    rt->endToLua();

    CCImage* image = readBack(rt);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), 64);
    EXPECT_EQ(image->getHeight(), 32);
    const struct {
        int x, y;
        RGBA c;
    } probes[] = {{8, 4, kRed},    {23, 19, kRed}, {7, 4, kBlue},
                  {24, 19, kBlue}, {8, 20, kBlue}, {63, 31, kBlue}};
    for (const auto& p : probes) {
        EXPECT_EQ(pixelOf(image, p.x, p.y), p.c) << p.x << "," << p.y;
    }
    image->release();

    // Shown through its sprite (centred on the node), rows the right way up.
    rt->setPosition(100, 100);
    scene->addChild(rt);
    frame();
    // The 64 x 32 texture is centred on (100, 100), so its bottom-left corner is at (100 - 32, 100
    // - 16) = (68, 84). Adding a texture coordinate to that gives the screen pixel, and x = 67 is
    // just outside.
    EXPECT_EQ(at(68 + 8, 84 + 4), kRed);
    EXPECT_EQ(at(68 + 23, 84 + 19), kRed);
    EXPECT_EQ(at(68 + 8, 84 + 20), kBlue);
    EXPECT_EQ(at(68 + 63, 84 + 31), kBlue);
    EXPECT_EQ(at(67, 84), kClear);
}

TEST_F(RenderTextureTest, BeginAndEndLeaveTheGLStateAsTheyFoundIt) {
    CCRenderTexture* rt =
        CCRenderTexture::create(16, 16, kCCTexture2DPixelFormat_RGBA8888, GL_DEPTH24_STENCIL8_OES);
    ASSERT_NE(rt, nullptr);
    // None of these is GL's initial value, so code that resets the clear values instead of
    // restoring them is caught.
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    glClearDepthf(0.5f);
    glClearStencil(3);
    const GLBindings before = GLBindings::now();

    rt->begin();
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), rt->getFBO());
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 16);
    EXPECT_EQ(viewport[3], 16);
    // begin pushes one matrix on each stack; the matching end has to pop both.
    EXPECT_EQ(kmGLStackDepth(KM_GL_PROJECTION), before.projectionDepth + 1);
    EXPECT_EQ(kmGLStackDepth(KM_GL_MODELVIEW), before.modelViewDepth + 1);
    rt->endToLua();
    GLBindings::now().expectSame(before, "begin");

    rt->beginWithClear(1, 0, 0, 1);
    rt->endToLua();
    GLBindings::now().expectSame(before, "beginWithClear colour");
    // The longer form also sets the clear depth and clear stencil, and clearStencil sets the
    // latter once more inside the pair. All of them have to return to the values set above.
    rt->beginWithClear(1, 0, 0, 1, 0.25f, 7);
    rt->clearStencil(1);
    rt->endToLua();
    GLBindings::now().expectSame(before, "beginWithClear all, clearStencil");
    // These two are called outside a begin and end pair and must still leave everything as it was.
    rt->clear(0, 1, 0, 1);
    rt->clearDepth(1);
    GLBindings::now().expectSame(before, "clear, clearDepth");

    // An end without a begin must not pop the renderer's own matrices.
    rt->endToLua();
    rt->endToLua();
    GLBindings::now().expectSame(before, "unpaired end");
    // Back to opaque black, the colour the empty pixel below is compared with.
    glClearColor(0, 0, 0, 1);
    frame();
    EXPECT_EQ(at(0, 0), kClear);
}

TEST_F(RenderTextureTest, ClearsReachOnlyTheBuffersTheyName) {
    CCRenderTexture* rt =
        CCRenderTexture::create(8, 8, kCCTexture2DPixelFormat_RGBA8888, GL_DEPTH24_STENCIL8_OES);
    ASSERT_NE(rt, nullptr);
    // Green shows where the stencil holds 1 (the colour clear leaves the stencil alone).
    auto stencilShows = [&]() {
        // Only colour is cleared here, so the stencil keeps what the steps before the call left in
        // it. The blue then shows wherever the test rejects the green box.
        rt->beginWithClear(0, 0, 1, 1);
        glEnable(GL_STENCIL_TEST);
        // A pixel passes only where the stencil equals 1. The box covers the whole 8 x 8 texture,
        // so one pixel in the middle is enough to tell.
        glStencilFunc(GL_EQUAL, 1, 0xFF);
        box(kGreen, 0, 0, 8, 8)->visit();
        // The stencil test is global GL state and would go on filtering later drawing if it stayed
        // enabled.
        glDisable(GL_STENCIL_TEST);
        rt->endToLua();
        CCImage* image = readBack(rt);
        // A missing image counts as not green, and the release macro accepts the null.
        const bool green = image && pixelOf(image, 4, 4) == kGreen;
        CC_SAFE_RELEASE(image);
        return green;
    };

    // The last two arguments are depth and stencil, so this fills the stencil with 1 for the
    // checks that follow.
    rt->beginWithClear(0, 0, 1, 1, 1, 1);
    rt->endToLua();
    EXPECT_TRUE(stencilShows());
    rt->beginWithClear(0, 0, 1, 1, 1); // colour and depth: the stencil stays 1
    rt->endToLua();
    EXPECT_TRUE(stencilShows());
    rt->clear(0, 0, 1, 1);
    EXPECT_TRUE(stencilShows());
    // Clearing the stencil to 0 is the counter-check: it shows that the helper can also report
    // false.
    rt->begin();
    rt->clearStencil(0);
    rt->endToLua();
    EXPECT_FALSE(stencilShows());
}

TEST_F(RenderTextureTest, DepthStencilAttachments) {
    const struct {
        GLuint format;
        bool depth;
        bool stencil;
    } cases[] = {
        {0, false, false}, {GL_DEPTH_COMPONENT16, true, false}, {GL_DEPTH24_STENCIL8_OES, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        CCRenderTexture* rt = CCRenderTexture::create(8, 8, kCCTexture2DPixelFormat_RGBA8888, c.format);
        ASSERT_NE(rt, nullptr);
        EXPECT_EQ(rt->getDepthRenderBuffer() != 0, c.depth);
        // The attachments can only be queried on the bound framebuffer, so the current binding is
        // saved here and put back after the queries.
        GLint old = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &old);
        glBindFramebuffer(GL_FRAMEBUFFER, rt->getFBO());
        // Starts at 0 because GL ES 2 answers a name query on an empty attachment point with an
        // error and writes nothing; 0 then still reads as not attached.
        GLint depthName = 0;
        GLint stencilName = 0;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &depthName);
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &stencilName);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(old));
        EXPECT_EQ(static_cast<GLuint>(depthName), c.depth ? rt->getDepthRenderBuffer() : 0u);
        // Without a format of its own the texture gets a stencil buffer, so that clipping works inside;
        // beside a depth-only buffer it has one only where the driver can combine the two.
        if (c.stencil) {
            // The packed format holds both, so one renderbuffer has to be attached at both points.
            EXPECT_EQ(static_cast<GLuint>(stencilName), rt->getDepthRenderBuffer());
        } else if (!c.depth) {
            EXPECT_NE(stencilName, 0);
        } else if (stencilName != 0) {
            // A depth-only buffer cannot serve as stencil, so a stencil attached beside it has to
            // be a different renderbuffer.
            EXPECT_NE(static_cast<GLuint>(stencilName), rt->getDepthRenderBuffer());
        }
    }
}

TEST_F(RenderTextureTest, RefusesSizesAndFormatsItCannotRenderInto) {
    const struct {
        int w, h;
        CCTexture2DPixelFormat format;
        GLuint depth;
        bool made;
    } cases[] = {
        {16, 16, kCCTexture2DPixelFormat_RGBA4444, 0, true},
        {16, 16, kCCTexture2DPixelFormat_RGB565, 0, true},
        {16, 16, kCCTexture2DPixelFormat_RGB5A1, 0, true},
        {0, 16, kCCTexture2DPixelFormat_RGBA8888, 0, false},
        {16, -4, kCCTexture2DPixelFormat_RGBA8888, 0, false},
        {1 << 20, 16, kCCTexture2DPixelFormat_RGBA8888, 0, false},
        {INT_MAX, INT_MAX, kCCTexture2DPixelFormat_RGBA8888, 0, false},
        {INT_MIN, 16, kCCTexture2DPixelFormat_RGBA8888, 0, false},
        {16, 16, kCCTexture2DPixelFormat_A8, 0, false},
        {16, 16, kCCTexture2DPixelFormat_I8, 0, false},
        {16, 16, kCCTexture2DPixelFormat_PVRTC4, 0, false},
        {16, 16, kCCTexture2DPixelFormat_RGBA8888, 0x1234, false},
        {16, 16, kCCTexture2DPixelFormat_RGBA8888, GL_STENCIL_INDEX8, false},
    };
    // Sizes are given in points and doubled to pixels, so 16 asks for 32 and INT_MAX would no
    // longer fit an int. Such sizes have to be refused and must not wrap into something that looks
    // valid.
    director->setContentScaleFactor(2.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " format " + std::to_string(c.format) +
                     " depth " + std::to_string(c.depth));
        CCRenderTexture* rt = CCRenderTexture::create(c.w, c.h, c.format, c.depth);
        // A refusal is a null result, not an object that cannot be drawn into.
        EXPECT_EQ(rt != nullptr, c.made);
        // Reading the error also clears it, so a failure is reported under the case that caused
        // it.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    // The refused attempts must not leave a framebuffer of their own bound, or the next frame
    // would be drawn into it.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
}

TEST_F(RenderTextureTest, PowerOfTwoTextureAtContentScaleTwoWithoutNPOT) {
    CCConfiguration::purgeConfiguration(); // not gathered: no NPOT support reported
    ASSERT_FALSE(CCConfiguration::sharedConfiguration()->supportsNPOT());
    director->setContentScaleFactor(2.0f);
    CCRenderTexture* rt = CCRenderTexture::create(100, 50);
    ASSERT_NE(rt, nullptr);
    CCTexture2D* texture = rt->getSprite()->getTexture();
    // 100 x 50 points at scale 2 are 200 x 100 pixels. Without NPOT support each side goes up to
    // the next power of two, 256 and 128, while the content size keeps the part that is used.
    EXPECT_EQ(texture->getPixelsWide(), 256u);
    EXPECT_EQ(texture->getPixelsHigh(), 128u);
    EXPECT_EQ(texture->getContentSizeInPixels().width, 200.0f);
    EXPECT_EQ(texture->getContentSizeInPixels().height, 100.0f);
    // GL holds the bottom row first, so the sprite is mirrored vertically to show the picture
    // upright.
    EXPECT_EQ(rt->getSprite()->getScaleY(), -1.0f);
    EXPECT_EQ(rt->getSprite()->getParent(), rt);
    // Colours drawn into the texture already carry their alpha, so the source factor is GL_ONE;
    // multiplying by alpha again would darken translucent parts.
    const ccBlendFunc blend = rt->getSprite()->getBlendFunc();
    EXPECT_EQ(blend.src, static_cast<GLenum>(GL_ONE));
    EXPECT_EQ(blend.dst, static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA));

    CCImage* image = rt->newCCImage(true);
    ASSERT_NE(image, nullptr);
    // The image covers the used 200 x 100 pixels without the padding up to 256 x 128.
    EXPECT_EQ(image->getWidth(), 200);
    EXPECT_EQ(image->getHeight(), 100);
    image->release();
}

TEST_F(RenderTextureTest, NewImageFlipsRowsOnRequestAndIsNewEachTime) {
    CCRenderTexture* rt = CCRenderTexture::create(6, 4);
    ASSERT_NE(rt, nullptr);
    rt->beginWithClear(0, 0, 1, 1);
    box(kRed, 0, 0, 6, 1)->visit(); // GL row 0
    rt->endToLua();

    // Flipping puts GL row 0 last, in row 3 of 4, which is the top-first order image files use.
    // The straight copy keeps it in row 0.
    CCImage* flipped = rt->newCCImage(true);
    CCImage* straight = rt->newCCImage(false);
    ASSERT_NE(flipped, nullptr);
    ASSERT_NE(straight, nullptr);
    EXPECT_NE(flipped, straight);
    // The caller holds the only reference, so a single release frees the image.
    EXPECT_EQ(flipped->retainCount(), 1u);
    for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(pixelOf(flipped, x, 3), kRed);
        EXPECT_EQ(pixelOf(flipped, x, 0), kBlue);
        EXPECT_EQ(pixelOf(straight, x, 0), kRed);
        EXPECT_EQ(pixelOf(straight, x, 3), kBlue);
    }
    flipped->release();
    straight->release();
}

TEST_F(RenderTextureTest, AutoDrawClearsAndDrawsTheOtherChildrenButNotItsSprite) {
    CCRenderTexture* rt = CCRenderTexture::create(32, 32);
    ASSERT_NE(rt, nullptr);
    rt->setPosition(50, 50);
    scene->addChild(rt);
    rt->setClearFlags(GL_COLOR_BUFFER_BIT);
    rt->setClearColor(ccc4f(0, 1, 0, 1));

    // Auto-draw off: a child is neither shown by visit nor drawn into the texture.
    rt->addChild(box(kRed, 0, 0, 8, 8));
    frame();
    // Two places where the red box could wrongly appear: at (52, 52) if it were drawn as an
    // ordinary child of the node at (50, 50), and at (36, 36) if it had reached the texture, whose
    // corner is at 50 - 16 = 34.
    EXPECT_EQ(at(50 + 2, 50 + 2), kClear);
    EXPECT_EQ(at(34 + 2, 34 + 2), kClear);

    rt->setAutoDraw(true);
    frame();
    CCImage* image = readBack(rt);
    ASSERT_NE(image, nullptr);
    // The box went into the texture at its own position, and the rest has the green of the clear
    // colour set above.
    EXPECT_EQ(pixelOf(image, 2, 2), kRed);
    EXPECT_EQ(pixelOf(image, 20, 20), kGreen);
    image->release();
    // The texture drawn in this frame's visit is the one shown in the next (the sprite is drawn first).
    frame();
    EXPECT_EQ(at(34 + 2, 34 + 2), kRed);
    EXPECT_EQ(at(34 + 20, 34 + 20), kGreen);

    // With only its sprite left, auto-draw leaves just the clear (the sprite is not drawn into itself).
    rt->removeAllChildren();
    // The render texture still refers to its sprite after all children are removed, so it can be
    // added again.
    rt->addChild(rt->getSprite());
    frame();
    image = readBack(rt);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(pixelOf(image, 2, 2), kGreen);
    EXPECT_EQ(pixelOf(image, 31, 31), kGreen);
    image->release();
}

TEST_F(RenderTextureTest, SpriteReplacementKeepsTheTextureAndNullShowsNothing) {
    CCRenderTexture* rt = CCRenderTexture::create(16, 16);
    ASSERT_NE(rt, nullptr);
    rt->retain();
    rt->clear(1, 0, 0, 1);
    CCSprite* own = rt->getSprite();

    // The count has to be the same after the call: a higher one would leak the sprite, a lower one
    // would free it while it is still in use.
    const unsigned int references = own->retainCount();
    rt->setSprite(own); // the same sprite again stays alive
    EXPECT_EQ(rt->getSprite(), own);
    EXPECT_EQ(own->retainCount(), references);

    // Replaced and dropped everywhere: the framebuffer's texture must live on.
    rt->removeChild(own, true);
    rt->setSprite(nullptr);
    rt->setPosition(40, 40);
    scene->addChild(rt);
    // Draining the pool in this frame lets go of the sprite for good. The clear and read-back come
    // after it, so they work only if the render texture keeps its texture alive by itself.
    frame();
    EXPECT_EQ(at(40, 40), kClear);
    rt->clear(0, 1, 0, 1);
    CCImage* image = readBack(rt);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(pixelOf(image, 8, 8), kGreen);
    image->release();
    rt->release();
}

TEST_F(RenderTextureTest, SavesUnderTheWritableFolderOrAtAPath) {
    filestest::makeDirs(writable());
    CCRenderTexture* rt = CCRenderTexture::create(4, 2);
    ASSERT_NE(rt, nullptr);
    // A transparent background makes the treatment of alpha visible: the two ways of saving store
    // these pixels differently.
    rt->beginWithClear(0, 0, 0, 0);
    box(kRed, 0, 0, 4, 1)->visit(); // GL row 0: the image's last row
    rt->endToLua();

    // The name's extension decides the format; alpha is dropped.
    ASSERT_TRUE(rt->saveToFile("shot.png", kCCImageFormatJPEG));
    const std::string bytes = filestest::readFile(writable() + "shot.png");
    ASSERT_GT(bytes.size(), 8u);
    // A PNG file starts with one marker byte followed by these three letters, so the content is
    // checked and not just the name. The size check above keeps substr within the string.
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    CCImage* saved = new CCImage();
    ASSERT_TRUE(saved->initWithImageFile((writable() + "shot.png").c_str()));
    EXPECT_EQ(saved->getWidth(), 4);
    EXPECT_EQ(saved->getHeight(), 2);
    EXPECT_EQ(pixelOf(saved, 0, 1), kRed);
    // The background had alpha 0; with alpha dropped it comes back as opaque black.
    EXPECT_EQ(pixelOf(saved, 0, 0), (RGBA{0, 0, 0, 255}));
    saved->release();
    ASSERT_TRUE(rt->saveToFile("shot.jpg", kCCImageFormatPNG));
    // FF D8 opens a JPEG file, although PNG was asked for. Pixels are not compared because JPEG is
    // lossy.
    EXPECT_EQ(filestest::readFile(writable() + "shot.jpg").substr(0, 2), "\xFF\xD8");

    // At a path as given, alpha kept.
    const std::string path = resources().res("at_path.png");
    ASSERT_TRUE(rt->saveToFile(path.c_str()));
    saved = new CCImage();
    ASSERT_TRUE(saved->initWithImageFile(path.c_str()));
    // Saved with its alpha, the background is still fully transparent.
    EXPECT_EQ(pixelOf(saved, 0, 0), kNone);
    EXPECT_EQ(pixelOf(saved, 0, 1), kRed);
    saved->release();

    // Names that would leave the writable folder are refused.
    for (const char* refused : {"../escape.png", "a/../../escape.png", "/tmp/wm_rt_escape.png", ""}) {
        // In the second name the first ".." only undoes "a" and the next one climbs out, so
        // looking at the start of a name is not enough to refuse it. The absolute path and the
        // empty name are refused too.
        EXPECT_FALSE(rt->saveToFile(refused, kCCImageFormatPNG)) << refused;
    }
    // The false result alone would not show that nothing was written, so the target of the
    // absolute path is checked as well.
    EXPECT_FALSE(filestest::exists("/tmp/wm_rt_escape.png"));
    // Both forms of saveToFile have to turn down a null name.
    EXPECT_FALSE(rt->saveToFile(nullptr, kCCImageFormatPNG));
    EXPECT_FALSE(rt->saveToFile(nullptr));
}

} // namespace
