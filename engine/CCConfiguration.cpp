/*
 * Gathers facts about the engine and the GL driver into a dictionary with string keys, reached
 * through one shared instance made on first use. Creation stores the engine entries; gatherGPUInfo
 * adds the driver entries and needs a current GL context, so extension checks answer false until
 * it has run. The typed getters look a key up through getObject, test the stored object's class
 * and fall back to the caller's default when the key is absent or the type does not fit.
 */
#include "CCConfiguration.h"

#include <cstring>

#include "cocoa/CCBool.h"
#include "cocoa/CCDataVisitor.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCDouble.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCString.h"
#include "platform/CCGL.h"

namespace engine {

namespace {

// Holds the owning reference; null before the first request and again after a purge.
CCConfiguration* s_sharedConfiguration = nullptr;

constexpr GLenum kMaxSamples = 0x8D57; // GL_MAX_SAMPLES_APPLE, the same value as ES 3's GL_MAX_SAMPLES

// glGetString returns null when it fails, and building a std::string from null is undefined, so a
// failure becomes empty text.
std::string glText(GLenum name) {
    const GLubyte* text = glGetString(name);
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

// A pure ES 2 context without the multisample extension rejects the samples query.
bool canQueryMaxSamples(const std::string& version, const std::string& extensions) {
    const char* es = std::strstr(version.c_str(), "OpenGL ES ");
    // The prefix "OpenGL ES " is 10 characters long, so es[10] is the major version digit: '3' in
    // "OpenGL ES 3.2". If the text ends right after the prefix, this reads the terminating zero
    // and the test fails.
    bool es3 = es && es[10] >= '3' && es[10] <= '9';
    return es3 || extensions.find("GL_APPLE_framebuffer_multisample") != std::string::npos ||
           extensions.find("GL_EXT_multisampled_render_to_texture") != std::string::npos ||
           extensions.find("GL_ANGLE_framebuffer_multisample") != std::string::npos;
}

// A rejected query yields 0. The loop also discards errors that earlier code left pending, since
// GL does not tell whose they are.
int glInteger(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    // A rejected query leaves the value and an error behind; neither may leak into later GL checks.
    while (glGetError() != GL_NO_ERROR) {
    }
    return value;
}

} // namespace

// The dictionary stays null until init() runs, which is why the lookups below test it.
CCConfiguration::CCConfiguration()
    : m_nMaxTextureSize(0), m_bSupportsPVRTC(false), m_bSupportsNPOT(false), m_bSupportsBGRA8888(false),
      m_bSupportsDiscardFramebuffer(false), m_bSupportsShareableVAO(false), m_nMaxSamplesAllowed(0),
      m_nMaxTextureUnits(0), m_bGathered(false), m_pValueDict(nullptr) {}

CCConfiguration::~CCConfiguration() {
    CC_SAFE_RELEASE(m_pValueDict);
}

CCConfiguration* CCConfiguration::sharedConfiguration() {
    if (!s_sharedConfiguration) {
        s_sharedConfiguration = new CCConfiguration();
        s_sharedConfiguration->init();
    }
    return s_sharedConfiguration;
}

// The next sharedConfiguration() call builds a new instance holding just the engine entries, so
// gatherGPUInfo must run again. A pointer kept from before the purge must not be used unless it
// was retained.
void CCConfiguration::purgeConfiguration() {
    CC_SAFE_RELEASE_NULL(s_sharedConfiguration);
}

// Calling this again starts a new dictionary, dropping the driver entries and those added through
// setObject, while the member fields keep their values.
bool CCConfiguration::init() {
    CC_SAFE_RELEASE(m_pValueDict);
    m_pValueDict = new CCDictionary();
    m_pValueDict->setObject(CCString::create(engineVersionString()), "engine.version");
    m_pValueDict->setObject(CCBool::create(false), "engine.compiled_with_profiler");
    m_pValueDict->setObject(CCBool::create(true), "engine.compiled_with_gl_state_cache");
    return true;
}

// Needs the dictionary made by init(). Running it again overwrites the same keys with fresh
// values.
void CCConfiguration::gatherGPUInfo() {
    m_pValueDict->setObject(CCString::create(glText(GL_VENDOR)), "gl.vendor");
    m_pValueDict->setObject(CCString::create(glText(GL_RENDERER)), "gl.renderer");
    std::string version = glText(GL_VERSION);
    m_pValueDict->setObject(CCString::create(version), "gl.version");

    m_sGLExtensions = glText(GL_EXTENSIONS);
    // Set after the extension text is stored and before the checks below, because
    // checkForGLExtension answers false while it is unset.
    m_bGathered = true;

    m_nMaxTextureSize = glInteger(GL_MAX_TEXTURE_SIZE);
    m_pValueDict->setObject(CCInteger::create(m_nMaxTextureSize), "gl.max_texture_size");

    m_nMaxTextureUnits = glInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS);
    m_pValueDict->setObject(CCInteger::create(m_nMaxTextureUnits), "gl.max_texture_units");

    // Where the query is not supported the limit is 0, and no GL error is raised for it.
    m_nMaxSamplesAllowed = canQueryMaxSamples(version, m_sGLExtensions) ? glInteger(kMaxSamples) : 0;
    m_pValueDict->setObject(CCInteger::create(m_nMaxSamplesAllowed), "gl.max_samples_allowed");

    m_bSupportsPVRTC = checkForGLExtension("GL_IMG_texture_compression_pvrtc");
    m_pValueDict->setObject(CCBool::create(m_bSupportsPVRTC), "gl.supports_PVRTC");

    // Taken as given, without asking the driver.
    m_bSupportsNPOT = true;
    m_pValueDict->setObject(CCBool::create(m_bSupportsNPOT), "gl.supports_NPOT");

    m_bSupportsBGRA8888 = checkForGLExtension("GL_IMG_texture_format_BGRA888");
    m_pValueDict->setObject(CCBool::create(m_bSupportsBGRA8888), "gl.supports_BGRA8888");

    m_bSupportsDiscardFramebuffer = checkForGLExtension("GL_EXT_discard_framebuffer");
    m_pValueDict->setObject(CCBool::create(m_bSupportsDiscardFramebuffer), "gl.supports_discard_framebuffer");

    // The name has no vendor prefix, so the substring search accepts GL_OES_vertex_array_object as
    // well as other vendors' variants.
    m_bSupportsShareableVAO = checkForGLExtension("vertex_array_object");
    m_pValueDict->setObject(CCBool::create(m_bSupportsShareableVAO), "gl.supports_vertex_array_object");
}

void CCConfiguration::dumpInfo() const {
    CCPrettyPrinter visitor(0);
    m_pValueDict->acceptVisitor(visitor);
    // The text is only built; diagnostics read it with a debugger.
    (void)visitor.getResult();
}

// A plain substring search over the whole list, so a name also matches inside a longer one. Pass a
// full name where the difference matters.
bool CCConfiguration::checkForGLExtension(const std::string& searchName) const {
    return m_bGathered && m_sGLExtensions.find(searchName) != std::string::npos;
}

// Adds no reference for the caller, so retain the result if it must outlive its entry.
CCObject* CCConfiguration::getObject(const char* key) const {
    if (!key || !m_pValueDict) {
        return nullptr;
    }
    return m_pValueDict->objectForKey(std::string(key));
}

// A null value removes the key, so a later typed lookup gives the caller's default again.
void CCConfiguration::setObject(const char* key, CCObject* value) {
    if (!key || !m_pValueDict) {
        return;
    }
    if (value) {
        m_pValueDict->setObject(value, std::string(key));
    } else {
        m_pValueDict->removeObjectForKey(std::string(key));
    }
}

unsigned int CCConfiguration::getValueCount() const {
    return m_pValueDict ? m_pValueDict->count() : 0;
}

const char* CCConfiguration::getCString(const char* key, const char* defaultValue) const {
    // A missing key gives a null pointer, and dynamic_cast of null is null, so one test covers
    // both absence and a wrong type. Numbers are not turned into text: "gl.max_texture_size" holds
    // a CCInteger and yields the default here.
    if (auto* str = dynamic_cast<CCString*>(getObject(key))) {
        return str->getCString();
    }
    return defaultValue;
}

// Accepts a CCBool or a text; a stored number is not read as a truth value and gives the default.
bool CCConfiguration::getBool(const char* key, bool defaultValue) const {
    CCObject* value = getObject(key);
    if (auto* boolean = dynamic_cast<CCBool*>(value)) {
        return boolean->getValue();
    }
    if (auto* str = dynamic_cast<CCString*>(value)) {
        return str->boolValue();
    }
    return defaultValue;
}

// Tries a double, an integer and then text. A CCBool is not converted, so asking for
// "gl.supports_NPOT" with default 5 returns 5.
double CCConfiguration::getNumber(const char* key, double defaultValue) const {
    CCObject* value = getObject(key);
    if (auto* d = dynamic_cast<CCDouble*>(value)) {
        return d->getValue();
    }
    if (auto* i = dynamic_cast<CCInteger*>(value)) {
        return static_cast<double>(i->getValue());
    }
    if (auto* str = dynamic_cast<CCString*>(value)) {
        return str->doubleValue();
    }
    return defaultValue;
}

} // namespace engine
