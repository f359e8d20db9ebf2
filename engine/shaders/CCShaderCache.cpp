/*
 * Builds a fixed set of GLSL programs from a table of sources and attribute slots, and hands them
 * out by string key. The first call to sharedShaderCache creates the shared object, whose init
 * walks the table and stores one program per row in a dictionary. Callers then fetch programs with
 * programForKey, or put their own into the same dictionary with addProgram. Building issues GL
 * calls, so a GL context must be current at that first call. After purgeSharedShaderCache the next
 * request builds everything again.
 */
#include "shaders/CCShaderCache.h"

#include "cocoa/CCDictionary.h"
#include "platform/CCCommon.h"
#include "shaders/CCGLProgram.h"
#include "shaders/ccGLStateCache.h"
#include "shaders/ccShaders.h"

namespace engine {

namespace {

CCShaderCache* s_sharedShaderCache = nullptr;

// Rows of kStandardPrograms are picked by shader type number, so they must stay in the order of
// the kCCShaderType_ enum. A row out of place would build one type's sources when another is asked
// for.
struct StandardProgram {
    const char* key;
    const GLchar* const* vert;
    const GLchar* const* frag;
    // Attribute name and slot, in binding order; unused entries have a null name.
    struct {
        const char* name;
        GLuint index;
    } attributes[3];
};

// Pointers to the source pointers, so the table does not depend on their initialisation order.
const StandardProgram kStandardPrograms[kCCShaderType_MAX] = {
    {kCCShader_PositionTextureColor,
     &ccPositionTextureColor_vert,
     &ccPositionTextureColor_frag,
     {{kCCAttributeNamePosition, kCCVertexAttrib_Position},
      {kCCAttributeNameColor, kCCVertexAttrib_Color},
      {kCCAttributeNameTexCoord, kCCVertexAttrib_TexCoords}}},
    {kCCShader_PositionTextureColorAlphaTest,
     &ccPositionTextureColor_vert,
     &ccPositionTextureColorAlphaTest_frag,
     {{kCCAttributeNamePosition, kCCVertexAttrib_Position},
      {kCCAttributeNameColor, kCCVertexAttrib_Color},
      {kCCAttributeNameTexCoord, kCCVertexAttrib_TexCoords}}},
    {kCCShader_PositionColor,
     &ccPositionColor_vert,
     &ccPositionColor_frag,
     {{kCCAttributeNamePosition, kCCVertexAttrib_Position},
      {kCCAttributeNameColor, kCCVertexAttrib_Color},
      {}}},
    {kCCShader_PositionTexture,
     &ccPositionTexture_vert,
     &ccPositionTexture_frag,
     {{kCCAttributeNamePosition, kCCVertexAttrib_Position},
      {kCCAttributeNameTexCoord, kCCVertexAttrib_TexCoords},
      {}}},
    {kCCShader_PositionTexture_uColor,
     &ccPositionTexture_uColor_vert,
     &ccPositionTexture_uColor_frag,
     {{kCCAttributeNamePosition, kCCVertexAttrib_Position},
      {kCCAttributeNameTexCoord, kCCVertexAttrib_TexCoords},
      {}}},
    {kCCShader_PositionTextureA8Color,
     &ccPositionTextureA8Color_vert,
     &ccPositionTextureA8Color_frag,
     {{kCCAttributeNamePosition, kCCVertexAttrib_Position},
      {kCCAttributeNameColor, kCCVertexAttrib_Color},
      {kCCAttributeNameTexCoord, kCCVertexAttrib_TexCoords}}},
    {kCCShader_Position_uColor,
     &ccPosition_uColor_vert,
     &ccPosition_uColor_frag,
     {{"aVertex", kCCVertexAttrib_Position}, {}, {}}},
    {kCCShader_PositionLengthTexureColor,
     &ccPositionColorLengthTexture_vert,
     &ccPositionColorLengthTexture_frag,
     {{kCCAttributeNamePosition, kCCVertexAttrib_Position},
      {kCCAttributeNameTexCoord, kCCVertexAttrib_TexCoords},
      {kCCAttributeNameColor, kCCVertexAttrib_Color}}},
    {kCCShader_ControlSwitch,
     &ccPositionTextureColor_vert,
     &ccExSwitchMask_frag,
     {{kCCAttributeNamePosition, kCCVertexAttrib_Position},
      {kCCAttributeNameColor, kCCVertexAttrib_Color},
      {kCCAttributeNameTexCoord, kCCVertexAttrib_TexCoords}}},
};

} // namespace

CCShaderCache::CCShaderCache() : m_pPrograms(nullptr) {}

CCShaderCache::~CCShaderCache() {
    CC_SAFE_RELEASE(m_pPrograms);
}

CCShaderCache* CCShaderCache::sharedShaderCache() {
    if (!s_sharedShaderCache) {
        s_sharedShaderCache = new CCShaderCache();
        if (!s_sharedShaderCache->init()) {
            CC_SAFE_DELETE(s_sharedShaderCache);
        }
    }
    return s_sharedShaderCache;
}

// The pointer is set to null as well as released, which is what lets sharedShaderCache create a
// fresh cache later.
void CCShaderCache::purgeSharedShaderCache() {
    CC_SAFE_RELEASE_NULL(s_sharedShaderCache);
}

bool CCShaderCache::init() {
    m_pPrograms = new CCDictionary();
    loadDefaultShaders();
    return true;
}

// With nine types, 0 to 8 give a key, while -1 and 9 give null instead of indexing outside the
// table.
const char* CCShaderCache::keyForType(int type) {
    if (type < 0 || type >= kCCShaderType_MAX) {
        return nullptr;
    }
    return kStandardPrograms[type].key;
}

void CCShaderCache::loadDefaultShaders() {
    for (int type = 0; type < kCCShaderType_MAX; ++type) {
        CCGLProgram* program = new CCGLProgram();
        if (!loadDefaultShader(program, type)) {
            // Kept under its key all the same: callers look programs up by key and must find one.
            CCLog("engine: the standard program %s did not build", kStandardPrograms[type].key);
        }
        m_pPrograms->setObject(program, kStandardPrograms[type].key);
        // The dictionary holds its own reference, so the one from new is given up here; otherwise
        // the program would outlive the cache.
        program->release();
    }
}

bool CCShaderCache::loadDefaultShader(CCGLProgram* program, int type) {
    if (!program || type < 0 || type >= kCCShaderType_MAX) {
        return false;
    }
    const StandardProgram& standard = kStandardPrograms[type];
    bool ok = program->initWithVertexShaderByteArray(*standard.vert, *standard.frag);
    // Attribute slots take effect only when a program is linked, so they are bound before link.
    // Rows with fewer inputs end in empty entries: kCCShader_Position_uColor binds aVertex and
    // skips the other two.
    for (const auto& attribute : standard.attributes) {
        if (attribute.name) {
            program->addAttribute(attribute.name, attribute.index);
        }
    }
    // link stands first in the && so that it runs even after a failed compile; the result is still
    // false then, because ok carries the earlier failure.
    ok = program->link() && ok;
    program->updateUniforms();
    // Written on every build, so a program object reloaded with a different type loses the flag,
    // and one that failed to build never has it.
    program->setPlainSpriteProgram(ok && type == kCCShaderType_PositionTextureColor);
    CHECK_GL_ERROR_DEBUG();
    return ok;
}

CCGLProgram* CCShaderCache::programForKey(const char* key) {
    if (!key || !m_pPrograms) {
        return nullptr;
    }
    return static_cast<CCGLProgram*>(m_pPrograms->objectForKey(std::string(key)));
}

void CCShaderCache::addProgram(CCGLProgram* program, const char* key) {
    if (program && key && m_pPrograms) {
        m_pPrograms->setObject(program, std::string(key));
    }
}

} // namespace engine
