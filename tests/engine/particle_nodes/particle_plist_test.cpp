// Particle property lists: every key into the system, the texture by name or embedded, the resolution of
// texture names, and malformed, truncated and oversized files.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/particle_test_support.h"
#include "particle_nodes/CCParticleSystemQuad.h"
#include "support/zip_support/ZipUtils.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

using namespace engine;
using namespace spritetest;
using namespace spritetest::pl;
using particletest::base64;
using particletest::gzipped;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Values arrive already wrapped in their type tags, so a test can give a key the wrong type or a
// malformed value. Entries are written in the order given.
std::string particleFile(const Entries& entries) {
    std::string body;
    for (const auto& e : entries)
        body += entry(e.first, e.second);
    return doc(dict(body));
}

// A complete gravity-mode file; each value as text (numbers as <real>).
Entries gravityFile() {
    // No texture key is included, so each test adds its own. Keys left out, such as
    // finishColorGreen, are up to the reader's defaults.
    return {{"maxParticles", real("40")},
            {"angle", real("80")},
            {"angleVariance", real("5")},
            {"duration", real("-1")},
            {"blendFuncSource", integer(770)},
            {"blendFuncDestination", integer(1)},
            {"startColorRed", real("1")},
            {"startColorGreen", real("0.5")},
            {"startColorBlue", real("0.25")},
            {"startColorAlpha", real("1")},
            {"startColorVarianceAlpha", real("0.1")},
            {"finishColorRed", real("0.2")},
            {"finishColorAlpha", real("0")},
            {"finishColorVarianceBlue", real("0.3")},
            {"startParticleSize", real("16")},
            {"startParticleSizeVariance", real("2")},
            {"finishParticleSize", real("-1")},
            {"sourcePositionx", real("120")},
            {"sourcePositiony", real("90")},
            {"sourcePositionVariancex", real("7")},
            {"sourcePositionVariancey", real("3")},
            {"rotationStart", real("10")},
            {"rotationEndVariance", real("4")},
            {"emitterType", real("0")},
            {"gravityx", real("1.5")},
            {"gravityy", real("-20")},
            {"speed", real("60")},
            {"speedVariance", real("6")},
            {"radialAcceleration", real("-3")},
            {"tangentialAccelVariance", real("2")},
            {"rotationIsDir", str("true")},
            {"particleLifespan", real("2")},
            {"particleLifespanVariance", real("0.5")}};
}

// The list is taken by value, so the caller's copy stays as it was and calls can be nested to
// change several keys.
Entries with(Entries entries, const std::string& key, const std::string& value) {
    for (auto& e : entries) {
        // An existing key is replaced where it stands. Appending it again would put the same key
        // twice into the dictionary and leave the result to the parser.
        if (e.first == key) {
            e.second = value;
            return entries;
        }
    }
    entries.emplace_back(key, value);
    return entries;
}

class ParticlePlistTest : public SpriteSceneTest {
protected:
    void TearDown() override {
        // The cap is static and would carry over into later tests. TearDown also runs after a
        // fatal failure, so the default comes back even when a test stops halfway.
        ZipUtils::setMaxInflatedSize(ZipUtils::kDefaultMaxInflatedSize);
        SpriteSceneTest::TearDown();
    }
};

TEST_F(ParticlePlistTest, EveryKeyReachesTheSystem) {
    write("fx/spark.png", png(Picture(4, 4, kWhite)));
    // The texture is named without a folder although it lies in fx, so finding it depends on the
    // property list's own location.
    write("fx/sparks.plist", particleFile(with(gravityFile(), "textureFileName", str("spark.png"))));
    CCParticleSystemQuad* s = CCParticleSystemQuad::create("fx/sparks.plist");
    ASSERT_NE(s, nullptr);
    // The system keeps the resolved path, not the relative name it was created with.
    EXPECT_EQ(s->getPlistFile(), resources().res("fx/sparks.plist"));
    EXPECT_EQ(s->getTotalParticles(), 40u);
    EXPECT_FLOAT_EQ(s->getAngle(), 80);
    EXPECT_FLOAT_EQ(s->getAngleVar(), 5);
    EXPECT_FLOAT_EQ(s->getDuration(), -1);
    EXPECT_EQ(s->getBlendFunc().src, 770u);
    EXPECT_EQ(s->getBlendFunc().dst, 1u);
    EXPECT_FLOAT_EQ(s->getStartColor().g, 0.5f);
    EXPECT_FLOAT_EQ(s->getStartColorVar().a, 0.1f);
    EXPECT_FLOAT_EQ(s->getEndColor().r, 0.2f);
    EXPECT_FLOAT_EQ(s->getEndColorVar().b, 0.3f);
    EXPECT_FLOAT_EQ(s->getStartSize(), 16);
    EXPECT_FLOAT_EQ(s->getEndSize(), -1);
    // The source position moves the node; the emitter's own source stays at the origin.
    EXPECT_FLOAT_EQ(s->getPositionX(), 120);
    EXPECT_FLOAT_EQ(s->getPositionY(), 90);
    // Had the position been applied to the emitter's source as well, the particles would be offset
    // twice.
    EXPECT_FLOAT_EQ(s->getSourcePosition().x, 0);
    EXPECT_FLOAT_EQ(s->getPosVar().x, 7);
    EXPECT_FLOAT_EQ(s->getStartSpin(), 10);
    EXPECT_FLOAT_EQ(s->getEndSpinVar(), 4);
    EXPECT_FLOAT_EQ(s->getGravity().y, -20);
    EXPECT_FLOAT_EQ(s->getSpeedVar(), 6);
    EXPECT_FLOAT_EQ(s->getRadialAccel(), -3);
    EXPECT_FLOAT_EQ(s->getTangentialAccelVar(), 2);
    EXPECT_TRUE(s->getRotationIsDir());
    EXPECT_FLOAT_EQ(s->getLife(), 2);
    // The rate has no key of its own: 40 particles / 2 seconds = 20 a second.
    EXPECT_FLOAT_EQ(s->getEmissionRate(), 20) << "total / life";
    ASSERT_NE(s->getTexture(), nullptr);
    // The cache key is the property list's folder joined to the bare texture name.
    EXPECT_EQ(s->getTexture(), CCTextureCache::sharedTextureCache()->textureForKey("fx/spark.png"));
    // The blend function came from the file, so the texture did not change it.
    EXPECT_EQ(s->getBlendFunc().dst, 1u);
}

TEST_F(ParticlePlistTest, RadiusModeReadsTheRadiusKeys) {
    // This replaces the base file's entry of 0. The gravity keys stay in the file and must not
    // disturb the radius mode.
    Entries file = with(gravityFile(), "emitterType", integer(1));
    file = with(file, "maxRadius", real("100"));
    file = with(file, "maxRadiusVariance", real("10"));
    file = with(file, "minRadius", real("5"));
    file = with(file, "rotatePerSecond", real("90"));
    file = with(file, "rotatePerSecondVariance", real("15"));
    // The count is given as a string, not a number, so this covers both the conversion from text
    // and the truncation.
    file = with(file, "maxParticles", str("12.9"));
    file = with(file, "particleLifespan", real("0"));
    write("ring.plist", particleFile(file));
    CCParticleSystem* s = CCParticleSystem::create("ring.plist");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getEmitterMode(), kCCParticleModeRadius);
    EXPECT_EQ(s->getTotalParticles(), 12u) << "a decimal count is truncated";
    // The file's maximum radius is the start radius and its minimum is the end radius.
    EXPECT_FLOAT_EQ(s->getStartRadius(), 100);
    EXPECT_FLOAT_EQ(s->getStartRadiusVar(), 10);
    EXPECT_FLOAT_EQ(s->getEndRadius(), 5);
    // The file has no minRadiusVariance key, so this checks the default.
    EXPECT_FLOAT_EQ(s->getEndRadiusVar(), 0);
    EXPECT_FLOAT_EQ(s->getRotatePerSecond(), 90);
    EXPECT_FLOAT_EQ(s->getRotatePerSecondVar(), 15);
    EXPECT_EQ(s->getTexture(), nullptr) << "no texture keys: no texture, still a system";
    // 12 / 0 in floating point gives infinity, so a zero life must get through loading without
    // being refused.
    EXPECT_TRUE(std::isinf(s->getEmissionRate())) << "a life of 0";
}

TEST_F(ParticlePlistTest, TextureNamesResolveNextToTheFile) {
    // The same file name exists in three folders, so a wrong choice of folder finds a different
    // texture and not just none.
    write("a.png", png(Picture(2, 2, kRed)));
    write("fx/a.png", png(Picture(2, 2, kGreen)));
    write("fx/sub/a.png", png(Picture(2, 2, kBlue)));
    // In each row that finds a texture, the name is cut to its last component and looked up in the
    // property list's own folder: other/a.png named by fx/in.plist becomes fx/a.png, and ../a.png
    // named by fx/sub/deep.plist becomes fx/sub/a.png, not fx/a.png.
    struct Case {
        const char* plist;
        const char* textureName;
        const char* expected; // the cache key of the texture it ends with, or null for none
    } cases[] = {
        {"top.plist", "a.png", "a.png"},
        {"top.plist", "fx/a.png", "a.png"},      // a folder is dropped beside a file opened without one
        {"fx/in.plist", "a.png", "fx/a.png"},    // a bare name goes into the file's folder
        {"fx/in.plist", "fx/a.png", "fx/a.png"}, // the file's own folder stays
        {"fx/in.plist", "other/a.png", "fx/a.png"},
        {"fx/sub/deep.plist", "../a.png", "fx/sub/a.png"},
        {"fx/in.plist", "..", nullptr}, // refused: nothing leaves the resource folders
        {"top.plist", "/etc/a.png", "a.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.plist) + " naming " + c.textureName);
        // Several rows share a property list name, so the file is written afresh for each row
        // before it is loaded.
        write(c.plist, particleFile(with(gravityFile(), "textureFileName", str(c.textureName))));
        CCParticleSystemQuad* s = CCParticleSystemQuad::create(c.plist);
        // The system is expected in every row: a refused texture name costs the texture, not the
        // whole system.
        ASSERT_NE(s, nullptr);
        if (c.expected) {
            EXPECT_EQ(s->getTexture(), CCTextureCache::sharedTextureCache()->textureForKey(c.expected));
            // Without this check, a missing texture and a missing cache entry would both be null
            // and compare equal.
            EXPECT_NE(s->getTexture(), nullptr);
        } else {
            EXPECT_EQ(s->getTexture(), nullptr);
        }
    }
}

TEST_F(ParticlePlistTest, EmbeddedImagesLoadWhenTheNameDoesNot) {
    const std::string image = png(Picture(4, 4, kGreen));
    // The embedded form is the PNG file, gzipped and then written as base64. Loading undoes the
    // steps in reverse.
    const std::string embedded = base64(gzipped(image));
    // A missing file named: the embedded image is cached under the resolved name.
    write("fx/embedded.plist", particleFile(with(with(gravityFile(), "textureFileName", str("missing.png")),
                                                 "textureImageData", str(embedded))));
    CCParticleSystemQuad* s = CCParticleSystemQuad::create("fx/embedded.plist");
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->getTexture(), nullptr);
    // The sizes in this test differ on purpose of telling the images apart: 4 wide is the embedded
    // image, 8 the file on disk.
    EXPECT_EQ(s->getTexture()->getPixelsWide(), 4u);
    // The key is the path the missing file would have had, folder included.
    EXPECT_EQ(s->getTexture(), CCTextureCache::sharedTextureCache()->textureForKey("fx/missing.png"));

    // A found file wins over the embedded image.
    write("fx/real.png", png(Picture(8, 8, kRed)));
    write("fx/both.plist", particleFile(with(with(gravityFile(), "textureFileName", str("real.png")),
                                             "textureImageData", str(embedded))));
    CCParticleSystemQuad* both = CCParticleSystemQuad::create("fx/both.plist");
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->getTexture()->getPixelsWide(), 8u);

    // Two unnamed embedded images are two textures, not one cached under "".
    write("one.plist", particleFile(with(gravityFile(), "textureImageData", str(embedded))));
    write("two.plist", particleFile(with(gravityFile(), "textureImageData",
                                         str(base64(gzipped(png(Picture(2, 2, kBlue))))))));
    CCParticleSystemQuad* one = CCParticleSystemQuad::create("one.plist");
    CCParticleSystemQuad* two = CCParticleSystemQuad::create("two.plist");
    ASSERT_TRUE(one && two);
    ASSERT_TRUE(one->getTexture() && two->getTexture());
    // With an empty name as the key, the second system would be handed the first one's image.
    EXPECT_NE(one->getTexture(), two->getTexture());
    EXPECT_EQ(two->getTexture()->getPixelsWide(), 2u);

    // It draws.
    one->setPosition(ccp(100, 100));
    // The helper does not clear everything that came from the file, so the calls below remove the
    // rest of the motion and variance. A speed of 60 alone would carry a particle 3 pixels in the
    // 0.05 second step.
    particletest::steady(one, 100, 10, ccc4f(1, 1, 1, 1));
    one->setSpeed(0);
    one->setSpeedVar(0);
    one->setPosVar(CCPointZero);
    one->setGravity(CCPointZero);
    one->setRadialAccel(0);
    one->setTangentialAccelVar(0);
    one->setRotationIsDir(false);
    one->setStartColorVar(ccc4f(0, 0, 0, 0));
    one->setEndColorVar(ccc4f(0, 0, 0, 0));
    one->setStartSizeVar(0);
    // The file's blending adds to what is already there. With these factors an opaque texel
    // replaces it, so the pixel can be compared exactly.
    one->setBlendFunc(ccBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
    scene->addChild(one);
    one->update(0.05f);
    frame();
    // The particles are white, so the green can come only from the embedded image.
    EXPECT_EQ(at(100, 100), kGreen);
}

// Whole numbers past int's range hold at its limits instead of wrapping onto small ones: a count or
// emitter type that would wrap to 40, 0 or 1 is refused, blend factors keep the held value's bits.
TEST_F(ParticlePlistTest, WholeNumbersPastTheIntRangeHold) {
    // The values sit a whole 2^32 away from small ones: 4294967336 is 2^32 + 40 and would wrap to
    // 40, a valid count. Held at 2147483647 it is refused. In the last row -4294967295 would wrap
    // to 1. It is held at -2147483648, whose bits read as unsigned are 2147483648.
    const struct {
        const char* key;
        const char* text;
        bool made;
        // Compared only for rows that make a system; the zeros in the refused rows are fillers.
        GLenum src, dst;
    } cases[] = {
        {"maxParticles", "4294967336", false, 0, 0},
        {"maxParticles", "-4294967256", false, 0, 0},
        {"emitterType", "4294967297", false, 0, 0},
        {"emitterType", "-4294967296", false, 0, 0},
        {"blendFuncSource", "4294967297", true, 2147483647u, 1},
        {"blendFuncDestination", "-4294967295", true, 770, 2147483648u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.text);
        write("ints.plist",
              particleFile(with(gravityFile(), c.key, std::string("<integer>") + c.text + "</integer>")));
        CCParticleSystemQuad* s = CCParticleSystemQuad::create("ints.plist");
        // Fatal, because the checks below describe a system that this row expects to exist or not.
        ASSERT_EQ(s != nullptr, c.made);
        if (s) {
            // The rows that get here change only a blend factor, so the count must still be the
            // base file's 40.
            EXPECT_EQ(s->getTotalParticles(), 40u);
            EXPECT_EQ(s->getBlendFunc().src, c.src);
            EXPECT_EQ(s->getBlendFunc().dst, c.dst);
        }
    }
}

TEST_F(ParticlePlistTest, MalformedTruncatedAndOversizedFilesFail) {
    const std::string full = particleFile(gravityFile());
    // The base64 and the gzip layers are both valid here, so loading gets as far as decoding the
    // image and fails there.
    const std::string notImage = base64(gzipped("definitely not an image"));
    // The embedded rows each break a different stage: the base64 text, the inflating of plain
    // bytes, the image decoding, and a gzip stream cut off after 40 bytes.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"truncated", full.substr(0, full.size() / 2)},
        {"not a property list", "garbage \x01\x02"},
        {"empty", ""},
        {"unknown emitter type", particleFile(with(gravityFile(), "emitterType", integer(2)))},
        {"negative count", particleFile(with(gravityFile(), "maxParticles", integer(-5)))},
        {"embedded text that is not base64",
         particleFile(with(gravityFile(), "textureImageData", str("A===")))},
        {"embedded data that does not inflate",
         particleFile(with(gravityFile(), "textureImageData", str(base64("plain bytes, no zlib"))))},
        {"embedded data that is no image",
         particleFile(with(gravityFile(), "textureImageData", str(notImage)))},
        {"embedded truncated gzip",
         particleFile(with(gravityFile(), "textureImageData",
                           str(base64(gzipped(png(Picture(4, 4, kRed))).substr(0, 40)))))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write("bad.plist", c.bytes);
        // Bad embedded data fails the whole system, unlike a property list with no texture keys or
        // with a refused texture name, which still gives a system without a texture.
        EXPECT_EQ(CCParticleSystemQuad::create("bad.plist"), nullptr);
    }
    EXPECT_EQ(CCParticleSystemQuad::create("absent.plist"), nullptr);
    // The base class has its own create, so the missing file is tried through both.
    EXPECT_EQ(CCParticleSystem::create("absent.plist"), nullptr);

    // An embedded image that inflates beyond the cap is refused before it is decoded.
    ZipUtils::setMaxInflatedSize(64 * 1024);
    // 300 KB of equal bytes compress to very little, so the file itself stays small while its
    // inflated size is well over the 64 KB cap set above.
    std::string bomb = std::string(300 * 1024, '\0');
    write("bomb.plist", particleFile(with(gravityFile(), "textureImageData", str(base64(gzipped(bomb))))));
    EXPECT_EQ(CCParticleSystemQuad::create("bomb.plist"), nullptr);
}

} // namespace
