#ifndef ENGINE_CCTYPES_H
#define ENGINE_CCTYPES_H

// Colour, blending and vertex records shared by all drawing code. Plain structs: their layout is
// what GL reads from vertex buffers.

#include <GLES2/gl2.h>

#include "cocoa/CCGeometry.h"

namespace engine {

// RGB colour, one byte a channel.
struct ccColor3B {
    GLubyte r;
    GLubyte g;
    GLubyte b;
};

static inline ccColor3B ccc3(GLubyte r, GLubyte g, GLubyte b) {
    return ccColor3B{r, g, b};
}

static inline bool ccc3BEqual(const ccColor3B& a, const ccColor3B& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

static const ccColor3B ccWHITE = {255, 255, 255};
static const ccColor3B ccYELLOW = {255, 255, 0};
static const ccColor3B ccBLUE = {0, 0, 255};
static const ccColor3B ccGREEN = {0, 255, 0};
static const ccColor3B ccRED = {255, 0, 0};
static const ccColor3B ccMAGENTA = {255, 0, 255};
static const ccColor3B ccBLACK = {0, 0, 0};
static const ccColor3B ccORANGE = {255, 127, 0};
static const ccColor3B ccGRAY = {166, 166, 166};

// RGBA colour, one byte a channel.
struct ccColor4B {
    GLubyte r;
    GLubyte g;
    GLubyte b;
    GLubyte a;
};

static inline ccColor4B ccc4(GLubyte r, GLubyte g, GLubyte b, GLubyte o) {
    return ccColor4B{r, g, b, o};
}

// RGBA colour, one float (0..1) a channel.
struct ccColor4F {
    GLfloat r;
    GLfloat g;
    GLfloat b;
    GLfloat a;
};

static inline ccColor4F ccc4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    return ccColor4F{r, g, b, a};
}

static inline ccColor4F ccc4FFromccc3B(ccColor3B c) {
    return ccColor4F{c.r / 255.f, c.g / 255.f, c.b / 255.f, 1.f};
}

static inline ccColor4F ccc4FFromccc4B(ccColor4B c) {
    return ccColor4F{c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f};
}

static inline ccColor4B ccc4BFromccc4F(ccColor4F c) {
    return ccColor4B{static_cast<GLubyte>(c.r * 255), static_cast<GLubyte>(c.g * 255),
                     static_cast<GLubyte>(c.b * 255), static_cast<GLubyte>(c.a * 255)};
}

// Exact comparison, no tolerance.
static inline bool ccc4FEqual(ccColor4F a, ccColor4F b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

struct ccVertex2F {
    GLfloat x;
    GLfloat y;
};

static inline ccVertex2F vertex2(float x, float y) {
    return ccVertex2F{x, y};
}

struct ccVertex3F {
    GLfloat x;
    GLfloat y;
    GLfloat z;
};

static inline ccVertex3F vertex3(float x, float y, float z) {
    return ccVertex3F{x, y, z};
}

// Texture coordinates.
struct ccTex2F {
    GLfloat u;
    GLfloat v;
};

static inline ccTex2F tex2(float u, float v) {
    return ccTex2F{u, v};
}

struct ccPointSprite {
    ccVertex2F pos;
    ccColor4B color;
    GLfloat size;
};

// Note the corner orders: ccQuad2 runs tl, tr, bl, br; ccQuad3 bl, br, tl, tr.
struct ccQuad2 {
    ccVertex2F tl;
    ccVertex2F tr;
    ccVertex2F bl;
    ccVertex2F br;
};

struct ccQuad3 {
    ccVertex3F bl;
    ccVertex3F br;
    ccVertex3F tl;
    ccVertex3F tr;
};

// Draw-node and progress-timer vertex: 20 bytes.
struct ccV2F_C4B_T2F {
    ccVertex2F vertices;
    ccColor4B colors;
    ccTex2F texCoords;
};

struct ccV2F_C4F_T2F {
    ccVertex2F vertices;
    ccColor4F colors;
    ccTex2F texCoords;
};

// Sprite, atlas and particle vertex: 24 bytes.
struct ccV3F_C4B_T2F {
    ccVertex3F vertices;
    ccColor4B colors;
    ccTex2F texCoords;
};

struct ccV2F_C4B_T2F_Quad {
    ccV2F_C4B_T2F bl;
    ccV2F_C4B_T2F br;
    ccV2F_C4B_T2F tl;
    ccV2F_C4B_T2F tr;
};

// 96 bytes, in the order tl, bl, tr, br.
struct ccV3F_C4B_T2F_Quad {
    ccV3F_C4B_T2F tl;
    ccV3F_C4B_T2F bl;
    ccV3F_C4B_T2F tr;
    ccV3F_C4B_T2F br;
};

struct ccV2F_C4F_T2F_Quad {
    ccV2F_C4F_T2F bl;
    ccV2F_C4F_T2F br;
    ccV2F_C4F_T2F tl;
    ccV2F_C4F_T2F tr;
};

struct ccT2F_Quad {
    ccTex2F bl;
    ccTex2F br;
    ccTex2F tl;
    ccTex2F tr;
};

// Texture coordinates, duration and size of one frame of an animation.
struct ccAnimationFrameData {
    ccT2F_Quad texCoords;
    float delay;
    CCSize size;
};

// Source and destination blend factors.
struct ccBlendFunc {
    GLenum src;
    GLenum dst;
};

// Default blending: premultiplied alpha.
#define CC_BLEND_SRC GL_ONE
#define CC_BLEND_DST GL_ONE_MINUS_SRC_ALPHA

static const ccBlendFunc kCCBlendFuncDisable = {GL_ONE, GL_ZERO};

static_assert(sizeof(ccV2F_C4B_T2F) == 20, "draw-node vertex is 20 bytes");
static_assert(sizeof(ccV3F_C4B_T2F) == 24, "quad vertex is 24 bytes");
static_assert(sizeof(ccV3F_C4B_T2F_Quad) == 96, "quad is 96 bytes");

} // namespace engine

#endif
