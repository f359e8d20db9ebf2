/*
 * Checks that the GL state cache drops repeated calls for programs, blending, texture binds and
 * vertex attributes, and that it forgets state when it is invalidated or an object is deleted. The
 * helpers read the real state back from GL, so expectations never rest on what the cache reports.
 * Where a test bypasses the cache for cleanup, it takes care not to leave stale entries behind.
 */
#include <gtest/gtest.h>

#include "support/gl_test_support.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"

using namespace engine;
using engine::test::GLTest;

// Each test changes GL behind the cache's back and then asks the cache for the state it believes is set:
// a skipped call leaves the tampered value visible, a call that reaches GL restores it.
namespace {

GLint currentProgram() {
    // Starts at -1 so that a query that writes nothing is not mistaken for program 0.
    GLint p = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &p);
    return p;
}

// Leaves the queried unit active, so a plain glBindTexture after this call acts on that unit.
GLint boundTexture(GLuint unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    GLint t = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &t);
    return t;
}

bool attribEnabled(GLuint index) {
    GLint enabled = 0;
    glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    return enabled != 0;
}

// Only reserves a name; the texture itself comes into being at its first bind.
GLuint makeTexture() {
    GLuint t = 0;
    glGenTextures(1, &t);
    return t;
}

// Supplies two different linked programs, because glUseProgram accepts only a program that linked.
class GLStateCacheTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        CCShaderCache* cache = CCShaderCache::sharedShaderCache();
        programA = cache->programForKey(kCCShader_PositionColor)->getProgram();
        programB = cache->programForKey(kCCShader_PositionTexture)->getProgram();
    }
    GLuint programA = 0;
    GLuint programB = 0;
};

} // namespace

TEST_F(GLStateCacheTest, UseProgramSkipsRepeatsUntilInvalidated) {
    ccGLUseProgram(programA);
    EXPECT_EQ(currentProgram(), static_cast<GLint>(programA));

    glUseProgram(programB);
    ccGLUseProgram(programA);
    EXPECT_EQ(currentProgram(), static_cast<GLint>(programB)) << "a repeated program must not reach GL";

    ccGLInvalidateStateCache();
    ccGLUseProgram(programA);
    EXPECT_EQ(currentProgram(), static_cast<GLint>(programA));
}

TEST_F(GLStateCacheTest, DeletingTheCurrentProgramForgetsIt) {
    // From here the cache believes that program 0 is in use.
    ccGLUseProgram(0);
    ccGLDeleteProgram(0); // GL ignores name 0; the cache must still forget it
    glUseProgram(programA);
    // If the cache still remembered 0, this call would be skipped and programA would stay current.
    ccGLUseProgram(0);
    EXPECT_EQ(currentProgram(), 0);
}

TEST_F(GLStateCacheTest, BlendFuncOneZeroDisablesBlendingAndRepeatsAreSkipped) {
    ccGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLint src = 0;
    GLint dst = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &src);
    glGetIntegerv(GL_BLEND_DST_RGB, &dst);
    EXPECT_EQ(src, GL_SRC_ALPHA);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);

    glDisable(GL_BLEND);
    ccGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "the same pair again must not reach GL";

    ccGLBlendFunc(GL_ONE, GL_ZERO);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    // Coming from the disabled state, this has to switch blending on again as well as set the new
    // factors.
    ccGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    glGetIntegerv(GL_BLEND_SRC_RGB, &src);
    glGetIntegerv(GL_BLEND_DST_RGB, &dst);
    EXPECT_EQ(src, GL_ONE);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
}

TEST_F(GLStateCacheTest, TextureBindsAreCachedPerUnit) {
    GLuint t = makeTexture();
    GLuint other = makeTexture();
    ccGLBindTexture2DN(1, t);
    ccGLBindTexture2D(t);
    EXPECT_EQ(boundTexture(1), static_cast<GLint>(t));
    EXPECT_EQ(boundTexture(0), static_cast<GLint>(t)) << "unit 0 is a different cache entry";

    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, other);
    ccGLBindTexture2D(t);
    EXPECT_EQ(boundTexture(0), static_cast<GLint>(other)) << "a repeated bind must not reach GL";

    // Plain glDeleteTextures does not tell the cache, which still holds t for units 0 and 1.
    // Without the reset, a new texture given the same number could have its bind skipped.
    ccGLInvalidateStateCache();
    glDeleteTextures(1, &t);
    glDeleteTextures(1, &other);
}

TEST_F(GLStateCacheTest, DeletingATextureForgetsItOnEveryUnit) {
    GLuint t = makeTexture();
    ccGLBindTexture2DN(1, t);
    ccGLBindTexture2DN(3, t);
    ccGLDeleteTexture(t);
    // GL unbinds a deleted texture from every unit. The same number, handed out again (ES binds unused
    // names as new textures), must reach GL on every unit.
    ASSERT_EQ(boundTexture(1), 0);
    ASSERT_EQ(boundTexture(3), 0);
    ccGLBindTexture2DN(1, t);
    ccGLBindTexture2DN(3, t);
    // A stale entry for this unit would have skipped the bind, and the query would still give 0.
    EXPECT_EQ(boundTexture(1), static_cast<GLint>(t));
    EXPECT_EQ(boundTexture(3), static_cast<GLint>(t));
    ccGLDeleteTexture(t);
}

TEST_F(GLStateCacheTest, UnitsBeyondTheCacheAlwaysReachGL) {
    GLint units = 0;
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &units);
    ASSERT_GT(units, kCCMaxCachedTextureUnits);
    // Cached units run from 0 to the maximum minus one, so this is the first unit without an
    // entry.
    const GLuint unit = kCCMaxCachedTextureUnits;
    GLuint t = makeTexture();
    ccGLBindTexture2DN(unit, t);
    EXPECT_EQ(boundTexture(unit), static_cast<GLint>(t));
    // boundTexture left this unit active, so the plain call unbinds t there. The same bind
    // repeated must then bring t back.
    glBindTexture(GL_TEXTURE_2D, 0);
    ccGLBindTexture2DN(unit, t);
    EXPECT_EQ(boundTexture(unit), static_cast<GLint>(t));
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glDeleteTextures(1, &t);
}

TEST_F(GLStateCacheTest, EnableVertexAttribsUnbindsTheVAOAndChangesOnlyWhatDiffers) {
    GLuint vao = 0;
    ccglGenVertexArrays(1, &vao);
    ASSERT_NE(vao, 0u) << "Mesa offers vertex array objects";
    ccGLBindVAO(vao);
    GLint bound = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING_OES, &bound);
    EXPECT_EQ(bound, static_cast<GLint>(vao));

    // GL records enabled arrays in the bound vertex array object, so it has to be unbound before
    // the flags are applied to the default state.
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING_OES, &bound);
    EXPECT_EQ(bound, 0);
    EXPECT_TRUE(attribEnabled(0));
    EXPECT_TRUE(attribEnabled(1));
    EXPECT_TRUE(attribEnabled(2));

    glDisableVertexAttribArray(1);
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
    EXPECT_FALSE(attribEnabled(1)) << "an attribute already enabled in the cache is not enabled again";

    // Going from all three flags to position alone must switch off slots 1 and 2. Slot 1 was
    // already disabled by hand, so only slot 2 tells whether this happened.
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_Position);
    EXPECT_TRUE(attribEnabled(0));
    EXPECT_FALSE(attribEnabled(2));

    ccglDeleteVertexArrays(1, &vao);
    ccGLInvalidateStateCache();
    // Position is still enabled at this point; the slots are switched off directly so that no
    // array carries over into a later test.
    for (GLuint i = 0; i < 3; ++i) {
        glDisableVertexAttribArray(i);
    }
}
