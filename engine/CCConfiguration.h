#ifndef ENGINE_CCCONFIGURATION_H
#define ENGINE_CCCONFIGURATION_H

#include <string>

#include "cocoa/CCObject.h"

namespace engine {

class CCDictionary;

// What the GL implementation can do (gathered once a context is current) and a few named engine values,
// all kept as boxed values in one dictionary. Main thread only.
class CCConfiguration : public CCObject {
public:
    static CCConfiguration* sharedConfiguration();
    static void purgeConfiguration();

    CCConfiguration();
    ~CCConfiguration() override;

    // Stores "engine.version", "engine.compiled_with_profiler" and "engine.compiled_with_gl_state_cache".
    bool init();
    // Reads the GL strings, limits and extension flags of the current context.
    void gatherGPUInfo();
    // Renders the values as text (for diagnostics); nothing is printed.
    void dumpInfo() const;

    int getMaxTextureSize() const { return m_nMaxTextureSize; }
    int getMaxTextureUnits() const { return m_nMaxTextureUnits; }
    int getMaxSamplesAllowed() const { return m_nMaxSamplesAllowed; }
    bool supportsNPOT() const { return m_bSupportsNPOT; }
    bool supportsPVRTC() const { return m_bSupportsPVRTC; }
    bool supportsBGRA8888() const { return m_bSupportsBGRA8888; }
    bool supportsDiscardFramebuffer() const { return m_bSupportsDiscardFramebuffer; }
    bool supportsShareableVAO() const { return m_bSupportsShareableVAO; }
    // The GL extensions text, or null before gathering.
    const char* getGLExtensions() const { return m_bGathered ? m_sGLExtensions.c_str() : nullptr; }

    // Whether the name occurs anywhere in the extensions text; false before gathering.
    bool checkForGLExtension(const std::string& searchName) const;

    // Typed reads of the named values; the default when absent or of a type the getter does not read.
    const char* getCString(const char* key, const char* defaultValue = nullptr) const;
    bool getBool(const char* key, bool defaultValue = false) const;
    double getNumber(const char* key, double defaultValue = 0.0) const;
    CCObject* getObject(const char* key) const;
    // Stores a value (retained) under a key; null removes the key.
    void setObject(const char* key, CCObject* value);
    // Number of named values.
    unsigned int getValueCount() const;

private:
    int m_nMaxTextureSize;
    bool m_bSupportsPVRTC;
    bool m_bSupportsNPOT;
    bool m_bSupportsBGRA8888;
    bool m_bSupportsDiscardFramebuffer;
    bool m_bSupportsShareableVAO;
    int m_nMaxSamplesAllowed;
    int m_nMaxTextureUnits;
    // A copy: GL's own text dies with the context.
    std::string m_sGLExtensions;
    bool m_bGathered;
    CCDictionary* m_pValueDict;
};

} // namespace engine

#endif
