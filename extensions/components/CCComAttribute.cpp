/*
 * Holds named values in two layers: boxed objects in a retained dictionary and a parsed JSON
 * document. The setters write only to the dictionary, while the typed getters ask stored() first,
 * then fileMember(), and fall back to the caller's default last. serialize() fills the document
 * from the file that a component's JSON entry names, and parse() does the same for a path given
 * directly.
 */
#include "components/CCComAttribute.h"

#include "cocoa/CCBool.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCFloat.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCString.h"
#include "components/ComponentFile.h"
#include "readers/JsonValueHelper.h"

namespace engine {
namespace extension {

CCComAttribute::CCComAttribute() {
    m_strName = "CCComAttribute";
}

CCComAttribute::~CCComAttribute() {
    if (m_pDict) {
        m_pDict->release();
    }
}

CCComAttribute* CCComAttribute::create() {
    auto* made = new CCComAttribute();
    if (made->init()) {
        made->autorelease();
        return made;
    }
    delete made;
    return nullptr;
}

CCObject* CCComAttribute::createInstance() {
    return create();
}

bool CCComAttribute::init() {
    // A repeated init() keeps the existing dictionary and its values, so the retain below runs
    // once and matches the destructor's single release.
    if (!m_pDict) {
        m_pDict = CCDictionary::create();
        m_pDict->retain();
    }
    return true;
}

void CCComAttribute::setInt(const char* key, int value) {
    if (key && m_pDict) {
        m_pDict->setObject(CCInteger::create(value), key);
    }
}

void CCComAttribute::setFloat(const char* key, float value) {
    if (key && m_pDict) {
        m_pDict->setObject(CCFloat::create(value), key);
    }
}

void CCComAttribute::setBool(const char* key, bool value) {
    if (key && m_pDict) {
        m_pDict->setObject(CCBool::create(value), key);
    }
}

void CCComAttribute::setCString(const char* key, const char* value) {
    if (key && m_pDict) {
        // A null value is stored as an empty string, so a later getCString() finds an entry and
        // does not return its default.
        m_pDict->setObject(CCString::create(value ? value : ""), key);
    }
}

CCObject* CCComAttribute::stored(const char* key) const {
    return key && m_pDict ? m_pDict->objectForKey(std::string(key)) : nullptr;
}

const rapidjson::Value* CCComAttribute::fileMember(const char* key) const {
    // Answers with the whole document rather than the member, because the typed helpers look the
    // key up again themselves. Null means the key is not in the file.
    if (!key || !JsonValueHelper::hasMember(m_doc, key)) {
        return nullptr;
    }
    return &m_doc;
}

int CCComAttribute::getInt(const char* key, int def) const {
    // The box type must match exactly. After setFloat("hp", 2.5f), getInt("hp", 7) finds a
    // CCFloat, the cast gives null and 7 comes back, even if the file also has "hp".
    if (CCObject* value = stored(key)) {
        auto* boxed = dynamic_cast<CCInteger*>(value);
        return boxed ? boxed->getValue() : def;
    }
    if (const rapidjson::Value* doc = fileMember(key)) {
        return JsonValueHelper::getIntMember(*doc, key, 0);
    }
    return def;
}

float CCComAttribute::getFloat(const char* key, float def) const {
    if (CCObject* value = stored(key)) {
        auto* boxed = dynamic_cast<CCFloat*>(value);
        return boxed ? boxed->getValue() : def;
    }
    if (const rapidjson::Value* doc = fileMember(key)) {
        return JsonValueHelper::getFloatMember(*doc, key, 0.0f);
    }
    return def;
}

bool CCComAttribute::getBool(const char* key, bool def) const {
    if (CCObject* value = stored(key)) {
        auto* boxed = dynamic_cast<CCBool*>(value);
        return boxed ? boxed->getValue() : def;
    }
    if (const rapidjson::Value* doc = fileMember(key)) {
        return JsonValueHelper::getBoolMember(*doc, key, false);
    }
    return def;
}

const char* CCComAttribute::getCString(const char* key, const char* def) const {
    if (CCObject* value = stored(key)) {
        auto* boxed = dynamic_cast<CCString*>(value);
        return boxed ? boxed->getCString() : def;
    }
    if (const rapidjson::Value* doc = fileMember(key)) {
        // The helper's fallback here is nullptr and not def, so a caller that passes a default
        // must still be ready for null.
        return JsonValueHelper::getStringMember(*doc, key, nullptr);
    }
    return def;
}

bool CCComAttribute::parse(const std::string& fileName) {
    // Only the document is touched. Values set at run time stay in m_pDict and keep winning over
    // whatever the file holds.
    return readJsonFile(fileName, m_doc);
}

bool CCComAttribute::serialize(void* r) {
    ComponentHeader header;
    const char* path = nullptr;
    // The order matters: localFilePath() dereferences header.fileData, which is set only when
    // readComponentHeader() succeeds.
    if (!readComponentHeader(this, r, header) || !(path = localFilePath(header))) {
        return false;
    }
    // An attribute file that cannot be read still leaves a usable component.
    parse(sceneResourcePath(path));
    return true;
}

} // namespace extension
} // namespace engine
