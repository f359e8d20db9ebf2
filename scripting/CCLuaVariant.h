#ifndef SCRIPTING_CC_LUA_VARIANT_H
#define SCRIPTING_CC_LUA_VARIANT_H

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class CCObject;
class CCLuaVariant;

typedef std::map<std::string, CCLuaVariant> CCLuaVariantDict;
typedef std::vector<CCLuaVariant> CCLuaVariantArray;

// A tagged value that native code builds for scripts (CCLuaStack::pushVariant): integer, float,
// boolean, text, dictionary (ordered by key), array, or engine object with the type name scripts
// see it under. Copies are deep; an object is retained by every variant that holds it.
class CCLuaVariant {
public:
    enum Type {
        kTypeInt = 0,
        kTypeFloat = 1,
        kTypeBool = 2,
        kTypeString = 3,
        kTypeDict = 4,
        kTypeArray = 5,
        kTypeObject = 6,
    };

    // An integer 0.
    CCLuaVariant();
    ~CCLuaVariant();
    CCLuaVariant(const CCLuaVariant& other);
    CCLuaVariant& operator=(const CCLuaVariant& other);
    CCLuaVariant(CCLuaVariant&& other) noexcept;
    CCLuaVariant& operator=(CCLuaVariant&& other) noexcept;

    static CCLuaVariant intValue(int value);
    static CCLuaVariant floatValue(float value);
    static CCLuaVariant booleanValue(bool value);
    static CCLuaVariant stringValue(const std::string& value);
    static CCLuaVariant dictValue(const CCLuaVariantDict& value);
    static CCLuaVariant arrayValue(const CCLuaVariantArray& value);
    // Retains the object; a null object makes an integer 0.
    static CCLuaVariant ccobjectValue(CCObject* object, const char* typeName);

    Type getType() const { return m_type; }
    int intValue() const { return m_int; }
    float floatValue() const { return m_float; }
    bool booleanValue() const { return m_bool; }
    const std::string& stringValue() const;
    const CCLuaVariantDict& dictValue() const;
    const CCLuaVariantArray& arrayValue() const;
    CCObject* ccobjectValue() const { return m_object; }
    const std::string& getObjectTypename() const;

    // Frees what the value owns (releases an object) and leaves an integer 0.
    void release();

private:
    void copyFrom(const CCLuaVariant& other);
    void moveFrom(CCLuaVariant& other) noexcept;

    Type m_type = kTypeInt;
    int m_int = 0;
    float m_float = 0.0f;
    bool m_bool = false;
    std::unique_ptr<std::string> m_text; // text, or the object's type name
    std::unique_ptr<CCLuaVariantDict> m_dict;
    std::unique_ptr<CCLuaVariantArray> m_array;
    CCObject* m_object = nullptr;
};

} // namespace engine

#endif
