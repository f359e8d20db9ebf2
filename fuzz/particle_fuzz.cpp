// Particle systems from property lists (gravity and radius modes, texture by name or embedded as
// gzip'd base64), then a few updates and a draw.
#include "particle_nodes/CCParticleSystemQuad.h"
#include "FuzzSupport.h"
#include "support/zip_support/ZipUtils.h"

using namespace engine;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ZipUtils::setMaxInflatedSize(4UL * 1024 * 1024);
    fuzz::scratchTexture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputScope scope;
    fuzz::writeScratchFile("in.plist", data, size);
    if (CCParticleSystemQuad* system = CCParticleSystemQuad::create("in.plist")) {
        for (int i = 0; i < 3; ++i)
            system->update(0.1f);
        system->visit();
        // As a scene does when it removes the node: the scheduler lets go of the system it updates.
        system->cleanup();
    }
    return 0;
}
