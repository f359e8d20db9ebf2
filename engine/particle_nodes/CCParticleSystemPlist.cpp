// Reading a particle system from a property list: every parameter under its fixed key, and the texture
// either as a file next to the list or as a gzip/zlib-compressed, base64-encoded image inside it.

#include <cstdlib>
#include <cstring>
#include <string>

#include "cocoa/CCDictionary.h"
#include "particle_nodes/CCParticleSystem.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "platform/CCImage.h"
#include "support/CCDataFilePath.h"
#include "support/CCPlistValues.h"
#include "support/base64.h"
#include "support/zip_support/ZipUtils.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

namespace engine {

namespace {

// The texture named in the file, placed in the list's folder: whatever folder the name carries is dropped
// unless it is that folder. "" when the name is empty or could leave the resource folders.
std::string textureName(const char* name, const char* dirname) {
    std::string bare = name ? name : "";
    // A null name also arrives here as empty. The caller takes "" as no texture file and goes on
    // to the embedded image.
    if (bare.empty()) {
        return std::string();
    }
    const size_t slash = bare.find_last_of('/');
    // For "art/fire.png" the last slash is at position 3 and "fire.png" remains; a name without a
    // slash passes through unchanged.
    if (slash != std::string::npos) {
        bare = bare.substr(slash + 1);
    }
    return ccDataFilePath(bare.c_str(), dirname);
}

// The embedded image: base64 text of a compressed image file. Null (logged) when any stage fails. A named
// texture is cached under its name; an unnamed one belongs to the caller (one reference).
CCTexture2D* embeddedTexture(const char* text, const std::string& key, bool* owned) {
    // The stages hand over buffers with different owners' rules: the decoded bytes are freed with
    // delete[], the inflated ones with free, the image with release. Each early return must free
    // what exists up to that point with the matching call.
    unsigned char* decoded = nullptr;
    const unsigned int decodedLength = base64Decode(reinterpret_cast<const unsigned char*>(text),
                                                    static_cast<unsigned int>(std::strlen(text)), &decoded);
    if (!decoded || decodedLength == 0) {
        delete[] decoded;
        CCLog("the particle file's embedded image is not base64");
        return nullptr;
    }
    unsigned char* inflated = nullptr;
    // Bounded by the inflation cap: a small text cannot grow into an unbounded buffer.
    const int inflatedLength = ZipUtils::ccInflateMemory(decoded, decodedLength, &inflated);
    // Inflating was the last use of the decoded bytes, so they go before the result is tested and
    // neither path below has to free them.
    delete[] decoded;
    if (!inflated || inflatedLength <= 0) {
        std::free(inflated);
        CCLog("the particle file's embedded image does not inflate (or is over the size limit)");
        return nullptr;
    }
    CCImage* image = new CCImage();
    CCTexture2D* texture = nullptr;
    if (image->initWithImageData(inflated, inflatedLength, CCImage::kFmtUnKnown, 0, 0, 8)) {
        // The flag is written only on this path, so the caller has to preset it to false for the
        // failures above.
        texture =
            CCTextureCache::sharedTextureCache()->addUIImage(image, key.empty() ? nullptr : key.c_str());
        *owned = texture && key.empty();
    }
    image->release();
    std::free(inflated);
    if (!texture) {
        CCLog("the particle file's embedded image cannot be decoded");
    }
    return texture;
}

} // namespace

// The stored path is set before the list is read, so it stays set even when reading fails.
bool CCParticleSystem::initWithFile(const char* plistFile) {
    if (!plistFile) {
        return false;
    }
    m_sPlistFile = CCFileUtils::sharedFileUtils()->fullPathForFilename(plistFile);
    CCDictionary* dict = CCDictionary::createWithContentsOfFileThreadSafe(m_sPlistFile.c_str());
    if (!dict) {
        return false;
    }
    const std::string file = plistFile;
    // The texture folder is cut from the name as given, not from the full path: "fx/fire.plist"
    // gives "fx/", and "fire.plist" gives "".
    const size_t slash = file.find_last_of('/');
    const std::string dirname = slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
    const bool ok = initWithDictionary(dict, dirname.c_str());
    // The dictionary is not autoreleased: the reference it came with is dropped here, whether or
    // not the system could be set up.
    dict->release();
    return ok;
}

// Fills the system in a fixed order: particle arrays first, then the parameters, then the texture.
// A false return can leave some parameters already set, so a system that failed here is not meant
// to be used.
bool CCParticleSystem::initWithDictionary(CCDictionary* dict, const char* dirname) {
    if (!dict) {
        return false;
    }
    using namespace plist;
    const int maxParticles = intAt(dict, "maxParticles");
    // Tested while still signed: cast to unsigned, -1 would become 4294967295 particles.
    if (maxParticles < 0) {
        CCLog("a particle file asks for %d particles", maxParticles);
        return false;
    }
    // This call is virtual, so a quad system also builds its quads and buffers here. It must come
    // before the emission rate, which needs the total, and before setTexture, which writes texture
    // coordinates into those quads.
    if (!initWithTotalParticles(static_cast<unsigned int>(maxParticles))) {
        return false;
    }

    m_fAngle = floatAt(dict, "angle");
    m_fAngleVar = floatAt(dict, "angleVariance");
    m_fDuration = floatAt(dict, "duration");
    // The file holds the raw GL enum values: 770 and 1 give (GL_SRC_ALPHA, GL_ONE), the pair that
    // counts as additive.
    m_tBlendFunc.src = static_cast<GLenum>(intAt(dict, "blendFuncSource"));
    m_tBlendFunc.dst = static_cast<GLenum>(intAt(dict, "blendFuncDestination"));

    m_tStartColor = ccc4f(floatAt(dict, "startColorRed"), floatAt(dict, "startColorGreen"),
                          floatAt(dict, "startColorBlue"), floatAt(dict, "startColorAlpha"));
    m_tStartColorVar =
        ccc4f(floatAt(dict, "startColorVarianceRed"), floatAt(dict, "startColorVarianceGreen"),
              floatAt(dict, "startColorVarianceBlue"), floatAt(dict, "startColorVarianceAlpha"));
    m_tEndColor = ccc4f(floatAt(dict, "finishColorRed"), floatAt(dict, "finishColorGreen"),
                        floatAt(dict, "finishColorBlue"), floatAt(dict, "finishColorAlpha"));
    m_tEndColorVar =
        ccc4f(floatAt(dict, "finishColorVarianceRed"), floatAt(dict, "finishColorVarianceGreen"),
              floatAt(dict, "finishColorVarianceBlue"), floatAt(dict, "finishColorVarianceAlpha"));

    m_fStartSize = floatAt(dict, "startParticleSize");
    m_fStartSizeVar = floatAt(dict, "startParticleSizeVariance");
    m_fEndSize = floatAt(dict, "finishParticleSize");
    m_fEndSizeVar = floatAt(dict, "finishParticleSizeVariance");

    // The source position places the node; the emitter's own source position stays at the origin.
    setPosition(CCPoint(floatAt(dict, "sourcePositionx"), floatAt(dict, "sourcePositiony")));
    m_tPosVar = CCPoint(floatAt(dict, "sourcePositionVariancex"), floatAt(dict, "sourcePositionVariancey"));

    m_fStartSpin = floatAt(dict, "rotationStart");
    m_fStartSpinVar = floatAt(dict, "rotationStartVariance");
    m_fEndSpin = floatAt(dict, "rotationEnd");
    m_fEndSpinVar = floatAt(dict, "rotationEndVariance");

    // Only the block of the chosen mode is read; the other mode's block keeps the values it had.
    m_nEmitterMode = intAt(dict, "emitterType");
    if (m_nEmitterMode == kCCParticleModeGravity) {
        modeA.gravity = CCPoint(floatAt(dict, "gravityx"), floatAt(dict, "gravityy"));
        modeA.speed = floatAt(dict, "speed");
        modeA.speedVar = floatAt(dict, "speedVariance");
        modeA.radialAccel = floatAt(dict, "radialAcceleration");
        modeA.radialAccelVar = floatAt(dict, "radialAccelVariance");
        modeA.tangentialAccel = floatAt(dict, "tangentialAcceleration");
        modeA.tangentialAccelVar = floatAt(dict, "tangentialAccelVariance");
        modeA.rotationIsDir = boolAt(dict, "rotationIsDir");
    } else if (m_nEmitterMode == kCCParticleModeRadius) {
        // The list's maximum radius is where a particle starts and the minimum where it ends: 100
        // and 0 make particles spiral in to the centre. No key is read for the end variance, so it
        // is zeroed.
        modeB.startRadius = floatAt(dict, "maxRadius");
        modeB.startRadiusVar = floatAt(dict, "maxRadiusVariance");
        modeB.endRadius = floatAt(dict, "minRadius");
        modeB.endRadiusVar = 0.0f;
        modeB.rotatePerSecond = floatAt(dict, "rotatePerSecond");
        modeB.rotatePerSecondVar = floatAt(dict, "rotatePerSecondVariance");
    } else {
        CCLog("a particle file has the unknown emitter type %d", m_nEmitterMode);
        return false;
    }

    m_fLife = floatAt(dict, "particleLifespan");
    m_fLifeVar = floatAt(dict, "particleLifespanVariance");
    // Emits just fast enough to keep the array full at the average lifetime: 100 particles living
    // 2 seconds give 50 per second.
    m_fEmissionRate = static_cast<float>(m_uTotalParticles) / m_fLife;

    // A batched system draws with the batch node's texture, so the file's own is not loaded.
    if (m_pBatchNode) {
        return true;
    }
    m_bOpacityModifyRGB = false;

    const std::string name = textureName(textAt(dict, "textureFileName"), dirname);
    if (!name.empty()) {
        CCFileUtils* files = CCFileUtils::sharedFileUtils();
        // Finding no file is not final, since an embedded image may follow, so the popup is muted
        // for this attempt. The previous setting is put back rather than plain true, because the
        // caller may have muted it already.
        const bool notify = files->isPopupNotify();
        files->setPopupNotify(false);
        CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(name.c_str());
        files->setPopupNotify(notify);
        if (texture) {
            setTexture(texture);
            return true;
        }
    }

    const char* imageData = textAt(dict, "textureImageData");
    // A list with neither a loadable file nor an embedded image still succeeds, and the system has
    // no texture. An embedded image that is present but broken makes the whole load fail.
    if (!*imageData) {
        return true;
    }
    bool owned = false;
    CCTexture2D* texture = embeddedTexture(imageData, name, &owned);
    if (!texture) {
        return false;
    }
    setTexture(texture);
    // Only an unnamed texture carries a reference of its own. It is dropped after setTexture,
    // since dropping it earlier could destroy the texture before the system holds it.
    if (owned) {
        texture->release();
    }
    return true;
}

} // namespace engine
