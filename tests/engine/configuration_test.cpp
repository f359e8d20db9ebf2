/*
 * Checks the configuration store against a real GL context. Its init fills in the engine values,
 * gatherGPUInfo then adds the context's limits, names and extension flags, and typed getters read
 * them back or return the caller's default. GL answers are zero, false or absent until gathering
 * has run, so the order of these calls matters. Expected GL values are mostly asked from the same
 * context rather than written down, as they depend on the driver.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CCConfiguration.h"
#include "cocoa/CCBool.h"
#include "cocoa/CCDouble.h"
#include "cocoa/CCFloat.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCString.h"
#include "support/gl_test_support.h"

using namespace engine;
using engine::test::GLTest;

namespace {

// Each test works on its own instance, so the shared one (and what the director reads) is left alone.
class ConfigurationTest : public GLTest {
protected:
    void SetUp() override {
        // The base goes first here and last in TearDown, so the configuration lives entirely
        // within the GL setup it queries.
        GLTest::SetUp();
        config = new CCConfiguration();
        config->init();
    }
    void TearDown() override {
        // Gives back the reference that new created; a new instance for each test keeps stored
        // keys from leaking into the next.
        config->release();
        GLTest::TearDown();
    }
    CCConfiguration* config = nullptr;
};

std::string glString(GLenum name) {
    // GL returns unsigned bytes, hence the cast. The result is null without a current context or
    // for an invalid name, and std::string must not be built from null, so call this only while
    // the context is up.
    return reinterpret_cast<const char*>(glGetString(name));
}

} // namespace

TEST_F(ConfigurationTest, EngineValuesAreSetByInit) {
    EXPECT_STREQ(config->getCString("engine.version"), "2.2.3");
    // The default is the opposite of the expected value here and on the next line, so a missing
    // key fails instead of passing by luck.
    EXPECT_FALSE(config->getBool("engine.compiled_with_profiler", true));
    EXPECT_TRUE(config->getBool("engine.compiled_with_gl_state_cache", false));
}

TEST_F(ConfigurationTest, NothingIsKnownBeforeGathering) {
    EXPECT_FALSE(config->checkForGLExtension("GL_OES_vertex_array_object"));
    // An empty text is a substring of every list, so false here shows that nothing is searched
    // before gathering.
    EXPECT_FALSE(config->checkForGLExtension(""));
    EXPECT_EQ(config->getGLExtensions(), nullptr);
    EXPECT_EQ(config->getMaxTextureSize(), 0);
    EXPECT_FALSE(config->supportsNPOT());
    // The std::string on one side makes this compare the characters; two char pointers would be
    // compared as addresses.
    EXPECT_EQ(config->getCString("gl.vendor", "none"), std::string("none"));
}

TEST_F(ConfigurationTest, GatheringReportsTheContextsLimitsAndExtensions) {
    config->gatherGPUInfo();
    EXPECT_EQ(config->getCString("gl.vendor"), glString(GL_VENDOR));
    EXPECT_EQ(config->getCString("gl.renderer"), glString(GL_RENDERER));
    EXPECT_EQ(config->getCString("gl.version"), glString(GL_VERSION));

    GLint maxTexture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    GLint maxUnits = 0;
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &maxUnits);
    // 2048 is the least an ES 3 context may report.
    EXPECT_GE(maxTexture, 2048);
    EXPECT_EQ(config->getMaxTextureSize(), maxTexture);
    EXPECT_EQ(config->getNumber("gl.max_texture_size"), maxTexture);
    EXPECT_EQ(config->getMaxTextureUnits(), maxUnits);
    EXPECT_EQ(config->getNumber("gl.max_texture_units"), maxUnits);
    EXPECT_GT(config->getMaxSamplesAllowed(), 0) << "Mesa's ES 3 context answers the samples query";
    EXPECT_EQ(config->getNumber("gl.max_samples_allowed"), config->getMaxSamplesAllowed());

    // Mesa names the OES vertex-array-object and the EXT discard extensions, and no IMG ones.
    const std::string extensions = glString(GL_EXTENSIONS);
    // Checks the assumption about the driver first, so that a driver without the extension stops
    // the test here and isn't taken for a wrong flag below.
    ASSERT_NE(extensions.find("GL_OES_vertex_array_object"), std::string::npos);
    EXPECT_TRUE(config->supportsShareableVAO());
    EXPECT_TRUE(config->getBool("gl.supports_vertex_array_object"));
    EXPECT_TRUE(config->supportsDiscardFramebuffer());
    EXPECT_TRUE(config->supportsNPOT());
    EXPECT_TRUE(config->getBool("gl.supports_NPOT"));
    EXPECT_FALSE(config->supportsPVRTC());
    // Passing true as the default proves that false was stored, not merely that the key is absent.
    EXPECT_FALSE(config->getBool("gl.supports_PVRTC", true));
    EXPECT_FALSE(config->supportsBGRA8888());
    EXPECT_FALSE(config->getBool("gl.supports_BGRA8888", true));
    // Gathering must leave no GL error behind, or the next caller to check would take it for its
    // own.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // A substring search, as the callers rely on ("GL_QCOM" matches any Qualcomm extension).
    EXPECT_TRUE(config->checkForGLExtension("vertex_array"));
    EXPECT_TRUE(config->checkForGLExtension("GL_OES_depth24"));
    EXPECT_FALSE(config->checkForGLExtension("GL_QCOM"));
}

TEST_F(ConfigurationTest, GatheringTwiceKeepsOneEntryPerKey) {
    config->gatherGPUInfo();
    // Only checked for null and not used after the second gathering, which may replace the entry
    // and end this object.
    CCObject* vendor = config->getObject("gl.vendor");
    ASSERT_NE(vendor, nullptr);
    config->gatherGPUInfo();
    EXPECT_NE(config->getObject("gl.vendor"), nullptr);
    EXPECT_EQ(config->getCString("gl.vendor"), glString(GL_VENDOR));
    // 3 engine values + 11 gathered ones.
    unsigned int keys = 0;
    for (const char* key :
         {"engine.version", "engine.compiled_with_profiler", "engine.compiled_with_gl_state_cache",
          "gl.vendor", "gl.renderer", "gl.version", "gl.max_texture_size", "gl.max_texture_units",
          "gl.max_samples_allowed", "gl.supports_PVRTC", "gl.supports_NPOT", "gl.supports_BGRA8888",
          "gl.supports_discard_framebuffer", "gl.supports_vertex_array_object"}) {
        // The comparison counts as 0 or 1, so the sum is the number of names found.
        keys += config->getObject(key) != nullptr;
    }
    EXPECT_EQ(keys, 14u);
    // All 14 names were found and the store holds 14 values, so gathering twice added neither
    // duplicates nor unexpected keys.
    EXPECT_EQ(config->getValueCount(), 14u);
}

TEST_F(ConfigurationTest, TypedGettersReadOnlyTheTypesTheyKnow) {
    config->setObject("t.string_false", CCString::create("false"));
    config->setObject("t.string_zero", CCString::create("0"));
    config->setObject("t.string_empty", CCString::create(""));
    config->setObject("t.string_no", CCString::create("no"));
    config->setObject("t.string_number", CCString::create("2.5"));
    config->setObject("t.bool", CCBool::create(true));
    config->setObject("t.int", CCInteger::create(7));
    config->setObject("t.double", CCDouble::create(0.25));
    config->setObject("t.float", CCFloat::create(1.5f));

    struct BoolCase {
        const char* key;
        bool defaultValue;
        bool expected;
    };
    // The integer appears with both defaults and each time gives the default back: 7 is not
    // converted to true. The text "no" does count as true, since only "false", "0" and the empty
    // text are false.
    const BoolCase bools[] = {
        {"t.string_false", true, false}, {"t.string_zero", true, false}, {"t.string_empty", true, false},
        {"t.string_no", false, true},    {"t.bool", false, true},        {"t.int", false, false},
        {"t.int", true, true},           {"t.absent", true, true},       {"t.float", true, true},
    };
    for (const BoolCase& c : bools) {
        EXPECT_EQ(config->getBool(c.key, c.defaultValue), c.expected)
            << c.key << " default " << c.defaultValue;
    }

    struct NumberCase {
        const char* key;
        double expected;
    };
    const NumberCase numbers[] = {
        {"engine.fps", 60}, // nothing stores it
        {"t.int", 7},       {"t.double", 0.25}, {"t.string_number", 2.5},
        {"t.bool", 60},  // a bool is not a number
        {"t.float", 60}, // nor is a float box
    };
    // The default 60 differs from every stored number, so getting 60 means the entry was absent or
    // of a type the getter doesn't read. Text is read as a number: "2.5" gives 2.5.
    for (const NumberCase& c : numbers) {
        EXPECT_EQ(config->getNumber(c.key, 60), c.expected) << c.key;
    }

    EXPECT_STREQ(config->getCString("t.string_no", "d"), "no");
    // An integer is not turned into text; the default comes back as for a missing key.
    EXPECT_STREQ(config->getCString("t.int", "d"), "d");
    EXPECT_STREQ(config->getCString("t.absent", "d"), "d");
    // Without a default the answer is null, so such callers have to check it.
    EXPECT_EQ(config->getCString("t.absent"), nullptr);
    // A null key is treated like an absent one.
    EXPECT_EQ(config->getCString(nullptr, "d"), std::string("d"));
}

TEST_F(ConfigurationTest, SharedInstanceIsFreshAfterPurge) {
    // The one test on the shared instance, so it purges what it gathered instead of leaving it for
    // later tests.
    CCConfiguration* shared = CCConfiguration::sharedConfiguration();
    shared->gatherGPUInfo();
    EXPECT_GT(shared->getMaxTextureSize(), 0);
    // The output isn't examined; the call only has to get through with gathered values in place.
    shared->dumpInfo();
    CCConfiguration::purgeConfiguration();
    CCConfiguration* fresh = CCConfiguration::sharedConfiguration();
    // The shared pointer is fetched again and not reused after the purge. The new instance has
    // lost the GL answers but has its engine values, which shows it was initialised without
    // gathering.
    EXPECT_EQ(fresh->getMaxTextureSize(), 0);
    EXPECT_FALSE(fresh->checkForGLExtension("vertex_array"));
    EXPECT_STREQ(fresh->getCString("engine.version"), "2.2.3");
}
