/*
 * Keeps the user's settings as typed values in a map, loaded from a property-list file and written
 * back as a whole by flush. An older XML file, if present, is emptied step by step: reading a key
 * takes its text from there, stores it as the type asked for and saves, and setting a key drops
 * its old entry. The getters, the setters and flush hold one recursive mutex and load the store on
 * first use. The shared object survives a purge, which saves unsaved changes and forgets the
 * values until the next use reloads them.
 */
#include "support/user_default/CCUserDefault.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <tinyxml2.h>
#include <unistd.h>

#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "support/CCAtomicFile.h"
#include "support/base64.h"
#include "support/ccUtils.h"

namespace engine {

namespace {

const char kLegacyFileName[] = "UserDefault.xml";
const char kStoreFileName[] = "UserDefaults.plist";

// Recursive because the calls nest: a getter that finds a legacy entry holds the lock while it
// calls a setter and flush, which take it again. As a local static it is built on first use.
std::recursive_mutex& storeMutex() {
    static std::recursive_mutex m;
    return m;
}

// Made once and never deleted (scripts may hold it); a purge only unloads it.
CCUserDefault* s_sharedUserDefault = nullptr;
// Belongs to the shared object: true while m_values mirrors the store. ensureLoaded sets it and a
// purge clears it.
bool s_loaded = false;
// Both paths are empty until the first load, which the functions using them have to allow for.
std::string s_legacyPath;
std::string s_storePath;
bool s_exitHookInstalled = false;

// After a purge there is nothing to write, and the test on s_loaded keeps flush from loading the
// store again during exit. The mutex was constructed before this hook was registered, so it is
// destroyed after the hook has run.
void flushAtExit() {
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    if (s_sharedUserDefault && s_loaded)
        s_sharedUserDefault->flush();
}

// Tries 15, 16 and 17 significant digits and takes the first text that reads back as the same
// number; 17 are enough for a double. 0.1 gives "0.1", while 0.1 + 0.2 needs all 17 and gives
// "0.30000000000000004". NaN equals nothing, itself included, so it has its own way out.
std::string shortestDouble(double v) {
    char buf[40];
    for (int precision = 15; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof(buf), "%.*g", precision, v);
        if (std::strtod(buf, nullptr) == v || std::isnan(v))
            break;
    }
    return buf;
}

// The same search for a float, where 9 digits suffice. Printed as a double, 0.1f would show as
// 0.10000000149011612; here it gives "0.1".
std::string shortestFloat(float v) {
    char buf[40];
    for (int precision = 6; precision <= 9; ++precision) {
        std::snprintf(buf, sizeof(buf), "%.*g", precision, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v || std::isnan(v))
            break;
    }
    return buf;
}

// Decimal text as an int: leading white space, a sign and digits; 0 when there are none.
int textToInt(const std::string& text) {
    errno = 0;
    // strtoll itself stops at the limits of long long, so even very long digit strings end up
    // clamped below: "99999999999" gives INT_MAX.
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

double textToDouble(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}

// A text counts as true when it starts with Y, y, T, t or a non-zero digit (after white space, a sign
// and zeros).
bool textToBool(const std::string& text) {
    const char* p = text.c_str();
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')
        ++p;
    if (*p == 'Y' || *p == 'y' || *p == 'T' || *p == 't')
        return true;
    if (*p == '+' || *p == '-')
        ++p;
    while (*p == '0')
        ++p;
    // Looks at one character only, so "-007" is true and "000" is false. "0.5" is false too,
    // because the scan stops at the point.
    return *p >= '1' && *p <= '9';
}

// Strings follow the text rules of textToBool; for the other types number holds the value and
// anything but zero is true.
bool valueToBool(const CCUserDefault::Value& v) {
    return v.type == CCUserDefault::Value::kString ? textToBool(v.text) : v.number != 0;
}

int valueToInt(const CCUserDefault::Value& v) {
    return v.type == CCUserDefault::Value::kString ? textToInt(v.text) : ccTruncateToInt(v.number);
}

double valueToDouble(const CCUserDefault::Value& v) {
    return v.type == CCUserDefault::Value::kString ? textToDouble(v.text) : v.number;
}

std::string valueToString(const CCUserDefault::Value& v) {
    switch (v.type) {
    case CCUserDefault::Value::kString:
        return v.text;
    case CCUserDefault::Value::kBool:
        // A boolean reads as "1" or "0", not as a word; textToBool accepts both forms.
        return v.number != 0 ? "1" : "0";
    case CCUserDefault::Value::kInteger:
        return std::to_string(ccTruncateToInt(v.number));
    case CCUserDefault::Value::kFloat:
        return shortestFloat(static_cast<float>(v.number));
    case CCUserDefault::Value::kDouble:
        return shortestDouble(v.number);
    }
    // Reached only if type holds none of the listed kinds.
    return std::string();
}

bool isXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A control character other than tab and line feed: the parser drops it from text of white space only
// (form feed, vertical tab) or turns it into another (CR); a character reference reads back exactly.
bool needsReference(unsigned char c) {
    return c < 0x20 && c != '\t' && c != '\n';
}

// Writes text that the parser would not give back as it stands (text of white space only is
// dropped, a CR becomes a line feed, other control characters are taken as white space) with
// character references, which the parser reads back exactly. Other text, and so every file written
// before, looks as it always did.
class StorePrinter : public tinyxml2::XMLPrinter {
public:
    // One pass over the text decides: CDATA, empty text and ordinary text go to the base class,
    // and only text that is all white space or holds a control character is written by hand. Two
    // spaces become "&#32;&#32;", and a CR between letters becomes "&#13;" while the letters stay
    // as they are.
    bool Visit(const tinyxml2::XMLText& text) override {
        const char* value = text.Value();
        bool onlySpace = true;
        bool hasControl = false;
        for (const char* p = value; *p; ++p) {
            onlySpace = onlySpace && isXmlSpace(*p);
            hasControl = hasControl || needsReference(static_cast<unsigned char>(*p));
        }
        if (text.CData() || !*value || (!onlySpace && !hasControl))
            return XMLPrinter::Visit(text);
        // Also closes the start tag still pending in the printer; without it the raw output below
        // would land inside that tag.
        PushText(""); // the element's state as for any text
        std::string out;
        for (const char* p = value; *p; ++p) {
            switch (*p) {
            // Write does no escaping, so the markup characters have to be replaced here. PushText
            // could not be used for the finished string, as it would escape the ampersands of the
            // references again.
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case ' ':
                // Spaces, tabs and line feeds need references only when nothing else is in the
                // text; beside other characters the parser keeps them.
                out += onlySpace ? "&#32;" : " ";
                break;
            case '\t':
                out += onlySpace ? "&#9;" : "\t";
                break;
            case '\n':
                out += onlySpace ? "&#10;" : "\n";
                break;
            default:
                if (needsReference(static_cast<unsigned char>(*p)))
                    out += "&#" + std::to_string(static_cast<unsigned char>(*p)) + ";";
                else
                    out += *p;
                break;
            }
        }
        Write(out.c_str(), out.size());
        return true;
    }
};

// Shared by the store and the legacy file, so both get the same treatment of white space and
// control characters. CStrSize counts the terminating zero, which must not end up in the file,
// hence size - 1.
bool printAndWrite(tinyxml2::XMLDocument& doc, const std::string& path) {
    StorePrinter printer;
    doc.Print(&printer);
    const int size = printer.CStrSize();
    return ccWriteFileAtomically(path, printer.CStr(), size > 0 ? static_cast<size_t>(size - 1) : 0, 0600);
}

} // namespace

CCUserDefault::CCUserDefault() : m_dirty(false) {}

CCUserDefault::~CCUserDefault() = default;

// Also the way back after a purge: the object is kept and ensureLoaded reads the store anew. The
// exit hook is registered once; if atexit fails, the next call tries again.
CCUserDefault* CCUserDefault::sharedUserDefault() {
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    if (!s_sharedUserDefault) {
        s_sharedUserDefault = new CCUserDefault();
    }
    s_sharedUserDefault->ensureLoaded();
    if (!s_exitHookInstalled) {
        s_exitHookInstalled = std::atexit(flushAtExit) == 0;
    }
    return s_sharedUserDefault;
}

// Pointers from sharedUserDefault stay valid afterwards, since only the values go. A later getter
// or setter on such a pointer loads the store again by itself.
void CCUserDefault::purgeSharedUserDefault() {
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    if (!s_sharedUserDefault || !s_loaded)
        return;
    if (s_sharedUserDefault->m_dirty)
        s_sharedUserDefault->flush();
    s_sharedUserDefault->m_values.clear();
    s_sharedUserDefault->m_dirty = false;
    s_loaded = false;
}

// Must be called with the mutex held, as it changes shared state. The paths are worked out again
// at each load, so a changed writable folder takes effect after a purge.
void CCUserDefault::ensureLoaded() {
    if (s_loaded)
        return;
    const std::string folder = CCFileUtils::sharedFileUtils()->getWritablePath();
    s_legacyPath = folder + kLegacyFileName;
    s_storePath = folder + kStoreFileName;
    s_loaded = true;
    load();
}

const std::string& CCUserDefault::getXMLFilePath() {
    return s_legacyPath;
}

const std::string& CCUserDefault::getStoreFilePath() {
    return s_storePath;
}

bool CCUserDefault::legacyXMLFileExists() {
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    // No path yet means that nothing has been loaded, and so no legacy file is known.
    if (s_legacyPath.empty())
        return false;
    FILE* fp = std::fopen(s_legacyPath.c_str(), "r");
    if (!fp)
        return false;
    std::fclose(fp);
    return true;
}

// Parses the legacy file afresh on each call and returns the first element named pKey. On success
// the document passes to the caller through doc and owns the returned node; the caller must give
// both to removeLegacyNode, which frees them. On a null result doc is null too and there is
// nothing to release.
tinyxml2::XMLElement* CCUserDefault::findLegacyNode(const char* pKey, tinyxml2::XMLDocument** doc) {
    *doc = nullptr;
    if (!pKey || !legacyXMLFileExists())
        return nullptr;

    unsigned long size = 0;
    unsigned char* bytes = CCFileUtils::sharedFileUtils()->getFileData(s_legacyPath.c_str(), "rb", &size);
    if (!bytes) {
        CCLog("can not read xml file");
        return nullptr;
    }
    // White space is preserved so that values keep their leading and trailing blanks, and so that
    // a rewrite of the file does not alter the entries that stay.
    tinyxml2::XMLDocument* xmlDoc = new tinyxml2::XMLDocument(true, tinyxml2::PRESERVE_WHITESPACE);
    xmlDoc->Parse(reinterpret_cast<const char*>(bytes), size);
    delete[] bytes;

    tinyxml2::XMLElement* root = xmlDoc->RootElement();
    if (!root) {
        CCLog("read root node error");
        delete xmlDoc;
        return nullptr;
    }
    tinyxml2::XMLElement* cur = root->FirstChildElement();
    if (!cur) {
        // Every key has moved out: the legacy file is done with.
        ::unlink(s_legacyPath.c_str());
        delete xmlDoc;
        return nullptr;
    }
    for (; cur; cur = cur->NextSiblingElement()) {
        if (std::strcmp(cur->Name(), pKey) == 0) {
            *doc = xmlDoc;
            return cur;
        }
    }
    delete xmlDoc;
    return nullptr;
}

// The entry read is the first of its name; any later ones of the name leave with it, or they would come
// back over the value the key has in the store since.
void CCUserDefault::removeLegacyNode(tinyxml2::XMLDocument* doc, tinyxml2::XMLElement* node) {
    // Takes ownership of doc and deletes it even when the rewrite fails, so neither doc nor node
    // may be used afterwards. Two nulls are allowed: store passes them when the key has no legacy
    // entry.
    if (doc && node) {
        if (tinyxml2::XMLNode* parent = node->Parent()) {
            // A copy is needed, because the first DeleteChild destroys the node that owns the
            // name.
            const std::string name = node->Name();
            for (tinyxml2::XMLElement* cur = node; cur;) {
                // The successor has to be fetched before cur is deleted, as the link to it goes
                // with cur.
                tinyxml2::XMLElement* next = cur->NextSiblingElement(name.c_str());
                parent->DeleteChild(cur);
                cur = next;
            }
        }
        if (!printAndWrite(*doc, s_legacyPath))
            CCLog("could not rewrite the legacy user defaults file");
    }
    delete doc;
}

// When true, the caller holds doc and node and must end with removeLegacyNode. When false, both
// are null and the caller goes on to the store.
bool CCUserDefault::takeLegacyText(const char* pKey, std::string* text, tinyxml2::XMLDocument** doc,
                                   tinyxml2::XMLElement** node) {
    *node = findLegacyNode(pKey, doc);
    if (!*node)
        return false;
    if (const tinyxml2::XMLNode* first = (*node)->FirstChild()) {
        const char* value = first->Value();
        *text = value ? value : "";
        return true;
    }
    removeLegacyNode(*doc, *node); // an entry without a value only leaves the file
    *doc = nullptr;
    *node = nullptr;
    return false;
}

// The single way in for the setters. The legacy entry has to go, since the getters look there
// first and would otherwise return the old text instead of the new value. The change stays in
// memory, marked dirty, until flush; a null key is ignored.
void CCUserDefault::store(const char* pKey, const Value& value) {
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    ensureLoaded();
    if (!pKey)
        return;
    tinyxml2::XMLDocument* doc = nullptr;
    tinyxml2::XMLElement* node = findLegacyNode(pKey, &doc);
    removeLegacyNode(doc, node);
    m_values[pKey] = value;
    m_dirty = true;
}

// Needs the mutex and a non-null key. The pointer leads into the map, so it is good only until the
// entry is erased or the map is cleared.
const CCUserDefault::Value* CCUserDefault::lookup(const char* pKey) {
    const auto it = m_values.find(pKey);
    return it == m_values.end() ? nullptr : &it->second;
}

// Sets the pattern of the getters: a legacy entry wins over the store, is converted, stored and
// saved, and its text is then gone from the old file. A null key or one found nowhere gives
// defaultValue, which is not stored.
bool CCUserDefault::getBoolForKey(const char* pKey, bool defaultValue) {
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    ensureLoaded();
    if (!pKey)
        return defaultValue;
    std::string text;
    tinyxml2::XMLDocument* doc = nullptr;
    tinyxml2::XMLElement* node = nullptr;
    if (takeLegacyText(pKey, &text, &doc, &node)) {
        // Legacy booleans are matched exactly: "true" counts and "1" does not, unlike strings in
        // the store, which go through textToBool.
        const bool ret = text == "true";
        setBoolForKey(pKey, ret);
        flush();
        // The setter has already taken the entry out through a document of its own. This call
        // works on the document still held from takeLegacyText, and it is what frees it.
        removeLegacyNode(doc, node);
        return ret;
    }
    const Value* v = lookup(pKey);
    return v ? valueToBool(*v) : defaultValue;
}

// The first getter to meet a legacy key fixes its type: the text "3.7" read here is stored as the
// integer 3, and getDoubleForKey returns 3 from then on.
int CCUserDefault::getIntegerForKey(const char* pKey, int defaultValue) {
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    ensureLoaded();
    if (!pKey)
        return defaultValue;
    std::string text;
    tinyxml2::XMLDocument* doc = nullptr;
    tinyxml2::XMLElement* node = nullptr;
    if (takeLegacyText(pKey, &text, &doc, &node)) {
        const int ret = textToInt(text);
        setIntegerForKey(pKey, ret);
        flush();
        removeLegacyNode(doc, node);
        return ret;
    }
    const Value* v = lookup(pKey);
    return v ? valueToInt(*v) : defaultValue;
}

float CCUserDefault::getFloatForKey(const char* pKey, float defaultValue) {
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    ensureLoaded();
    if (!pKey)
        return defaultValue;
    std::string text;
    tinyxml2::XMLDocument* doc = nullptr;
    tinyxml2::XMLElement* node = nullptr;
    if (takeLegacyText(pKey, &text, &doc, &node)) {
        // Parsed as a double and then narrowed, so the value moved to the store is the float that
        // is returned, not the full text.
        const float ret = static_cast<float>(textToDouble(text));
        setFloatForKey(pKey, ret);
        flush();
        removeLegacyNode(doc, node);
        return ret;
    }
    const Value* v = lookup(pKey);
    // A value stored as a double or integer is rounded to the nearest float here; the stored value
    // keeps its precision.
    return v ? static_cast<float>(valueToDouble(*v)) : defaultValue;
}

double CCUserDefault::getDoubleForKey(const char* pKey, double defaultValue) {
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    ensureLoaded();
    if (!pKey)
        return defaultValue;
    std::string text;
    tinyxml2::XMLDocument* doc = nullptr;
    tinyxml2::XMLElement* node = nullptr;
    if (takeLegacyText(pKey, &text, &doc, &node)) {
        // Text without a leading number gives 0, not defaultValue, because the entry does exist.
        const double ret = textToDouble(text);
        setDoubleForKey(pKey, ret);
        flush();
        removeLegacyNode(doc, node);
        return ret;
    }
    const Value* v = lookup(pKey);
    return v ? valueToDouble(*v) : defaultValue;
}

std::string CCUserDefault::getStringForKey(const char* pKey, const std::string& defaultValue) {
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    ensureLoaded();
    if (!pKey)
        return defaultValue;
    std::string text;
    tinyxml2::XMLDocument* doc = nullptr;
    tinyxml2::XMLElement* node = nullptr;
    if (takeLegacyText(pKey, &text, &doc, &node)) {
        // The text moves over unchanged as a string, so the other getters can still interpret it
        // later by the text rules.
        setStringForKey(pKey, text);
        flush();
        removeLegacyNode(doc, node);
        return text;
    }
    const Value* v = lookup(pKey);
    // Values of other types are turned into text: the integer 42 reads as "42", true as "1".
    return v ? valueToString(*v) : defaultValue;
}

void CCUserDefault::setBoolForKey(const char* pKey, bool value) {
    store(pKey, Value{Value::kBool, value ? 1.0 : 0.0, std::string()});
}

void CCUserDefault::setIntegerForKey(const char* pKey, int value) {
    // A double holds any 32-bit int exactly, so nothing is lost by the shared number field.
    store(pKey, Value{Value::kInteger, static_cast<double>(value), std::string()});
}

void CCUserDefault::setFloatForKey(const char* pKey, float value) {
    store(pKey, Value{Value::kFloat, value, std::string()});
}

void CCUserDefault::setDoubleForKey(const char* pKey, double value) {
    store(pKey, Value{Value::kDouble, value, std::string()});
}

void CCUserDefault::setStringForKey(const char* pKey, const std::string& value) {
    // For strings number is unused and stays 0; the readers test the type before they choose a
    // field.
    store(pKey, Value{Value::kString, 0, value});
}

// Writes the whole map, whether or not it is dirty. If saving fails, m_dirty stays as it was, so
// that a pending change is still pending for the next flush or purge.
void CCUserDefault::flush() {
    std::lock_guard<std::recursive_mutex> lock(storeMutex());
    ensureLoaded();
    if (save()) {
        m_dirty = false;
    } else {
        CCLog("could not save the user defaults");
    }
}

void CCUserDefault::load() {
    m_values.clear();
    m_dirty = false;
    // Tells a missing file, which is normal on first use, from one that exists but cannot be read
    // or parsed; only the latter is logged.
    FILE* probe = std::fopen(s_storePath.c_str(), "rb");
    if (!probe)
        return; // nothing saved yet
    std::fclose(probe);

    unsigned long size = 0;
    unsigned char* bytes = CCFileUtils::sharedFileUtils()->getFileData(s_storePath.c_str(), "rb", &size);
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    const bool parsed =
        bytes && size > 0 && doc.Parse(reinterpret_cast<const char*>(bytes), size) == tinyxml2::XML_SUCCESS;
    // The parser works on its own copy of the text, so the buffer can go before the tree is read.
    delete[] bytes;
    // The elements belong to doc, which therefore has to live until the loop below is done.
    const tinyxml2::XMLElement* root = parsed ? doc.RootElement() : nullptr;
    // Accepts a dict inside a plist as well as a bare dict at the top. A plist without a dict ends
    // in the same message as a broken file.
    if (root && std::strcmp(root->Name(), "plist") == 0)
        root = root->FirstChildElement("dict");
    if (!root || std::strcmp(root->Name(), "dict") != 0) {
        CCLog("the user defaults store is unreadable; starting empty");
        return;
    }
    for (const tinyxml2::XMLElement* key = root->FirstChildElement("key"); key;
         key = key->NextSiblingElement("key")) {
        // A key and its value are neighbouring elements, not parent and child. If another key
        // follows directly, the first has no value and is skipped, and the second is still paired
        // with its own.
        const tinyxml2::XMLElement* value = key->NextSiblingElement();
        if (!value || std::strcmp(value->Name(), "key") == 0)
            continue;
        const char* keyText = key->GetText();
        const char* valueText = value->GetText();
        Value v;
        const char* kind = value->Name();
        if (std::strcmp(kind, "true") == 0 || std::strcmp(kind, "false") == 0) {
            // Booleans carry their value in the element's name and have no text.
            v.type = Value::kBool;
            v.number = kind[0] == 't' ? 1 : 0;
        } else if (std::strcmp(kind, "integer") == 0) {
            v.type = Value::kInteger;
            // Missing text counts as empty and gives 0; numbers too large for an int are clamped.
            v.number = textToInt(valueText ? valueText : "");
        } else if (std::strcmp(kind, "real") == 0) {
            // Floats are saved in this form too, so a value set as a float comes back as a double
            // after a reload.
            v.type = Value::kDouble;
            v.number = textToDouble(valueText ? valueText : "");
        } else if (std::strcmp(kind, "string") == 0) {
            v.type = Value::kString;
            v.text = valueText ? valueText : "";
        } else if (std::strcmp(kind, "data") == 0) {
            // A string with zero bytes, which XML text cannot hold.
            v.type = Value::kString;
            const std::string encoded = valueText ? valueText : "";
            unsigned char* bytes = nullptr;
            // The decoder allocates the result, which is released below with delete[]. The
            // explicit length is needed because the decoded bytes contain zeros, at which a plain
            // C string would end.
            const unsigned int length = base64Decode(reinterpret_cast<const unsigned char*>(encoded.data()),
                                                     static_cast<unsigned int>(encoded.size()), &bytes);
            if (bytes)
                v.text.assign(reinterpret_cast<const char*>(bytes), length);
            delete[] bytes;
        } else {
            // An entry of another kind, such as an array, is left out of the map and therefore
            // also out of the file at the next save.
            continue;
        }
        // A key without text is filed under the empty name; of several equal keys the last one
        // wins.
        m_values[keyText ? keyText : ""] = v;
    }
}

// Builds the document anew from the map, so the file afterwards holds exactly what is in memory.
// Until the first load there is no path and saving fails.
bool CCUserDefault::save() {
    if (s_storePath.empty())
        return false;
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    doc.InsertEndChild(doc.NewDeclaration("xml version=\"1.0\" encoding=\"UTF-8\""));
    tinyxml2::XMLElement* plist = doc.NewElement("plist");
    plist->SetAttribute("version", "1.0");
    doc.InsertEndChild(plist);
    tinyxml2::XMLElement* dict = doc.NewElement("dict");
    plist->InsertEndChild(dict);
    for (const auto& entry : m_values) {
        tinyxml2::XMLElement* key = doc.NewElement("key");
        key->InsertEndChild(doc.NewText(entry.first.c_str()));
        dict->InsertEndChild(key);
        const Value& v = entry.second;
        tinyxml2::XMLElement* value = nullptr;
        switch (v.type) {
        case Value::kBool:
            // The name of the empty element is the value, as load expects.
            value = doc.NewElement(v.number != 0 ? "true" : "false");
            break;
        case Value::kInteger:
            value = doc.NewElement("integer");
            value->InsertEndChild(doc.NewText(std::to_string(ccTruncateToInt(v.number)).c_str()));
            break;
        // One element serves both types. A float widens to a double exactly, and shortestDouble
        // finds digits that read back as that same double.
        case Value::kFloat:
        case Value::kDouble:
            value = doc.NewElement("real");
            value->InsertEndChild(doc.NewText(shortestDouble(v.number).c_str()));
            break;
        case Value::kString:
            // NewText takes a C string and would cut the value at the first zero byte: the three
            // bytes a, 0, b would be saved as "a". Base64 keeps them, as "YQBi".
            if (v.text.find('\0') != std::string::npos) {
                value = doc.NewElement("data");
                value->InsertEndChild(doc.NewText(
                    base64Encode(reinterpret_cast<const unsigned char*>(v.text.data()), v.text.size())
                        .c_str()));
            } else {
                value = doc.NewElement("string");
                // Strings of blanks or with control characters need no care here; StorePrinter
                // writes them so that load gets them back.
                value->InsertEndChild(doc.NewText(v.text.c_str()));
            }
            break;
        }
        dict->InsertEndChild(value);
    }
    return printAndWrite(doc, s_storePath);
}

} // namespace engine
