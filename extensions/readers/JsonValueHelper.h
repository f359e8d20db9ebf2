#ifndef EXTENSIONS_READERS_JSONVALUEHELPER_H
#define EXTENSIONS_READERS_JSONVALUEHELPER_H

#include <cstddef>

#include <rapidjson/document.h>

namespace engine {
namespace extension {

// Typed reads of parsed editor files with the caller's default for anything missing or unusable.
// Every read tests the value's kind first: rapidjson's own getters assert on the wrong kind, and the
// files come from outside. The helper keeps no state, so its reads are static and safe on any thread
// (the armature loader reads through it); the shared instance only keeps the usual access pattern.
class JsonValueHelper {
public:
    static JsonValueHelper* sharedHelper();
    // Nothing to free: the helper is stateless and its null value lives as long as the program.
    static void purgeHelper();

    // The one read-only null value that every lookup that finds nothing returns.
    static const rapidjson::Value& nullValue();

    static const rapidjson::Value& getSubValue(const rapidjson::Value& value, const char* key);
    static const rapidjson::Value& getSubValue(const rapidjson::Value& value, int index);
    static const rapidjson::Value& getSubValue(const rapidjson::Value& value, const char* key, int index);
    static const rapidjson::Value& getArrayItem(const rapidjson::Value& value, const char* key, int index);

    static int getIntMember(const rapidjson::Value& value, const char* key, int def = 0);
    static float getFloatMember(const rapidjson::Value& value, const char* key, float def = 0.0f);
    static bool getBoolMember(const rapidjson::Value& value, const char* key, bool def = false);
    static const char* getStringMember(const rapidjson::Value& value, const char* key,
                                       const char* def = nullptr);
    static int getArraySize(const rapidjson::Value& value, const char* key, int def = 0);
    static float getFloatElement(const rapidjson::Value& value, const char* key, int index, float def = 0.0f);
    static const char* getStringElement(const rapidjson::Value& value, const char* key, int index,
                                        const char* def = nullptr);

    // Parses a file's text without recursion; false, leaving a null document, for text that does not
    // parse or a tree nested deeper than maxDepth (the readers walk trees recursively).
    static bool parseDocument(rapidjson::Document& document, const char* text, size_t length,
                              int maxDepth = kMaxDocumentDepth);
    static constexpr int kMaxDocumentDepth = 256;

    static bool hasValue(const rapidjson::Value& value);
    static bool hasMember(const rapidjson::Value& value, const char* key);
    static bool hasElement(const rapidjson::Value& value, int index);
};

} // namespace extension
} // namespace engine

#endif
