/*
 * Builds, copies, moves and frees a value whose type tag says which of its fields counts. The
 * static makers start from an integer 0 and fill in one kind. copyFrom and moveFrom do the field
 * work for the constructors and assignments; both overwrite the object pointer without releasing
 * it, so they need a target that holds nothing, and assignment calls release first. The text,
 * dictionary and array readers return a shared empty value when that kind is not held.
 */
#include "CCLuaVariant.h"

#include "cocoa/CCObject.h"

namespace engine {

namespace {
const std::string& emptyText() {
    static const std::string s;
    return s;
}
const CCLuaVariantDict& emptyDict() {
    static const CCLuaVariantDict d;
    return d;
}
const CCLuaVariantArray& emptyArray() {
    static const CCLuaVariantArray a;
    return a;
}
} // namespace

CCLuaVariant::CCLuaVariant() = default;

CCLuaVariant::~CCLuaVariant() {
    release();
}

CCLuaVariant::CCLuaVariant(const CCLuaVariant& other) {
    copyFrom(other);
}

CCLuaVariant& CCLuaVariant::operator=(const CCLuaVariant& other) {
    if (this != &other) {
        CCLuaVariant copy(other); // the source may live inside this value
        // This comes after the copy because in v = v.dictValue().at("a") it frees the map that
        // holds the source. moveFrom then takes over the copy's object without another retain.
        release();
        moveFrom(copy);
    }
    return *this;
}

CCLuaVariant::CCLuaVariant(CCLuaVariant&& other) noexcept {
    moveFrom(other);
}

CCLuaVariant& CCLuaVariant::operator=(CCLuaVariant&& other) noexcept {
    if (this != &other) {
        // Taking the source into a local first covers moving an element out of this value's own
        // array, which release would destroy.
        CCLuaVariant taken(std::move(other));
        release();
        moveFrom(taken);
    }
    return *this;
}

void CCLuaVariant::copyFrom(const CCLuaVariant& other) {
    m_type = other.m_type;
    m_int = other.m_int;
    m_float = other.m_float;
    m_bool = other.m_bool;
    if (other.m_text)
        m_text.reset(new std::string(*other.m_text));
    if (other.m_dict)
        m_dict.reset(new CCLuaVariantDict(*other.m_dict));
    if (other.m_array)
        m_array.reset(new CCLuaVariantArray(*other.m_array));
    m_object = other.m_object;
    if (m_object)
        m_object->retain();
}

void CCLuaVariant::moveFrom(CCLuaVariant& other) noexcept {
    m_type = other.m_type;
    m_int = other.m_int;
    m_float = other.m_float;
    m_bool = other.m_bool;
    m_text = std::move(other.m_text);
    m_dict = std::move(other.m_dict);
    m_array = std::move(other.m_array);
    m_object = other.m_object;
    // The reference changes hands without a retain; a pointer left here would be released twice.
    other.m_object = nullptr;
    other.m_type = kTypeInt;
    other.m_int = 0;
}

CCLuaVariant CCLuaVariant::intValue(int value) {
    CCLuaVariant v;
    v.m_int = value;
    return v;
}

CCLuaVariant CCLuaVariant::floatValue(float value) {
    CCLuaVariant v;
    // Readers do not convert between kinds: a value made from 2.5f gives 0 from intValue().
    v.m_type = kTypeFloat;
    v.m_float = value;
    return v;
}

CCLuaVariant CCLuaVariant::booleanValue(bool value) {
    CCLuaVariant v;
    v.m_type = kTypeBool;
    v.m_bool = value;
    return v;
}

CCLuaVariant CCLuaVariant::stringValue(const std::string& value) {
    CCLuaVariant v;
    v.m_type = kTypeString;
    v.m_text.reset(new std::string(value));
    return v;
}

CCLuaVariant CCLuaVariant::dictValue(const CCLuaVariantDict& value) {
    CCLuaVariant v;
    v.m_type = kTypeDict;
    v.m_dict.reset(new CCLuaVariantDict(value));
    return v;
}

CCLuaVariant CCLuaVariant::arrayValue(const CCLuaVariantArray& value) {
    CCLuaVariant v;
    v.m_type = kTypeArray;
    v.m_array.reset(new CCLuaVariantArray(value));
    return v;
}

CCLuaVariant CCLuaVariant::ccobjectValue(CCObject* object, const char* typeName) {
    CCLuaVariant v;
    if (!object)
        return v;
    v.m_type = kTypeObject;
    v.m_object = object;
    object->retain();
    v.m_text.reset(new std::string(typeName ? typeName : "CCObject"));
    return v;
}

const std::string& CCLuaVariant::stringValue() const {
    // m_text also holds an object's type name, so the tag is checked to keep that name from being
    // read as text.
    return (m_type == kTypeString && m_text) ? *m_text : emptyText();
}

const CCLuaVariantDict& CCLuaVariant::dictValue() const {
    return m_dict ? *m_dict : emptyDict();
}

const CCLuaVariantArray& CCLuaVariant::arrayValue() const {
    return m_array ? *m_array : emptyArray();
}

const std::string& CCLuaVariant::getObjectTypename() const {
    return (m_type == kTypeObject && m_text) ? *m_text : emptyText();
}

void CCLuaVariant::release() {
    // The object is released last, through a local: if that ends it, code run by its destructor
    // already finds an integer 0 here.
    CCObject* object = m_object;
    m_object = nullptr;
    m_text.reset();
    m_dict.reset();
    m_array.reset();
    m_type = kTypeInt;
    m_int = 0;
    m_float = 0.0f;
    m_bool = false;
    if (object)
        object->release();
}

} // namespace engine
