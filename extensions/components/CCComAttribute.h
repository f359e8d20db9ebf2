#ifndef EXTENSIONS_COMPONENTS_CCCOMATTRIBUTE_H
#define EXTENSIONS_COMPONENTS_CCCOMATTRIBUTE_H

#include <rapidjson/document.h>

#include "support/component/CCComponent.h"

namespace engine {

class CCDictionary;

namespace extension {

// Named values of a game object: those set at run time, and those of an optional attribute file.
class CCComAttribute : public CCComponent {
public:
    CCComAttribute();
    ~CCComAttribute() override;

    static CCComAttribute* create();
    static CCObject* createInstance();

    bool init() override;
    bool serialize(void* r) override;

    void setInt(const char* key, int value);
    void setFloat(const char* key, float value);
    void setBool(const char* key, bool value);
    void setCString(const char* key, const char* value);

    // A value set here wins (the default when set with another type); then the attribute file's
    // member, read with the type's zero as its default; then the caller's default.
    int getInt(const char* key, int def = 0) const;
    float getFloat(const char* key, float def = 0.0f) const;
    bool getBool(const char* key, bool def = false) const;
    const char* getCString(const char* key, const char* def = nullptr) const;

    // Loads the attribute file; false when it cannot be read or parsed.
    bool parse(const std::string& fileName);

private:
    CCObject* stored(const char* key) const;
    const rapidjson::Value* fileMember(const char* key) const;

    CCDictionary* m_pDict = nullptr;
    rapidjson::Document m_doc;
};

} // namespace extension
} // namespace engine

#endif
