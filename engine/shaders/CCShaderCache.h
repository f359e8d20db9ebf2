#ifndef ENGINE_SHADERS_CCSHADERCACHE_H
#define ENGINE_SHADERS_CCSHADERCACHE_H

#include <string>

#include "cocoa/CCObject.h"

namespace engine {

class CCDictionary;
class CCGLProgram;

// Shader-type numbers of the standard programs (loadDefaultShader).
enum {
    kCCShaderType_PositionTextureColor,
    kCCShaderType_PositionTextureColorAlphaTest,
    kCCShaderType_PositionColor,
    kCCShaderType_PositionTexture,
    kCCShaderType_PositionTexture_uColor,
    kCCShaderType_PositionTextureA8Color,
    kCCShaderType_Position_uColor,
    kCCShaderType_PositionLengthTexureColor,
    kCCShaderType_ControlSwitch,
    kCCShaderType_MAX,
};

// The standard programs by key, built on first use. GL-context thread only.
class CCShaderCache : public CCObject {
public:
    CCShaderCache();
    ~CCShaderCache() override;

    static CCShaderCache* sharedShaderCache();
    static void purgeSharedShaderCache();

    bool init();
    // Builds the nine standard programs and keeps them under their keys (also one that failed to build).
    void loadDefaultShaders();
    // Re-initialises an existing program object with a standard type's sources; unknown types do nothing.
    // False when the program did not compile or link.
    bool loadDefaultShader(CCGLProgram* program, int type);
    // Not retained for the caller; null for an unknown key.
    CCGLProgram* programForKey(const char* key);
    void addProgram(CCGLProgram* program, const char* key);

    // The key of a standard type, or null.
    static const char* keyForType(int type);

private:
    CCDictionary* m_pPrograms;
};

} // namespace engine

#endif
