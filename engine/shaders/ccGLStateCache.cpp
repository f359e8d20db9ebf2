/*
 * Keeps a copy of selected GL state in file-level variables, so that a repeated request for the
 * same program, blend factors, texture, vertex array or set of enabled attributes skips the GL
 * call. On a difference the new value is stored and passed on to GL. All callers share this copy,
 * and it holds only while the state is changed through these functions; a direct GL call leaves it
 * stale.
 */
#include "shaders/ccGLStateCache.h"

#include "kazmath/GL/matrix.h"

namespace engine {

namespace {

// -1 stands for "unknown": the next call always reaches GL.
long s_currentProgram = -1;
long s_blendingSource = -1;
long s_blendingDest = -1;
long s_currentBoundTexture[kCCMaxCachedTextureUnits] = {-1, -1, -1, -1, -1, -1, -1, -1,
                                                        -1, -1, -1, -1, -1, -1, -1, -1};
bool s_vertexAttribEnabled[kCCVertexAttrib_MAX] = {false, false, false};
GLuint s_currentVAO = 0;

void setBlending(GLenum sfactor, GLenum dfactor) {
    // With these factors the result is source x 1 + destination x 0, the source itself, so
    // switching blending off draws the same.
    if (sfactor == GL_ONE && dfactor == GL_ZERO) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(sfactor, dfactor);
    }
}

} // namespace

void ccGLInvalidateStateCache() {
    kmGLFreeAll();
    for (bool& enabled : s_vertexAttribEnabled) {
        enabled = false;
    }
    s_currentProgram = -1;
    s_blendingSource = -1;
    s_blendingDest = -1;
    for (long& texture : s_currentBoundTexture) {
        texture = -1;
    }
    s_currentVAO = 0;
}

void ccGLUseProgram(GLuint program) {
    if (static_cast<long>(program) != s_currentProgram) {
        s_currentProgram = static_cast<long>(program);
        glUseProgram(program);
    }
}

void ccGLDeleteProgram(GLuint program) {
    // GL may give a deleted name out again; if it were still remembered, ccGLUseProgram would skip
    // the new program's first use.
    if (static_cast<long>(program) == s_currentProgram) {
        s_currentProgram = -1;
    }
    glDeleteProgram(program);
}

void ccGLBlendFunc(GLenum sfactor, GLenum dfactor) {
    if (static_cast<long>(sfactor) != s_blendingSource || static_cast<long>(dfactor) != s_blendingDest) {
        s_blendingSource = static_cast<long>(sfactor);
        s_blendingDest = static_cast<long>(dfactor);
        setBlending(sfactor, dfactor);
    }
}

void ccGLBindTexture2D(GLuint textureId) {
    ccGLBindTexture2DN(0, textureId);
}

void ccGLBindTexture2DN(GLuint textureUnit, GLuint textureId) {
    // Unit 16 would index one past the last entry of the array, so it and higher units go straight
    // to GL.
    if (textureUnit >= static_cast<GLuint>(kCCMaxCachedTextureUnits)) {
        glActiveTexture(GL_TEXTURE0 + textureUnit);
        glBindTexture(GL_TEXTURE_2D, textureId);
        return;
    }
    if (s_currentBoundTexture[textureUnit] != static_cast<long>(textureId)) {
        s_currentBoundTexture[textureUnit] = static_cast<long>(textureId);
        glActiveTexture(GL_TEXTURE0 + textureUnit);
        glBindTexture(GL_TEXTURE_2D, textureId);
    }
}

void ccGLDeleteTexture(GLuint textureId) {
    // Every unit: GL may hand the name out again, and a stale entry on any unit would skip its next bind.
    for (long& bound : s_currentBoundTexture) {
        if (bound == static_cast<long>(textureId)) {
            bound = -1;
        }
    }
    glDeleteTextures(1, &textureId);
}

void ccGLBindVAO(GLuint vaoId) {
    if (s_currentVAO != vaoId) {
        s_currentVAO = vaoId;
        ccglBindVertexArray(vaoId);
    }
}

void ccGLEnable(ccGLServerState flags) {
    (void)flags;
}

void ccSetProjectionMatrixDirty() {}

void ccGLEnableVertexAttribs(unsigned int flags) {
    // Enabled attributes belong to the bound vertex array object, and s_vertexAttribEnabled
    // describes object 0, so that one is bound first.
    ccGLBindVAO(0);
    for (int attrib = 0; attrib < kCCVertexAttrib_MAX; ++attrib) {
        // Bit n of flags stands for slot n: going from 7 (all three) to 5 (position and texture
        // coordinates) only disables slot 1.
        bool wanted = (flags & (1u << attrib)) != 0;
        if (wanted != s_vertexAttribEnabled[attrib]) {
            if (wanted) {
                glEnableVertexAttribArray(static_cast<GLuint>(attrib));
            } else {
                glDisableVertexAttribArray(static_cast<GLuint>(attrib));
            }
            s_vertexAttribEnabled[attrib] = wanted;
        }
    }
}

} // namespace engine
