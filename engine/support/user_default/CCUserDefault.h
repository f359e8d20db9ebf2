#ifndef ENGINE_SUPPORT_USER_DEFAULT_CCUSERDEFAULT_H
#define ENGINE_SUPPORT_USER_DEFAULT_CCUSERDEFAULT_H

#include <map>
#include <string>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
} // namespace tinyxml2

namespace engine {

// Small persistent key-value store for settings and progress. Values live in "UserDefaults.plist" in
// the writable folder (mode 0600, written atomically by flush, on purge and at exit); keys still in the
// legacy "UserDefault.xml" of the writable folder move into the store the first time they are read
// or written. Values are never logged. Thread-safe.
class CCUserDefault {
public:
    ~CCUserDefault();

    bool getBoolForKey(const char* pKey, bool defaultValue = false);
    int getIntegerForKey(const char* pKey, int defaultValue = 0);
    float getFloatForKey(const char* pKey, float defaultValue = 0.0f);
    double getDoubleForKey(const char* pKey, double defaultValue = 0.0);
    std::string getStringForKey(const char* pKey, const std::string& defaultValue = "");

    void setBoolForKey(const char* pKey, bool value);
    void setIntegerForKey(const char* pKey, int value);
    void setFloatForKey(const char* pKey, float value);
    void setDoubleForKey(const char* pKey, double value);
    void setStringForKey(const char* pKey, const std::string& value);

    // Writes the store to disk.
    void flush();

    static CCUserDefault* sharedUserDefault();
    // Saves pending changes and unloads the store; its next use (through sharedUserDefault or an
    // instance kept from before) reads the folders anew. The instance itself is never deleted.
    static void purgeSharedUserDefault();
    // The legacy file's path (empty before the first sharedUserDefault).
    static const std::string& getXMLFilePath();
    static bool legacyXMLFileExists();
    // The store file's path (empty before the first sharedUserDefault).
    static const std::string& getStoreFilePath();

    struct Value {
        enum Type { kBool, kInteger, kFloat, kDouble, kString } type = kString;
        double number = 0;
        std::string text;
    };

private:
    CCUserDefault();

    tinyxml2::XMLElement* findLegacyNode(const char* pKey, tinyxml2::XMLDocument** doc);
    void removeLegacyNode(tinyxml2::XMLDocument* doc, tinyxml2::XMLElement* node);
    // The legacy text of the key, when the legacy file holds one with text; the empty entry is removed.
    bool takeLegacyText(const char* pKey, std::string* text, tinyxml2::XMLDocument** doc,
                        tinyxml2::XMLElement** node);
    // Reads the store from the current writable folder unless it is loaded.
    void ensureLoaded();
    // What every typed setter does: the value replaces the key in the store and in the legacy file.
    void store(const char* pKey, const Value& value);
    const Value* lookup(const char* pKey);
    void load();
    bool save();

    std::map<std::string, Value> m_values;
    bool m_dirty;
};

} // namespace engine

#endif
