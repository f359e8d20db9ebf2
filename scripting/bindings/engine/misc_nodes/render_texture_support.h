#ifndef SCRIPTING_BINDINGS_ENGINE_MISC_NODES_RENDER_TEXTURE_SUPPORT_H
#define SCRIPTING_BINDINGS_ENGINE_MISC_NODES_RENDER_TEXTURE_SUPPORT_H

// What the render-texture bindings need beside the shared conversions: formats arrive as plain
// numbers, and saved files stay inside the writable folder.

#include <string>

#include "bindings/engine/textures/texture_support.h"
#include "bindings/platform_bindings.h"
#include "tolua/tolua_conversions.h"
#include "misc_nodes/CCRenderTexture.h"
#include "sprite_nodes/CCSprite.h"

// A pixel format number that names no format makes no render texture (nil for the script).
inline engine::CCRenderTexture* toluafix_CCRenderTexture_create(int w, int h, int format,
                                                                unsigned int depthStencilFormat) {
    if (!toluafix_isPixelFormat(format))
        return nullptr;
    return engine::CCRenderTexture::create(w, h, static_cast<engine::CCTexture2DPixelFormat>(format),
                                           depthStencilFormat);
}
inline engine::CCRenderTexture* toluafix_CCRenderTexture_create(int w, int h, int format) {
    return toluafix_CCRenderTexture_create(w, h, format, 0);
}

// The path form writes only where toluafix_scriptSavePath allows; the name form is confined by the
// engine itself. The format number is not consulted (the name's extension decides).
inline bool toluafix_CCRenderTexture_saveToFile(engine::CCRenderTexture* self, const char* filePath) {
    const std::string fullPath = toluafix_scriptSavePath(filePath);
    return !fullPath.empty() && self->saveToFile(fullPath.c_str());
}
inline bool toluafix_CCRenderTexture_saveToFile(engine::CCRenderTexture* self, const char* fileName,
                                                int format) {
    (void)format;
    return self->saveToFile(fileName, engine::kCCImageFormatPNG);
}

#endif
