#ifndef SCRIPTING_CC_LUA_BRIDGE_VALUE_H
#define SCRIPTING_CC_LUA_BRIDGE_VALUE_H

#include <string>
#include <utility>
#include <vector>

namespace engine {

// A value crossing the platform class bridge: what scripts pass in the argument table and what a
// native static method returns. Numbers keep the kind they were made with (boolean, integer,
// single-precision float), as the platform's number objects do; Object stands for any other native
// object and carries only its description text.
class CCLuaBridgeValue {
public:
    enum class Type { Null, Bool, Int, Float, String, Dictionary, Object };
    // Entries in insertion order, which is the enumeration order scripts see.
    using Dictionary = std::vector<std::pair<std::string, CCLuaBridgeValue>>;

    CCLuaBridgeValue() = default;

    static CCLuaBridgeValue boolean(bool v);
    static CCLuaBridgeValue integer(int v);
    static CCLuaBridgeValue number(float v);
    static CCLuaBridgeValue string(std::string v);
    static CCLuaBridgeValue dictionary(Dictionary v);
    static CCLuaBridgeValue object(std::string description);

    Type type() const { return m_type; }
    bool isNull() const { return m_type == Type::Null; }
    bool boolValue() const;                                   // numbers: non-zero
    int intValue() const;                                     // numbers: truncated; others 0
    float floatValue() const;                                 // numbers; others 0
    const std::string& stringValue() const { return m_text; } // String and Object
    const Dictionary& dictionaryValue() const { return m_dict; }

    // The entry of a dictionary under key, or null.
    const CCLuaBridgeValue* find(const std::string& key) const;
    // Adds an entry to a dictionary (replacing an entry of the same key).
    void set(const std::string& key, CCLuaBridgeValue value);

    // Text form: numbers and texts as themselves, dictionaries as { key = value; ... }.
    std::string description() const;

private:
    Type m_type = Type::Null;
    bool m_bool = false;
    int m_int = 0;
    float m_float = 0.0f;
    std::string m_text;
    Dictionary m_dict;
};

} // namespace engine

#endif
