/*
 * Implements a tagged value with separate fields for its kinds. The factories start from a null
 * value and set the tag with its matching field, so the other fields keep their defaults. The
 * number getters convert between the three number kinds and give false or 0 for the rest.
 * Dictionaries are vectors searched from the front, which keeps insertion order, and description
 * walks them recursively.
 */
#include "CCLuaBridgeValue.h"

#include <cmath>
#include <cstdio>

namespace engine {

CCLuaBridgeValue CCLuaBridgeValue::boolean(bool v) {
    CCLuaBridgeValue r;
    r.m_type = Type::Bool;
    r.m_bool = v;
    return r;
}

CCLuaBridgeValue CCLuaBridgeValue::integer(int v) {
    CCLuaBridgeValue r;
    r.m_type = Type::Int;
    r.m_int = v;
    return r;
}

CCLuaBridgeValue CCLuaBridgeValue::number(float v) {
    CCLuaBridgeValue r;
    r.m_type = Type::Float;
    r.m_float = v;
    return r;
}

CCLuaBridgeValue CCLuaBridgeValue::string(std::string v) {
    CCLuaBridgeValue r;
    r.m_type = Type::String;
    r.m_text = std::move(v);
    return r;
}

CCLuaBridgeValue CCLuaBridgeValue::dictionary(Dictionary v) {
    CCLuaBridgeValue r;
    r.m_type = Type::Dictionary;
    r.m_dict = std::move(v);
    return r;
}

// Shares m_text with String, so the tag alone tells the two apart.
CCLuaBridgeValue CCLuaBridgeValue::object(std::string description) {
    CCLuaBridgeValue r;
    r.m_type = Type::Object;
    r.m_text = std::move(description);
    return r;
}

bool CCLuaBridgeValue::boolValue() const {
    switch (m_type) {
    case Type::Bool:
        return m_bool;
    case Type::Int:
        return m_int != 0;
    case Type::Float:
        return m_float != 0.0f;
    default:
        return false;
    }
}

int CCLuaBridgeValue::intValue() const {
    switch (m_type) {
    case Type::Bool:
        return m_bool ? 1 : 0;
    case Type::Int:
        return m_int;
    // The negated test also catches NaN, which fails the comparison. -2147483648.0f gives 0 too,
    // as its magnitude equals the limit; 3.9 gives 3 and -3.9 gives -3.
    case Type::Float:
        // Out-of-range floats have no int value; keep the conversion defined.
        if (!(std::fabs(m_float) < 2147483648.0f))
            return 0;
        return static_cast<int>(m_float);
    default:
        return 0;
    }
}

float CCLuaBridgeValue::floatValue() const {
    switch (m_type) {
    case Type::Bool:
        return m_bool ? 1.0f : 0.0f;
    case Type::Int:
        // A float holds 24 significant bits, so larger ints may round: 16777217 becomes 16777216.
        return static_cast<float>(m_int);
    case Type::Float:
        return m_float;
    default:
        return 0.0f;
    }
}

// The pointer leads into m_dict and can dangle once set adds an entry. If dictionary was given
// repeated keys, the first one is found.
const CCLuaBridgeValue* CCLuaBridgeValue::find(const std::string& key) const {
    for (const auto& entry : m_dict) {
        if (entry.first == key)
            return &entry.second;
    }
    return nullptr;
}

void CCLuaBridgeValue::set(const std::string& key, CCLuaBridgeValue value) {
    // A value of another kind is discarded: integer 5 becomes a dictionary holding just the new
    // entry.
    if (m_type != Type::Dictionary) {
        *this = CCLuaBridgeValue::dictionary({});
    }
    for (auto& entry : m_dict) {
        if (entry.first == key) {
            // Replacing in place keeps the key's position in the order.
            entry.second = std::move(value);
            return;
        }
    }
    m_dict.emplace_back(key, std::move(value));
}

std::string CCLuaBridgeValue::description() const {
    char buf[64];
    switch (m_type) {
    case Type::Null:
        return "<null>";
    case Type::Bool:
        return m_bool ? "1" : "0";
    case Type::Int:
        std::snprintf(buf, sizeof buf, "%d", m_int);
        return buf;
    case Type::Float:
        // %g keeps six significant digits: 0.5 gives "0.5" and 1234567 gives "1.23457e+06".
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(m_float));
        return buf;
    case Type::String:
    case Type::Object:
        return m_text;
    case Type::Dictionary: {
        // Entries a = 1 and b = true give "{ a = 1; b = 1; }", and an empty dictionary gives "{
        // }". Texts are not quoted or escaped.
        std::string s = "{";
        for (const auto& entry : m_dict) {
            s += " " + entry.first + " = " + entry.second.description() + ";";
        }
        return s + " }";
    }
    }
    return "";
}

} // namespace engine
