/*
 * Converts between XML property lists and the engine's containers by way of a tinyxml2 document.
 * Reading parses the bytes, finds the root value and descends through readValue, readDict and
 * readArray, which call each other. Writing builds an element tree with writeDict and writeValue
 * and prints it to a string. Both directions carry a depth count held to the same limit. Numbers
 * and booleans are read as CCString, so they are written back as string elements.
 */
#include "platform/linux/CCPlistXML.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <tinyxml2.h>

#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"

namespace engine {

namespace {

// tinyxml2 refuses deeper documents; writing deeper would make files that cannot be read back.
const int kMaxDepth = TINYXML2_MAX_ELEMENT_DEPTH - 2;

// Normalises the number's text: " 007 " gives "7" and "+5" gives "5". White space around the
// digits is allowed; anything else after them, as in "12px" or "0x10", makes it fail.
bool integerText(const char* text, std::string* out) {
    if (!text)
        return false;
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r')
        ++text;
    if (!*text)
        return false;
    char* end = nullptr;
    char buf[32];
    // strtoll reports overflow through errno and does not reset it on success, so an old value
    // must be cleared first.
    errno = 0;
    const long long v = std::strtoll(text, &end, 10);
    if (errno == 0 && end != text) {
        std::snprintf(buf, sizeof(buf), "%lld", v);
    } else {
        // Reached when the text has no digits or does not fit a signed value. 18446744073709551615
        // still succeeds here as unsigned. strtoull accepts a minus sign and wraps the value
        // round, hence the separate test for '-'.
        errno = 0;
        const unsigned long long u = std::strtoull(text, &end, 10);
        if (errno != 0 || end == text || *text == '-')
            return false;
        std::snprintf(buf, sizeof(buf), "%llu", u);
    }
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')
        ++end;
    if (*end)
        return false;
    *out = buf;
    return true;
}

// Shortest text that reads back as the same double.
std::string doubleText(double v) {
    char buf[40];
    // 0.1 reads back at 15 digits and stays "0.1", while the sum of 0.1 and 0.2 needs 17 and gives
    // "0.30000000000000004". 17 digits are enough for any finite double. NaN never equals itself,
    // so it has its own test to end the loop.
    for (int precision = 15; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof(buf), "%.*g", precision, v);
        if (std::strtod(buf, nullptr) == v || std::isnan(v))
            break;
    }
    return buf;
}

// strtod skips leading white space itself, so only the trailing part is skipped by hand. "1.50"
// gives "1.5" and "2.0" gives "2".
bool realText(const char* text, std::string* out) {
    if (!text)
        return false;
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text)
        return false;
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')
        ++end;
    if (*end)
        return false;
    *out = doubleText(v);
    return true;
}

CCDictionary* readDict(const tinyxml2::XMLElement* element, int depth);
CCArray* readArray(const tinyxml2::XMLElement* element, int depth);

// A new object (one reference) for a value element, or null for values that are dropped.
CCObject* readValue(const tinyxml2::XMLElement* element, int depth) {
    const char* name = element->Name();
    if (std::strcmp(name, "dict") == 0)
        return readDict(element, depth + 1);
    if (std::strcmp(name, "array") == 0)
        return readArray(element, depth + 1);
    if (std::strcmp(name, "string") == 0) {
        // GetText returns null for an element without text, which is a valid empty string here and
        // not a dropped value.
        const char* text = element->GetText();
        return new CCString(text ? text : "");
    }
    std::string number;
    // Text that is no number gives null, so the parent container leaves out this entry and keeps
    // the rest.
    if (std::strcmp(name, "integer") == 0)
        return integerText(element->GetText(), &number) ? new CCString(number) : nullptr;
    if (std::strcmp(name, "real") == 0)
        return realText(element->GetText(), &number) ? new CCString(number) : nullptr;
    if (std::strcmp(name, "true") == 0)
        return new CCString("1");
    if (std::strcmp(name, "false") == 0)
        return new CCString("0");
    return nullptr; // data, date and anything unknown
}

CCDictionary* readDict(const tinyxml2::XMLElement* element, int depth) {
    // Null makes the parent drop just this branch; the rest of the document is still read.
    if (depth > kMaxDepth)
        return nullptr;
    CCDictionary* dict = new CCDictionary();
    const tinyxml2::XMLElement* child = element->FirstChildElement();
    while (child) {
        if (std::strcmp(child->Name(), "key") != 0) {
            child = child->NextSiblingElement(); // a value without a key
            continue;
        }
        const char* keyText = child->GetText();
        const std::string key = keyText ? keyText : "";
        const tinyxml2::XMLElement* value = child->NextSiblingElement();
        // Moves to the second key and not past it: with key a, key b, string x, the key a is
        // skipped and b gets x.
        if (!value || std::strcmp(value->Name(), "key") == 0) {
            child = value; // a key without a value
            continue;
        }
        if (CCObject* object = readValue(value, depth)) {
            dict->setObject(object, key);
            // Drops the reference that readValue returned; from here the dictionary's own
            // reference keeps the object alive.
            object->release();
        }
        // Steps past the value even if it was dropped, so that its key is used up and the next
        // pair starts in the right place.
        child = value->NextSiblingElement();
    }
    return dict;
}

CCArray* readArray(const tinyxml2::XMLElement* element, int depth) {
    if (depth > kMaxDepth)
        return nullptr;
    CCArray* array = new CCArray();
    for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        // Dropped values leave no gap: a string, a date and a string give an array of two, and
        // later items move down.
        if (CCObject* object = readValue(child, depth)) {
            array->addObject(object);
            object->release();
        }
    }
    return array;
}

// The root value element: the first element inside <plist>, or a bare root element.
const tinyxml2::XMLElement* rootValue(tinyxml2::XMLDocument& doc, const char* bytes, size_t length) {
    if (!bytes || length == 0)
        return nullptr;
    if (doc.Parse(bytes, length) != tinyxml2::XML_SUCCESS)
        return nullptr;
    // The element belongs to doc, so the caller has to keep doc alive while it reads the result.
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (root && std::strcmp(root->Name(), "plist") == 0)
        root = root->FirstChildElement();
    return root;
}

bool writeValue(tinyxml2::XMLDocument& doc, tinyxml2::XMLElement* parent, CCObject* object, int depth);

bool writeDict(tinyxml2::XMLDocument& doc, tinyxml2::XMLElement* parent, CCDictionary* dict, int depth) {
    if (depth > kMaxDepth)
        return false;
    tinyxml2::XMLElement* element = doc.NewElement("dict");
    parent->InsertEndChild(element);
    CCDictElement* el = nullptr;
    CCDICT_FOREACH(dict, el) {
        CCObject* object = el->getObject();
        if (!object)
            continue;
        // The type is tested before the key is written. writeValue writes nothing for other types,
        // and a key left without its value would spoil the pairing.
        if (!dynamic_cast<CCDictionary*>(object) && !dynamic_cast<CCArray*>(object) &&
            !dynamic_cast<CCString*>(object)) {
            continue;
        }
        tinyxml2::XMLElement* key = doc.NewElement("key");
        key->InsertEndChild(doc.NewText(el->getStrKey()));
        element->InsertEndChild(key);
        if (!writeValue(doc, element, object, depth))
            return false;
    }
    return true;
}

bool writeValue(tinyxml2::XMLDocument& doc, tinyxml2::XMLElement* parent, CCObject* object, int depth) {
    if (CCDictionary* dict = dynamic_cast<CCDictionary*>(object))
        return writeDict(doc, parent, dict, depth + 1);
    if (CCArray* array = dynamic_cast<CCArray*>(object)) {
        // Arrays are written in place and not through writeDict, so they need their own check
        // against the limit.
        if (depth + 1 > kMaxDepth)
            return false;
        tinyxml2::XMLElement* element = doc.NewElement("array");
        parent->InsertEndChild(element);
        for (unsigned int i = 0; i < array->count(); ++i) {
            CCObject* item = array->objectAtIndex(i);
            if (!item)
                break;
            if (!writeValue(doc, element, item, depth + 1))
                return false;
        }
        return true;
    }
    if (CCString* str = dynamic_cast<CCString*>(object)) {
        tinyxml2::XMLElement* element = doc.NewElement("string");
        element->InsertEndChild(doc.NewText(str->getCString()));
        parent->InsertEndChild(element);
    }
    // A type with no element form writes nothing yet counts as success, so an array skips such an
    // item and goes on.
    return true;
}

} // namespace

CCDictionary* ccPlistReadDictionary(const char* bytes, size_t length) {
    // The first argument turns on entity decoding. Preserved white space keeps the leading and
    // trailing spaces of strings, which is why the number readers have to skip it themselves.
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    const tinyxml2::XMLElement* root = rootValue(doc, bytes, length);
    if (!root || std::strcmp(root->Name(), "dict") != 0)
        return nullptr;
    return readDict(root, 1);
}

CCArray* ccPlistReadArray(const char* bytes, size_t length) {
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    const tinyxml2::XMLElement* root = rootValue(doc, bytes, length);
    if (!root || std::strcmp(root->Name(), "array") != 0)
        return nullptr;
    return readArray(root, 1);
}

bool ccPlistWriteDictionary(CCDictionary* dict, std::string* out) {
    if (!dict || !out)
        return false;
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    doc.InsertEndChild(doc.NewDeclaration("xml version=\"1.0\" encoding=\"UTF-8\""));
    tinyxml2::XMLElement* plist = doc.NewElement("plist");
    plist->SetAttribute("version", "1.0");
    doc.InsertEndChild(plist);
    // Starts at 2 because the dictionary sits inside the plist element. Reading starts at 1, so
    // nesting that passes here also passes the reader's depth check. On failure out is left as it
    // was.
    if (!writeDict(doc, plist, dict, 2))
        return false;
    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);
    // CStrSize counts the terminating null, which must not become part of the string.
    out->assign(printer.CStr(), static_cast<size_t>(printer.CStrSize() > 0 ? printer.CStrSize() - 1 : 0));
    return true;
}

} // namespace engine
