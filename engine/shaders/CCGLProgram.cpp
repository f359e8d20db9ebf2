/*
 * Builds a GL program from shader sources and remembers the uniform values sent to it, so that
 * unchanged ones cost no GL call. The order is initialise, bind attributes, link, updateUniforms,
 * and then use and setUniformsForBuiltins when drawing. The setters ask updateUniformLocation
 * whether the bytes differ from the last ones for that location. That record belongs to this
 * object, while glUniform calls write to whichever program is current, so this program must be in
 * use when a setter runs, or the record would hold a value it never received.
 */
#include "shaders/CCGLProgram.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include <uthash.h>

#include "CCDirector.h"
#include "kazmath/GL/matrix.h"
#include "kazmath/mat4.h"
#include "platform/CCCommon.h"
#include "shaders/ccGLStateCache.h"

namespace engine {

// One cached uniform value: the bytes last sent to a location.
struct _hashUniformEntry {
    GLint location;
    unsigned int length;
    void* value;
    UT_hash_handle hh;
};

namespace {

// compileShader puts this ahead of each source, so shaders use these names without declaring them.
// It declares no sampler; a shader that needs one does so itself.
const char* const kBuiltinHeader = "uniform mat4 CC_PMatrix;\n"
                                   "uniform mat4 CC_MVMatrix;\n"
                                   "uniform mat4 CC_MVPMatrix;\n"
                                   "uniform vec4 CC_Time;\n"
                                   "uniform vec4 CC_SinTime;\n"
                                   "uniform vec4 CC_CosTime;\n"
                                   "uniform vec4 CC_Random01;\n"
                                   "//CC INCLUDES END\n\n";

// The order must follow the kCCUniform indices, because updateUniforms stores the location of name
// i in slot i.
const char* const kBuiltinNames[kCCUniform_MAX] = {
    kCCUniformPMatrix_s, kCCUniformMVMatrix_s, kCCUniformMVPMatrix_s, kCCUniformTime_s,
    kCCUniformSinTime_s, kCCUniformCosTime_s,  kCCUniformRandom01_s,  kCCUniformSampler_s,
};

std::string shaderInfoLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0) {
        return std::string();
    }
    // The reported length includes the terminating null: a five-letter message gives 6, and the
    // resize below cuts it back to 5.
    std::string log(static_cast<size_t>(length), '\0');
    glGetShaderInfoLog(shader, length, nullptr, &log[0]);
    log.resize(std::strlen(log.c_str()));
    return log;
}

std::string programInfoLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0) {
        return std::string();
    }
    std::string log(static_cast<size_t>(length), '\0');
    glGetProgramInfoLog(program, length, nullptr, &log[0]);
    log.resize(std::strlen(log.c_str()));
    return log;
}

} // namespace

CCGLProgram::CCGLProgram()
    : m_uProgram(0), m_uVertShader(0), m_uFragShader(0), m_pHashForUniforms(nullptr), m_bUsesTime(false) {
    std::memset(m_uUniforms, 0, sizeof(m_uUniforms));
}

CCGLProgram::~CCGLProgram() {
    // Shader objects outlive a program only when it never linked.
    if (m_uVertShader) {
        glDeleteShader(m_uVertShader);
    }
    if (m_uFragShader) {
        glDeleteShader(m_uFragShader);
    }
    if (m_uProgram) {
        ccGLDeleteProgram(m_uProgram);
    }
    _hashUniformEntry* entry = nullptr;
    _hashUniformEntry* tmp = nullptr;
    // This form of the loop keeps the next entry in tmp, which allows the current one to be freed.
    HASH_ITER(hh, m_pHashForUniforms, entry, tmp) {
        HASH_DEL(m_pHashForUniforms, entry);
        std::free(entry->value);
        std::free(entry);
    }
}

// GLSL ES gives fragment shaders no default float precision, so this line must precede the float
// uniforms of the header.
const char* CCGLProgram::precisionLine(GLenum type) {
    return type == GL_VERTEX_SHADER ? "precision highp float;\n" : "precision mediump float;\n";
}

const char* CCGLProgram::builtinUniformHeader() {
    return kBuiltinHeader;
}

// A null source skips that stage. After a failure the program and any shader already created stay
// in the members, and the destructor deletes them.
bool CCGLProgram::initWithVertexShaderByteArray(const GLchar* vShaderByteArray,
                                                const GLchar* fShaderByteArray) {
    m_uProgram = glCreateProgram();
    m_uVertShader = m_uFragShader = 0;
    if (vShaderByteArray && !compileShader(&m_uVertShader, GL_VERTEX_SHADER, vShaderByteArray)) {
        CCLog("engine: ERROR: Failed to compile vertex shader");
        return false;
    }
    if (fShaderByteArray && !compileShader(&m_uFragShader, GL_FRAGMENT_SHADER, fShaderByteArray)) {
        CCLog("engine: ERROR: Failed to compile fragment shader");
        return false;
    }
    if (m_uVertShader) {
        glAttachShader(m_uProgram, m_uVertShader);
    }
    if (m_uFragShader) {
        glAttachShader(m_uProgram, m_uFragShader);
    }
    m_pHashForUniforms = nullptr;
    CHECK_GL_ERROR_DEBUG();
    return true;
}

bool CCGLProgram::compileShader(GLuint* shader, GLenum type, const GLchar* source) {
    if (!source) {
        return false;
    }
    const GLchar* sources[] = {precisionLine(type), kBuiltinHeader, source};
    *shader = glCreateShader(type);
    // With null lengths, GL reads each of the three strings up to its terminating null and joins
    // them in this order.
    glShaderSource(*shader, 3, sources, nullptr);
    glCompileShader(*shader);
    GLint status = GL_FALSE;
    glGetShaderiv(*shader, GL_COMPILE_STATUS, &status);
    if (!status) {
        // The driver's text goes out as data, never as a format.
        std::string log = shaderInfoLog(*shader);
        CCLog("engine: %s shader compile failed: %s", type == GL_VERTEX_SHADER ? "vertex" : "fragment",
              log.c_str());
    }
    return status == GL_TRUE;
}

// GL applies the binding at the next link, so this has to be called before link().
void CCGLProgram::addAttribute(const char* attributeName, GLuint index) {
    glBindAttribLocation(m_uProgram, index, attributeName);
}

bool CCGLProgram::link() {
    glLinkProgram(m_uProgram);
    // An attached shader is only marked for deletion and lives on until the program lets go of it.
    // Clearing the ids afterwards keeps the destructor from deleting them twice.
    if (m_uVertShader) {
        glDeleteShader(m_uVertShader);
    }
    if (m_uFragShader) {
        glDeleteShader(m_uFragShader);
    }
    m_uVertShader = m_uFragShader = 0;
    GLint status = GL_FALSE;
    glGetProgramiv(m_uProgram, GL_LINK_STATUS, &status);
    if (!status) {
        std::string log = programInfoLog(m_uProgram);
        CCLog("engine: ERROR: Failed to link program %u: %s", m_uProgram, log.c_str());
    }
    return status == GL_TRUE;
}

void CCGLProgram::use() {
    ccGLUseProgram(m_uProgram);
}

// Needs a linked program, since locations exist only from then on.
void CCGLProgram::updateUniforms() {
    for (int i = 0; i < kCCUniform_MAX; ++i) {
        // Names the program doesn't use get -1, which the setters ignore.
        m_uUniforms[i] = glGetUniformLocation(m_uProgram, kBuiltinNames[i]);
    }
    m_bUsesTime = m_uUniforms[kCCUniformTime] != -1 || m_uUniforms[kCCUniformSinTime] != -1 ||
                  m_uUniforms[kCCUniformCosTime] != -1;
    // The sampler value below goes to the current program, so this one is made current first. The
    // value 0 selects texture unit 0.
    use();
    setUniformLocationWith1i(m_uUniforms[kCCUniformSampler], 0);
}

GLint CCGLProgram::getUniformLocationForName(const char* name) const {
    if (!name || !m_uProgram) {
        return -1;
    }
    return glGetUniformLocation(m_uProgram, name);
}

// Returns true when the caller must send the value: the location is new, or its bytes or their
// count changed. The new value is recorded before it is sent, so a caller that gets true has to
// follow with the GL call.
bool CCGLProgram::updateUniformLocation(GLint location, const GLvoid* data, unsigned int bytes) {
    if (location < 0) {
        return false;
    }
    _hashUniformEntry* element = nullptr;
    HASH_FIND_INT(m_pHashForUniforms, &location, element);
    if (!element) {
        element = static_cast<_hashUniformEntry*>(std::malloc(sizeof(*element)));
        if (!element) {
            std::exit(-1);
        }
        std::memset(element, 0, sizeof(*element));
        element->location = location;
        element->length = bytes;
        // malloc(0) may return null, which would look like running out of memory, so at least one
        // byte is requested.
        element->value = std::malloc(bytes ? bytes : 1);
        if (!element->value) {
            std::exit(-1);
        }
        std::memcpy(element->value, data, bytes);
        // The table finds entries by their location field, so it must not change once the entry is
        // added.
        HASH_ADD_INT(m_pHashForUniforms, location, element);
        return true;
    }
    if (element->length == bytes) {
        // Values are compared as bytes, not numbers: 0.0 and -0.0 count as different and are sent
        // again.
        if (std::memcmp(element->value, data, bytes) == 0) {
            return false;
        }
        std::memcpy(element->value, data, bytes);
        return true;
    }
    // A different length needs a new buffer, as when one matrix of 64 bytes is followed by two of
    // 128.
    void* copy = std::malloc(bytes ? bytes : 1);
    if (!copy) {
        std::exit(-1);
    }
    std::memcpy(copy, data, bytes);
    std::free(element->value);
    element->value = copy;
    element->length = bytes;
    return true;
}

void CCGLProgram::setUniformLocationWith1i(GLint location, GLint i1) {
    if (updateUniformLocation(location, &i1, sizeof(i1))) {
        glUniform1i(location, i1);
    }
}

void CCGLProgram::setUniformLocationWith1f(GLint location, GLfloat f1) {
    if (updateUniformLocation(location, &f1, sizeof(f1))) {
        glUniform1f(location, f1);
    }
}

void CCGLProgram::setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4) {
    GLfloat floats[4] = {f1, f2, f3, f4};
    if (updateUniformLocation(location, floats, sizeof(floats))) {
        glUniform4f(location, f1, f2, f3, f4);
    }
}

void CCGLProgram::setUniformLocationWith4fv(GLint location, const GLfloat* floats,
                                            unsigned int numberOfArrays) {
    // The byte count covers the whole array: three vectors make 48 bytes, and a change in any of
    // them sends all three.
    if (updateUniformLocation(location, floats, sizeof(GLfloat) * 4 * numberOfArrays)) {
        glUniform4fv(location, static_cast<GLsizei>(numberOfArrays), floats);
    }
}

void CCGLProgram::setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrixArray,
                                                  unsigned int numberOfMatrices) {
    if (updateUniformLocation(location, matrixArray, sizeof(GLfloat) * 16 * numberOfMatrices)) {
        glUniformMatrix4fv(location, static_cast<GLsizei>(numberOfMatrices), GL_FALSE, matrixArray);
    }
}

void CCGLProgram::setUniformsForBuiltins() {
    kmMat4 matrixP;
    kmMat4 matrixMV;
    kmMat4 matrixMVP;
    kmGLGetMatrix(KM_GL_PROJECTION, &matrixP);
    kmGLGetMatrix(KM_GL_MODELVIEW, &matrixMV);
    // The projection stands on the left, so a vertex is transformed by the modelview matrix first.
    kmMat4Multiply(&matrixMVP, &matrixP, &matrixMV);

    setUniformLocationWithMatrix4fv(m_uUniforms[kCCUniformPMatrix], matrixP.mat, 1);
    setUniformLocationWithMatrix4fv(m_uUniforms[kCCUniformMVMatrix], matrixMV.mat, 1);
    setUniformLocationWithMatrix4fv(m_uUniforms[kCCUniformMVPMatrix], matrixMVP.mat, 1);

    if (m_bUsesTime) {
        CCDirector* director = CCDirector::sharedDirector();
        // Time is counted in frames, not read from a clock: 120 frames at 1/60 second give 2, and
        // CC_Time becomes 0.2, 2, 4, 8. The product is formed in double to keep precision at high
        // frame counts.
        float time = static_cast<float>(static_cast<double>(director->getTotalFrames()) *
                                        director->getAnimationInterval());
        setUniformLocationWith4f(m_uUniforms[kCCUniformTime], time / 10.0f, time, time * 2, time * 4);
        setUniformLocationWith4f(m_uUniforms[kCCUniformSinTime], time / 8.0f, time / 4.0f, time / 2.0f,
                                 std::sin(time));
        setUniformLocationWith4f(m_uUniforms[kCCUniformCosTime], time / 8.0f, time / 4.0f, time / 2.0f,
                                 std::cos(time));
    }
    // Random numbers are drawn only for programs that use them.
    if (m_uUniforms[kCCUniformRandom01] != -1) {
        // The factor is one over 2 to the power of 31: a rand() result of 1073741824 becomes 0.5.
        const float scale = 1.0f / 2147483648.0f;
        float r1 = static_cast<float>(std::rand()) * scale;
        float r2 = static_cast<float>(std::rand()) * scale;
        float r3 = static_cast<float>(std::rand()) * scale;
        float r4 = static_cast<float>(std::rand()) * scale;
        setUniformLocationWith4f(m_uUniforms[kCCUniformRandom01], r1, r2, r3, r4);
    }
}

} // namespace engine
