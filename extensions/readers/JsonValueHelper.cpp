/*
 * Reads typed values out of parsed JSON without tripping rapidjson's assertions. Lookups by key or
 * index return either the element found or one shared null value, so they can be chained without
 * checks between them. The typed getters pass that result to a conversion that falls back to the
 * caller's default. Parsing also limits the depth of the tree, since code that walks it
 * recursively would otherwise use stack in proportion to the input.
 */
#include "readers/JsonValueHelper.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>

#include "support/ccUtils.h"

namespace engine {
namespace extension {

namespace {

// Integers keep their low 32 bits; a number with a fraction truncates toward zero, saturated.
int toInt(const rapidjson::Value& v, int def) {
    if (v.IsInt()) {
        return v.GetInt();
    }
    if (v.IsInt64()) {
        // Going through unsigned types keeps the low 32 bits: 4294967297 becomes 1 and 3000000000
        // becomes -1294967296.
        return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(v.GetInt64())));
    }
    // Only integers above the signed 64-bit range get this far, as smaller ones already passed the
    // test before.
    if (v.IsUint64()) {
        return static_cast<int>(static_cast<uint32_t>(v.GetUint64()));
    }
    if (v.IsDouble()) {
        double d = v.GetDouble();
        if (std::isnan(d)) {
            return def;
        }
        return ccTruncateToInt(d);
    }
    return def;
}

// A double beyond the float range would be undefined to cast: it saturates instead.
float toFloat(const rapidjson::Value& v, float def) {
    // Integers count as numbers here and are converted by GetDouble(); strings and booleans give
    // the default.
    if (!v.IsNumber()) {
        return def;
    }
    double d = v.GetDouble();
    if (std::isnan(d)) {
        return def;
    }
    if (d > FLT_MAX) {
        return FLT_MAX;
    }
    if (d < -FLT_MAX) {
        return -FLT_MAX;
    }
    return static_cast<float>(d);
}

} // namespace

JsonValueHelper* JsonValueHelper::sharedHelper() {
    static JsonValueHelper helper;
    return &helper;
}

void JsonValueHelper::purgeHelper() {}

const rapidjson::Value& JsonValueHelper::nullValue() {
    // A function-local static, so references to it stay valid after the call and its first use may
    // come from any thread.
    static const rapidjson::Value null;
    return null;
}

const rapidjson::Value& JsonValueHelper::getSubValue(const rapidjson::Value& value, const char* key) {
    if (!key || !value.IsObject()) {
        // A value that is not an object answers like a missing key, which is what lets a lookup on
        // an earlier null result simply yield null again.
        return nullValue();
    }
    // Members in document order: the first of a repeated name wins.
    auto it = value.FindMember(key);
    return it == value.MemberEnd() ? nullValue() : it->value;
}

const rapidjson::Value& JsonValueHelper::getSubValue(const rapidjson::Value& value, int index) {
    return hasElement(value, index) ? value[static_cast<rapidjson::SizeType>(index)] : nullValue();
}

const rapidjson::Value& JsonValueHelper::getSubValue(const rapidjson::Value& value, const char* key,
                                                     int index) {
    // A missing key gives the null value, which is no array, so the index step returns null as
    // well.
    return getSubValue(getSubValue(value, key), index);
}

const rapidjson::Value& JsonValueHelper::getArrayItem(const rapidjson::Value& value, const char* key,
                                                      int index) {
    return getSubValue(value, key, index);
}

int JsonValueHelper::getIntMember(const rapidjson::Value& value, const char* key, int def) {
    return toInt(getSubValue(value, key), def);
}

float JsonValueHelper::getFloatMember(const rapidjson::Value& value, const char* key, float def) {
    return toFloat(getSubValue(value, key), def);
}

bool JsonValueHelper::getBoolMember(const rapidjson::Value& value, const char* key, bool def) {
    const rapidjson::Value& v = getSubValue(value, key);
    // Only the literal true is true; any other value present is false, not the default.
    return v.IsNull() ? def : v.IsTrue();
}

const char* JsonValueHelper::getStringMember(const rapidjson::Value& value, const char* key,
                                             const char* def) {
    const rapidjson::Value& v = getSubValue(value, key);
    // The pointer refers to text held by the JSON value, so it must not be used after the document
    // is gone or changed.
    return v.IsString() ? v.GetString() : def;
}

int JsonValueHelper::getArraySize(const rapidjson::Value& value, const char* key, int def) {
    const rapidjson::Value& v = getSubValue(value, key);
    if (!v.IsArray()) {
        return def;
    }
    // The element count is unsigned and is capped so that it cannot turn negative as an int.
    return v.Size() > static_cast<rapidjson::SizeType>(INT_MAX) ? INT_MAX : static_cast<int>(v.Size());
}

float JsonValueHelper::getFloatElement(const rapidjson::Value& value, const char* key, int index, float def) {
    return toFloat(getSubValue(value, key, index), def);
}

const char* JsonValueHelper::getStringElement(const rapidjson::Value& value, const char* key, int index,
                                              const char* def) {
    const rapidjson::Value& v = getSubValue(value, key, index);
    return v.IsString() ? v.GetString() : def;
}

namespace {

// Bounded by maxDepth, so the walk itself cannot run deep.
bool nestedWithin(const rapidjson::Value& value, int depthLeft) {
    // The value itself uses one level: a limit of 1 admits a number or an empty array, while [1]
    // needs 2.
    if (depthLeft <= 0) {
        return false;
    }
    if (value.IsObject()) {
        for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it) {
            if (!nestedWithin(it->value, depthLeft - 1)) {
                return false;
            }
        }
    } else if (value.IsArray()) {
        for (const rapidjson::Value& element : value.GetArray()) {
            if (!nestedWithin(element, depthLeft - 1)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

bool JsonValueHelper::parseDocument(rapidjson::Document& document, const char* text, size_t length,
                                    int maxDepth) {
    // The iterative flag keeps the parser's own stack on the heap, so deep nesting cannot exhaust
    // the call stack before the depth is checked. A null text is parsed as an empty one, which is
    // a parse error.
    document.Parse<rapidjson::kParseIterativeFlag>(text ? text : "", text ? length : 0);
    if (!document.HasParseError() && nestedWithin(document, maxDepth)) {
        return true;
    }
    // Drops a tree that parsed but is too deep, so a caller that carries on sees only a null
    // document.
    document.SetNull();
    return false;
}

bool JsonValueHelper::hasValue(const rapidjson::Value& value) {
    return !value.IsNull();
}

bool JsonValueHelper::hasMember(const rapidjson::Value& value, const char* key) {
    // Tests presence only: a key whose value is an explicit null counts as a member here, although
    // hasValue() on that value is false.
    return key && value.IsObject() && value.FindMember(key) != value.MemberEnd();
}

bool JsonValueHelper::hasElement(const rapidjson::Value& value, int index) {
    // The sign is tested before the cast, because -1 would become a huge unsigned index.
    return value.IsArray() && index >= 0 && static_cast<rapidjson::SizeType>(index) < value.Size();
}

} // namespace extension
} // namespace engine
