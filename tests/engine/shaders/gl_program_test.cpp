/*
 * Checks the shader programs, their uniform caching and the shared shader cache against a real GL
 * context. Drawing tests send a full-viewport quad through drawQuad and compare the centre pixel
 * with a colour worked out by hand; the others query GL for sources, link status, attribute slots
 * or uniform values. The fixture sets identity matrices, turns off mixing with the background and
 * clears to opaque black, so a pixel read back is the fragment shader's own output. Programs taken
 * from the shared cache are not rebuilt between draws, so a uniform set before drawQuad still
 * holds during it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/gl_test_support.h"
#include "kazmath/GL/matrix.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"
#include "shaders/ccShaders.h"

using namespace engine;
using engine::test::clearTo;
using engine::test::colorNear;
using engine::test::GLTest;
using engine::test::kGLTestHeight;
using engine::test::kGLTestWidth;
using engine::test::readPixel;
using engine::test::RGBA;

namespace {

// One row of the table: a cache key and the inputs to look up in the linked program. An input left
// out of the row is not checked.
struct StandardProgramCase {
    const char* key;
    // Attribute name and the slot it must have after linking (-1: the program has no such input).
    std::vector<std::pair<const char*, GLint>> attributes;
};

// Inputs of one kind share a slot across the rows: position 0, colour 1, texture coordinates 2.
// drawQuad depends on this, because it sets its pointers by fixed slot and does not ask each
// program where its inputs are.
const StandardProgramCase kStandardCases[] = {
    {kCCShader_PositionTextureColor, {{"a_position", 0}, {"a_color", 1}, {"a_texCoord", 2}}},
    {kCCShader_PositionTextureColorAlphaTest, {{"a_position", 0}, {"a_color", 1}, {"a_texCoord", 2}}},
    {kCCShader_PositionColor, {{"a_position", 0}, {"a_color", 1}, {"a_texCoord", -1}}},
    {kCCShader_PositionTexture, {{"a_position", 0}, {"a_color", -1}, {"a_texCoord", 2}}},
    {kCCShader_PositionTexture_uColor, {{"a_position", 0}, {"a_texCoord", 2}}},
    {kCCShader_PositionTextureA8Color, {{"a_position", 0}, {"a_color", 1}, {"a_texCoord", 2}}},
    {kCCShader_Position_uColor, {{"aVertex", 0}, {"a_position", -1}}},
    {kCCShader_PositionLengthTexureColor, {{"a_position", 0}, {"a_color", 1}, {"a_texCoord", 2}}},
    {kCCShader_ControlSwitch, {{"a_position", 0}, {"a_color", 1}, {"a_texCoord", 2}}},
};

// With both matrices at identity the quad's positions are already clip coordinates. The modelview
// stack is left selected.
void loadIdentityMatrices() {
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLLoadIdentity();
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLLoadIdentity();
}

// A quad over the whole viewport in clip space (identity matrices), as a triangle strip.
const GLfloat kQuadPositions[] = {-1, -1, 1, -1, -1, 1, 1, 1};
// Same corner order as kQuadPositions, so position (-1, -1) gets coordinate (0, 0) and (1, 1) gets
// (1, 1).
const GLfloat kQuadTexCoords[] = {0, 0, 1, 0, 0, 1, 1, 1};
// Texture coordinates over [-1, 1] for the disc program.
const GLfloat kQuadUnitCoords[] = {-1, -1, 1, -1, -1, 1, 1, 1};

// Makes a 1x1 texture, so a sample gives colour c at whatever coordinate. It stays bound on unit
// 0, and most drawing tests rely on that instead of binding it again. The caller deletes it.
GLuint makeTexture(const RGBA& c) {
    GLuint t = 0;
    glGenTextures(1, &t);
    ccGLBindTexture2D(t);
    // GL's default minifying filter expects mipmaps. Only level 0 is uploaded here, so without
    // this line the texture would be incomplete and would not sample as c.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    unsigned char px[4] = {c.r, c.g, c.b, c.a};
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    return t;
}

// Draws the full-viewport quad with a standard program; colour is the same at every vertex.
void drawQuad(CCGLProgram* program, unsigned int attribs, const GLubyte color[4], const GLfloat* texCoords) {
    // With no buffer bound, the pointers below are read as addresses in client memory. If a buffer
    // were still bound, GL would take them as offsets into it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // The program must be in use before its built-in uniforms are set, since glUniform calls write
    // to the current program.
    program->use();
    program->setUniformsForBuiltins();
    ccGLEnableVertexAttribs(attribs);
    GLubyte colors[16];
    // One colour per vertex, packed without gaps (4 x 4 bytes), to match the stride of 0 passed
    // below.
    for (int i = 0; i < 4; ++i) {
        std::memcpy(colors + i * 4, color, 4);
    }
    glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, kQuadPositions);
    // The colour and texture coordinate arguments are read by GL only when their flag is set, so
    // callers without the texture flag may pass a null texCoords, and a colour passed without the
    // colour flag has no effect.
    if (attribs & kCCVertexAttribFlag_Color) {
        // GL_TRUE maps bytes to 0..1: 255 becomes 1.0 and 128 about 0.502.
        glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, colors);
    }
    if (attribs & kCCVertexAttribFlag_TexCoords) {
        glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, texCoords);
    }
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // The colour pointer refers to a local array that ends with this function, so no array may
    // stay enabled for a later draw.
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_None);
}

RGBA centre() {
    return readPixel(kGLTestWidth / 2, kGLTestHeight / 2);
}

// Gives each drawing test the same starting point. The base SetUp has to run first, because the
// remaining steps make GL calls.
class GLProgramTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        cache = CCShaderCache::sharedShaderCache();
        loadIdentityMatrices();
        // ONE, ZERO replaces the destination with the source, so an output alpha of 128 is read
        // back as 128 instead of being mixed with the clear colour.
        ccGLBlendFunc(GL_ONE, GL_ZERO);
        clearTo(0, 0, 0, 1);
    }
    CCShaderCache* cache = nullptr;
};

} // namespace

TEST_F(GLProgramTest, AllStandardProgramsLinkWithTheirAttributeSlots) {
    for (const StandardProgramCase& c : kStandardCases) {
        SCOPED_TRACE(c.key);
        CCGLProgram* program = cache->programForKey(c.key);
        ASSERT_NE(program, nullptr);
        GLint linked = GL_FALSE;
        glGetProgramiv(program->getProgram(), GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE);
        // Once linked, a program no longer keeps its shader objects, and both handles read 0.
        EXPECT_EQ(program->getVertShader(), 0u);
        EXPECT_EQ(program->getFragShader(), 0u);
        for (const auto& attribute : c.attributes) {
            // glGetAttribLocation gives -1 for a name that is not an active input, which is what
            // the -1 entries in the table expect.
            EXPECT_EQ(glGetAttribLocation(program->getProgram(), attribute.first), attribute.second)
                << attribute.first;
        }
    }
    // Unknown and null keys give a null program, so callers have to check the result.
    EXPECT_EQ(cache->programForKey("NoSuchProgram"), nullptr);
    EXPECT_EQ(cache->programForKey(nullptr), nullptr);
}

TEST_F(GLProgramTest, SourcesStartWithThePrecisionLineAndTheBuiltinHeader) {
    CCGLProgram* program = new CCGLProgram();
    // The program is deliberately left unlinked: the shader handles are still set at this stage,
    // and sourceOf needs them to read the text back.
    ASSERT_TRUE(program->initWithVertexShaderByteArray(ccPositionColor_vert, ccPositionColor_frag));
    auto sourceOf = [](GLuint shader) {
        // The length GL reports includes the terminating zero, so the string is cut back at the
        // first zero before it is compared.
        GLint length = 0;
        glGetShaderiv(shader, GL_SHADER_SOURCE_LENGTH, &length);
        std::string text(static_cast<size_t>(length), '\0');
        glGetShaderSource(shader, length, nullptr, &text[0]);
        text.resize(std::strlen(text.c_str()));
        return text;
    };
    // The comparison is exact, line breaks included, so a change to the text put before each
    // shader has to be made here as well.
    const std::string header =
        "uniform mat4 CC_PMatrix;\nuniform mat4 CC_MVMatrix;\nuniform mat4 CC_MVPMatrix;\n"
        "uniform vec4 CC_Time;\nuniform vec4 CC_SinTime;\nuniform vec4 CC_CosTime;\n"
        "uniform vec4 CC_Random01;\n//CC INCLUDES END\n\n";
    EXPECT_EQ(sourceOf(program->getVertShader()),
              "precision highp float;\n" + header + std::string(ccPositionColor_vert));
    EXPECT_EQ(sourceOf(program->getFragShader()),
              "precision mediump float;\n" + header + std::string(ccPositionColor_frag));
    program->release();
}

TEST_F(GLProgramTest, BrokenShadersAndLinksAreReportedWithTheDriversLog) {
    // Both failures are reported on standard output. One capture spans the two cases, and their
    // messages are searched for together at the end.
    testing::internal::CaptureStdout();
    CCGLProgram* broken = new CCGLProgram();
    EXPECT_FALSE(broken->initWithVertexShaderByteArray("void main() { gl_Position = undefined_thing; }",
                                                       ccPositionColor_frag));
    broken->release();

    // Each half compiles; the varying's types disagree, so linking fails.
    CCGLProgram* mismatched = new CCGLProgram();
    ASSERT_TRUE(mismatched->initWithVertexShaderByteArray(
        "attribute vec4 a_position; varying vec2 v; void main() { v = a_position.xy; gl_Position = "
        "a_position; }",
        "varying vec3 v; void main() { gl_FragColor = vec4(v, 1.0); }"));
    // A slot binding takes effect at the next link, so it has to come before link().
    mismatched->addAttribute(kCCAttributeNamePosition, kCCVertexAttrib_Position);
    EXPECT_FALSE(mismatched->link());
    mismatched->release();
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("vertex shader compile failed: "), std::string::npos) << log;
    EXPECT_NE(log.find("undefined_thing"), std::string::npos) << "the driver's message is logged: " << log;
    EXPECT_NE(log.find("Failed to link program"), std::string::npos) << log;
}

TEST_F(GLProgramTest, UniformCacheComparesLengthAndBytes) {
    // No shaders are loaded: updateUniformLocation only compares and stores bytes, so it can be
    // tested without a linked program.
    CCGLProgram program;
    const float one = 1.0f;
    const float two = 2.0f;
    const float pair[2] = {1.0f, 0.0f};
    // The steps run in order on one program, and each result depends on what the earlier steps
    // stored. Inserting or moving a step changes the expected values after it.
    struct Step {
        GLint location;
        const void* data;
        unsigned int bytes;
        bool changed;
    };
    const Step steps[] = {
        {3, &one, 4, true},   // first value at a location
        {3, &one, 4, false},  // same bytes
        {3, &two, 4, true},   // different bytes
        {3, pair, 8, true},   // different length, same leading bytes
        {3, pair, 8, false},  // the longer value was kept
        {4, &one, 4, true},   // locations are independent
        {-1, &one, 4, false}, // not a uniform of the program
        {-1, &one, 4, false},
    };
    for (size_t i = 0; i < sizeof(steps) / sizeof(steps[0]); ++i) {
        EXPECT_EQ(program.updateUniformLocation(steps[i].location, steps[i].data, steps[i].bytes),
                  steps[i].changed)
            << "step " << i;
    }
}

TEST_F(GLProgramTest, UniformSettersSkipUnchangedValues) {
    CCGLProgram* program = cache->programForKey(kCCShader_Position_uColor);
    // The setters write to the program in use, so this must come before them.
    program->use();
    GLint location = program->getUniformLocationForName("u_pointSize");
    ASSERT_GE(location, 0);
    program->setUniformLocationWith1f(location, 3.0f);
    GLfloat value = 0;
    glGetUniformfv(program->getProgram(), location, &value);
    EXPECT_EQ(value, 3.0f);

    // Writes 9 past the cache, which still remembers 3. Setting 3 again is then seen as unchanged
    // and skipped, so GL keeps the 9.
    glUniform1f(location, 9.0f);
    program->setUniformLocationWith1f(location, 3.0f);
    glGetUniformfv(program->getProgram(), location, &value);
    EXPECT_EQ(value, 9.0f) << "the cached value must not be sent again";

    program->setUniformLocationWith1f(location, 4.0f);
    glGetUniformfv(program->getProgram(), location, &value);
    EXPECT_EQ(value, 4.0f);

    // Location -1 is what GL returns for a missing uniform. Setting it must do nothing and leave
    // no GL error.
    program->setUniformLocationWith1f(-1, 5.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLProgramTest, RandomUniformChangesOnEveryCallAndTimeIsOnlyComputedWhenUsed) {
    CCGLProgram* program = new CCGLProgram();
    // The shader uses CC_Random01, CC_Time and CC_MVPMatrix without declaring them; the header put
    // in front of each source does that. Both vectors feed the output colour, because a linker may
    // drop unused uniforms and their location would then be -1.
    ASSERT_TRUE(program->initWithVertexShaderByteArray(
        "attribute vec4 a_position; varying vec4 v;"
        "void main() { v = CC_Random01 + CC_Time; gl_Position = CC_MVPMatrix * a_position; }",
        "varying lowp vec4 v; void main() { gl_FragColor = v; }"));
    program->addAttribute(kCCAttributeNamePosition, kCCVertexAttrib_Position);
    ASSERT_TRUE(program->link());
    // Uniform locations exist only after linking, so they are looked up here, before usesTime()
    // and getUniformLocation() are asked.
    program->updateUniforms();
    EXPECT_TRUE(program->usesTime());
    EXPECT_FALSE(cache->programForKey(kCCShader_PositionColor)->usesTime());

    GLint random = program->getUniformLocation(kCCUniformRandom01);
    ASSERT_NE(random, -1);
    GLfloat first[4];
    GLfloat second[4];
    program->setUniformsForBuiltins();
    glGetUniformfv(program->getProgram(), random, first);
    program->setUniformsForBuiltins();
    glGetUniformfv(program->getProgram(), random, second);
    // It is enough that one of the four components differs between the two calls.
    EXPECT_NE(std::memcmp(first, second, sizeof(first)), 0);
    for (float v : second) {
        EXPECT_GE(v, 0.0f);
        EXPECT_LT(v, 1.0f);
    }
    program->release();
}

TEST_F(GLProgramTest, ProgramsComputeTheirColours) {
    const GLubyte red[4] = {255, 0, 0, 255};
    const GLubyte halfWhite[4] = {255, 255, 255, 128};

    drawQuad(cache->programForKey(kCCShader_PositionColor),
             kCCVertexAttribFlag_Position | kCCVertexAttribFlag_Color, red, nullptr);
    EXPECT_TRUE(colorNear(centre(), RGBA{255, 0, 0, 255}, 1));

    CCGLProgram* uColor = cache->programForKey(kCCShader_Position_uColor);
    uColor->use();
    // Green is set as the uniform while red is passed as the vertex colour. The draw leaves out
    // the colour flag, so green at the centre shows that the uniform decides.
    uColor->setUniformLocationWith4f(uColor->getUniformLocationForName("u_color"), 0, 1, 0, 1);
    drawQuad(uColor, kCCVertexAttribFlag_Position, red, nullptr);
    EXPECT_TRUE(colorNear(centre(), RGBA{0, 255, 0, 255}, 1));

    GLuint texture = makeTexture(RGBA{0, 0, 255, 255});
    drawQuad(cache->programForKey(kCCShader_PositionTexture),
             kCCVertexAttribFlag_Position | kCCVertexAttribFlag_TexCoords, red, kQuadTexCoords);
    EXPECT_TRUE(colorNear(centre(), RGBA{0, 0, 255, 255}, 1));

    // Vertex colour times texel.
    drawQuad(cache->programForKey(kCCShader_PositionTextureColor), kCCVertexAttribFlag_PosColorTex, halfWhite,
             kQuadTexCoords);
    // White times blue leaves (0, 0, 255), and alpha is 128/255 x 1, so 128. The tolerance allows
    // for rounding.
    EXPECT_TRUE(colorNear(centre(), RGBA{0, 0, 255, 128}, 2));

    CCGLProgram* textureUColor = cache->programForKey(kCCShader_PositionTexture_uColor);
    textureUColor->use();
    // The blue texel is scaled by 0.5: 255 x 0.5 = 127.5, so about 128 is expected.
    textureUColor->setUniformLocationWith4f(textureUColor->getUniformLocationForName("u_color"), 1, 1, 0.5f,
                                            1);
    drawQuad(textureUColor, kCCVertexAttribFlag_Position | kCCVertexAttribFlag_TexCoords, red,
             kQuadTexCoords);
    EXPECT_TRUE(colorNear(centre(), RGBA{0, 0, 128, 255}, 2));
    // Deleting through the cache makes it forget the name. GL may hand the same number to the next
    // texture, whose bind would otherwise be skipped.
    ccGLDeleteTexture(texture);

    // Alpha-only: rgb from the vertex, alpha = vertex alpha x texel alpha.
    GLuint alphaTexture = makeTexture(RGBA{0, 0, 0, 128});
    drawQuad(cache->programForKey(kCCShader_PositionTextureA8Color), kCCVertexAttribFlag_PosColorTex, red,
             kQuadTexCoords);
    EXPECT_TRUE(colorNear(centre(), RGBA{255, 0, 0, 128}, 2));

    // Alpha test: texels at or below the threshold are discarded.
    clearTo(0, 0, 0, 1);
    CCGLProgram* alphaTest = cache->programForKey(kCCShader_PositionTextureColorAlphaTest);
    alphaTest->use();
    GLint threshold = alphaTest->getUniformLocationForName(kCCUniformAlphaTestValue);
    // The texel alpha is 128/255, about 0.50. A threshold of 0.6 rejects it and 0.4 lets it
    // through.
    alphaTest->setUniformLocationWith1f(threshold, 0.6f);
    drawQuad(alphaTest, kCCVertexAttribFlag_PosColorTex, red, kQuadTexCoords);
    EXPECT_EQ(centre(), (RGBA{0, 0, 0, 255})) << "discarded";
    alphaTest->setUniformLocationWith1f(threshold, 0.4f);
    drawQuad(alphaTest, kCCVertexAttribFlag_PosColorTex, red, kQuadTexCoords);
    // The cleared alpha was 255, so reading 128 proves that the quad was drawn this time, although
    // the colour is black in both cases.
    EXPECT_TRUE(colorNear(centre(), RGBA{0, 0, 0, 128}, 2)) << "texel x vertex colour";
    ccGLDeleteTexture(alphaTexture);
}

TEST_F(GLProgramTest, LengthProgramDrawsAPremultipliedDisc) {
    const GLubyte halfRed[4] = {255, 0, 0, 128};
    // A fully transparent background lets the corner check tell an untouched pixel from a drawn
    // one.
    clearTo(0, 0, 0, 0);
    drawQuad(cache->programForKey(kCCShader_PositionLengthTexureColor), kCCVertexAttribFlag_PosColorTex,
             halfRed, kQuadUnitCoords);
    // The centre has coordinates near (0, 0), well inside the disc. Red is multiplied by alpha:
    // 255 x 128/255 = 128.
    EXPECT_TRUE(colorNear(centre(), RGBA{128, 0, 0, 128}, 2));
    // Near the corner both coordinates are close to -1, so their length is above 1 and nothing
    // visible is drawn.
    EXPECT_EQ(readPixel(1, 1), (RGBA{0, 0, 0, 0})) << "outside the disc";
}

TEST_F(GLProgramTest, SwitchMaskUsesTheMaskAlpha) {
    const GLubyte white[4] = {255, 255, 255, 255};
    GLuint mask = makeTexture(RGBA{0, 0, 0, 128});
    GLuint texture = makeTexture(RGBA{0, 255, 0, 255});
    CCGLProgram* program = cache->programForKey(kCCShader_ControlSwitch);
    program->use();
    ccGLBindTexture2DN(0, texture);
    ccGLBindTexture2DN(1, mask);
    // A sampler uniform holds a unit number, not a texture name: 0 and 1 match the two binds
    // above.
    program->setUniformLocationWith1i(program->getUniformLocationForName("u_texture"), 0);
    program->setUniformLocationWith1i(program->getUniformLocationForName("u_mask"), 1);
    drawQuad(program, kCCVertexAttribFlag_PosColorTex, white, kQuadTexCoords);
    // The bind on unit 1 can leave that unit active, so unit 0 is selected again for later direct
    // GL calls.
    glActiveTexture(GL_TEXTURE0);
    // Green comes from the texture and alpha 128 from the mask, whose own colour is black and does
    // not show.
    EXPECT_TRUE(colorNear(centre(), RGBA{0, 255, 0, 128}, 2));
    ccGLDeleteTexture(mask);
    ccGLDeleteTexture(texture);
}

TEST_F(GLProgramTest, PurgedCacheIsRebuiltOnNextUse) {
    // After the purge the cache pointer stored by SetUp must not be used; the new instance has to
    // be fetched.
    CCShaderCache::purgeSharedShaderCache();
    CCShaderCache* fresh = CCShaderCache::sharedShaderCache();
    ASSERT_NE(fresh, nullptr);
    // Walks the whole range of types, so a type added to the enum needs both a key and a program
    // for this to pass.
    for (int type = 0; type < kCCShaderType_MAX; ++type) {
        EXPECT_NE(fresh->programForKey(CCShaderCache::keyForType(type)), nullptr) << type;
    }
}
