/*
 * Gives the fuzz targets process-wide fixtures, made on first use and then reused: a temporary
 * folder, a small GL view and one texture, all held in file-level statics. scratchTexture() builds
 * on the other two, opening the view and writing its image into the folder before the texture
 * cache loads it by name. InputScope brackets a single input and clears the engine's shared caches
 * afterwards. Failing to make the folder, the view or the texture prints a message and aborts the
 * process.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include <ftw.h>
#include <unistd.h>

#include "CCConfiguration.h"
#include "cocoa/CCAutoreleasePool.h"
#include "platform/CCEGLViewProtocol.h"
#include "platform/CCFileUtils.h"
#include "platform/CCImage.h"
#include "platform/linux/CCEGLView.h"
#include "platform/linux/CCFileUtilsLinux.h"
#include "platform/linux/CCSDLView.h"
#include "sprite_nodes/CCAnimationCache.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

namespace fuzz {

namespace {

std::string s_scratch;
engine::CCSDLView* s_view = nullptr;
engine::CCTexture2D* s_texture = nullptr;

// A non-zero return stops the nftw walk, so the first entry that cannot be removed ends the
// clean-up.
int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
    return std::remove(path);
}

// FTW_DEPTH hands over a folder's contents before the folder itself, which std::remove can delete
// only once it is empty; FTW_PHYS keeps the walk from following symbolic links.
void removeScratch() {
    if (!s_scratch.empty())
        nftw(s_scratch.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

} // namespace

const std::string& scratchDir() {
    if (s_scratch.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/wm-fuzz-XXXXXX";
        // mkdtemp overwrites the X characters in place, so it needs a writable, null-terminated
        // copy of the pattern.
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (!mkdtemp(name.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        s_scratch = std::string(name.data()) + "/";
        std::atexit(removeScratch);
        engine::CCFileUtils::purgeFileUtils();
        engine::CCFileUtilsLinux::setResourceDirectory(s_scratch);
        engine::CCFileUtilsLinux::setWritableDirectory(s_scratch);
    }
    return s_scratch;
}

std::string writeScratchFile(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = scratchDir() + name;
    // Truncation drops an earlier input's bytes when a name is reused, so a shorter input keeps no
    // tail of a longer one.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::abort();
    }
    return path;
}

std::string writeScratchFile(const std::string& name, const std::string& text) {
    return writeScratchFile(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void openHeadlessGL() {
    if (!s_view) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        engine::CCSDLViewConfig config;
        config.width = 64;
        config.height = 64;
        config.headless = true;
        config.title = "fuzz";
        std::string error;
        s_view = engine::CCSDLView::create(config, &error);
        if (!s_view) {
            std::fprintf(stderr, "cannot open the headless GL view: %s\n", error.c_str());
            std::abort();
        }
        engine::CCEGLView::sharedOpenGLView()->updateFrameSizeFromView();
        // Texture sizes are checked against the GPU's limits.
        engine::CCConfiguration::sharedConfiguration()->gatherGPUInfo();
    }
    s_view->makeCurrent();
}

engine::CCTexture2D* scratchTexture() {
    if (!s_texture) {
        openHeadlessGL();
        std::vector<unsigned char> pixels(16 * 16 * 4, 0xFF);
        engine::CCImage* image = new engine::CCImage();
        if (!image->initWithImageData(pixels.data(), static_cast<int>(pixels.size()),
                                      engine::CCImage::kFmtRawData, 16, 16, 8) ||
            !image->saveToFile((scratchDir() + "fuzz.png").c_str(), false)) {
            std::fprintf(stderr, "cannot make the scratch texture\n");
            std::abort();
        }
        image->release();
        s_texture = engine::CCTextureCache::sharedTextureCache()->addImage("fuzz.png");
        if (!s_texture) {
            std::fprintf(stderr, "cannot load the scratch texture\n");
            std::abort();
        }
        // This reference is never released, so the texture still counts as used when InputScope
        // calls removeUnusedTextures().
        s_texture->retain();
    }
    return s_texture;
}

InputScope::InputScope() {
    scratchDir();
    engine::CCPoolManager::sharedPoolManager()->push();
}

InputScope::~InputScope() {
    // The order runs from holders to held: the pool drops autoreleased objects, then the
    // animations go, then the sprite frames, and only then can textures that those alone kept
    // alive count as unused.
    engine::CCPoolManager::sharedPoolManager()->pop();
    engine::CCAnimationCache::purgeSharedAnimationCache();
    engine::CCSpriteFrameCache::purgeSharedSpriteFrameCache();
    engine::CCTextureCache::sharedTextureCache()->removeUnusedTextures();
}

} // namespace fuzz
