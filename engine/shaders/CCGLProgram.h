#ifndef ENGINE_SHADERS_CCGLPROGRAM_H
#define ENGINE_SHADERS_CCGLPROGRAM_H

#include "cocoa/CCObject.h"
#include "platform/CCGL.h"

namespace engine {

// Built-in uniforms, in the order of CCGLProgram's location table.
enum {
    kCCUniformPMatrix,
    kCCUniformMVMatrix,
    kCCUniformMVPMatrix,
    kCCUniformTime,
    kCCUniformSinTime,
    kCCUniformCosTime,
    kCCUniformRandom01,
    kCCUniformSampler,
    kCCUniform_MAX,
};

// Keys of the standard programs in the shader cache.
#define kCCShader_PositionTextureColor "ShaderPositionTextureColor"
#define kCCShader_PositionTextureColorAlphaTest "ShaderPositionTextureColorAlphaTest"
#define kCCShader_PositionColor "ShaderPositionColor"
#define kCCShader_PositionTexture "ShaderPositionTexture"
#define kCCShader_PositionTexture_uColor "ShaderPositionTexture_uColor"
#define kCCShader_PositionTextureA8Color "ShaderPositionTextureA8Color"
#define kCCShader_Position_uColor "ShaderPosition_uColor"
#define kCCShader_PositionLengthTexureColor "ShaderPositionLengthTextureColor"
#define kCCShader_ControlSwitch "Shader_ControlSwitch"

// Built-in uniform names.
#define kCCUniformPMatrix_s "CC_PMatrix"
#define kCCUniformMVMatrix_s "CC_MVMatrix"
#define kCCUniformMVPMatrix_s "CC_MVPMatrix"
#define kCCUniformTime_s "CC_Time"
#define kCCUniformSinTime_s "CC_SinTime"
#define kCCUniformCosTime_s "CC_CosTime"
#define kCCUniformRandom01_s "CC_Random01"
#define kCCUniformSampler_s "CC_Texture0"
#define kCCUniformAlphaTestValue "CC_alpha_value"

// Attribute names.
#define kCCAttributeNameColor "a_color"
#define kCCAttributeNamePosition "a_position"
#define kCCAttributeNameTexCoord "a_texCoord"

struct _hashUniformEntry;

// A compiled and linked GLSL program with the engine's built-in uniforms and a cache of uniform values that
// skips GL calls when a value has not changed. Usable after: init, addAttribute for each input, link,
// updateUniforms.
class CCGLProgram : public CCObject {
public:
    CCGLProgram();
    ~CCGLProgram() override;

    // Compiles each source that is not null and attaches it; false when a compile fails (the info log is
    // logged).
    bool initWithVertexShaderByteArray(const GLchar* vShaderByteArray, const GLchar* fShaderByteArray);
    // Binds an attribute name to a slot; before linking.
    void addAttribute(const char* attributeName, GLuint index);
    // Links and drops the shader objects; false (with the info log logged) when linking fails.
    bool link();
    // Looks up the built-in uniforms, makes the program current and points the sampler at unit 0.
    void updateUniforms();
    void use();

    void setUniformLocationWith1i(GLint location, GLint i1);
    void setUniformLocationWith1f(GLint location, GLfloat f1);
    void setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4);
    void setUniformLocationWith4fv(GLint location, const GLfloat* floats, unsigned int numberOfArrays);
    void setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrixArray,
                                         unsigned int numberOfMatrices);
    // Projection, model-view and their product from the matrix stacks; the time uniforms when used; new
    // random values when CC_Random01 is used.
    void setUniformsForBuiltins();

    // Whether the value differs from the one last set at that location (and remembers it). A negative
    // location never changes.
    bool updateUniformLocation(GLint location, const GLvoid* data, unsigned int bytes);

    GLuint getProgram() const { return m_uProgram; }
    GLint getUniformLocation(int builtin) const { return m_uUniforms[builtin]; }
    GLint getUniformLocationForName(const char* name) const;
    bool usesTime() const { return m_bUsesTime; }
    // The shader cache's standard sprite program: it reads nothing but the vertex attributes, CC_MVPMatrix
    // and the texture, so sprites drawing with it may be drawn together (see CCSpriteDrawBatch).
    bool isPlainSpriteProgram() const { return m_bPlainSpriteProgram; }
    void setPlainSpriteProgram(bool plain) { m_bPlainSpriteProgram = plain; }
    GLuint getVertShader() const { return m_uVertShader; }
    GLuint getFragShader() const { return m_uFragShader; }

    // The precision line and built-in uniform header put in front of every source.
    static const char* precisionLine(GLenum type);
    static const char* builtinUniformHeader();

private:
    bool compileShader(GLuint* shader, GLenum type, const GLchar* source);

    GLuint m_uProgram;
    GLuint m_uVertShader;
    GLuint m_uFragShader;
    GLint m_uUniforms[kCCUniform_MAX];
    _hashUniformEntry* m_pHashForUniforms;
    bool m_bUsesTime;
    bool m_bPlainSpriteProgram = false;
};

} // namespace engine

#endif
