/*
 * Maps text or integer keys to retained objects with the uthash macros; m_pElements is the table's
 * head and hh the link inside each element. The first object stored fixes the kind of key in
 * m_eDictType, and from then on lookups and removals with the other kind do nothing and stores are
 * logged and ignored. Both setObject overloads run through one template, where the key's type
 * selects the matching findElement and insertNewElement. Removals all end in unlinkAndRelease,
 * which keeps the table and the reference counts in step.
 */
#include "cocoa/CCDictionary.h"

#include "cocoa/CCArray.h"
#include "cocoa/CCDataVisitor.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCString.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"

namespace engine {

// Stores the pointer without retaining it; insertNewElement does that. The element keeps its own
// copy of the key, because the table points into it.
CCDictElement::CCDictElement(const std::string& key, CCObject* pObject)
    : m_strKey(key), m_iKey(0), m_pObject(pObject), hh() {}

CCDictElement::CCDictElement(int iKey, CCObject* pObject)
    : m_strKey(), m_iKey(iKey), m_pObject(pObject), hh() {}

CCDictionary::CCDictionary() : m_pElements(nullptr), m_eDictType(kCCDictUnknown) {}

CCDictionary::~CCDictionary() {
    removeAllObjects();
}

CCDictionary* CCDictionary::create() {
    CCDictionary* pRet = new CCDictionary();
    pRet->autorelease();
    return pRet;
}

CCDictionary* CCDictionary::createWithDictionary(CCDictionary* srcDict) {
    if (!srcDict) {
        return nullptr;
    }
    CCObject* pCopy = srcDict->copy();
    return pCopy ? static_cast<CCDictionary*>(pCopy->autorelease()) : nullptr;
}

CCDictionary* CCDictionary::createWithContentsOfFile(const char* pFileName) {
    CCDictionary* pRet = createWithContentsOfFileThreadSafe(pFileName);
    if (pRet) {
        pRet->autorelease();
    }
    return pRet;
}

CCDictionary* CCDictionary::createWithContentsOfFileThreadSafe(const char* pFileName) {
    if (!pFileName) {
        return nullptr;
    }
    return CCFileUtils::sharedFileUtils()->createCCDictionaryWithContentsOfFile(pFileName);
}

unsigned int CCDictionary::count() {
    return m_pElements ? HASH_COUNT(m_pElements) : 0;
}

// Returns null, not an empty array, when there are no entries, so callers must check before
// walking the result.
CCArray* CCDictionary::allKeys() {
    unsigned int n = count();
    if (n == 0) {
        return nullptr;
    }
    CCArray* pArray = CCArray::createWithCapacity(n);
    CCDictElement* pElement = nullptr;
    CCDictElement* tmp = nullptr;
    HASH_ITER(hh, m_pElements, pElement, tmp) {
        // Entries exist only once a key type is set, so anything but text means integer keys here.
        CCObject* key = (m_eDictType == kCCDictStr) ? static_cast<CCObject*>(new CCString(pElement->m_strKey))
                                                    : static_cast<CCObject*>(new CCInteger(pElement->m_iKey));
        pArray->addObject(key);
        // The array holds its own reference now; without this release each key object would leak.
        key->release();
    }
    return pArray;
}

// Matches by pointer, not by isEqual. An empty dictionary gives null, while a filled one without a
// match gives an empty array.
CCArray* CCDictionary::allKeysForObject(CCObject* object) {
    unsigned int n = count();
    if (n == 0) {
        return nullptr;
    }
    CCArray* pArray = CCArray::create();
    CCDictElement* pElement = nullptr;
    CCDictElement* tmp = nullptr;
    HASH_ITER(hh, m_pElements, pElement, tmp) {
        if (pElement->m_pObject != object) {
            continue;
        }
        CCObject* key = (m_eDictType == kCCDictStr) ? static_cast<CCObject*>(new CCString(pElement->m_strKey))
                                                    : static_cast<CCObject*>(new CCInteger(pElement->m_iKey));
        pArray->addObject(key);
        key->release();
    }
    return pArray;
}

CCDictElement* CCDictionary::findElement(const std::string& key) {
    // The element table compares whole keys (length and bytes), however long.
    CCDictElement* pElement = nullptr;
    if (m_pElements) {
        HASH_FIND(hh, m_pElements, key.data(), static_cast<unsigned>(key.size()), pElement);
    }
    return pElement;
}

CCDictElement* CCDictionary::findElement(int key) {
    CCDictElement* pElement = nullptr;
    if (m_pElements) {
        HASH_FIND_INT(m_pElements, &key, pElement);
    }
    return pElement;
}

CCObject* CCDictionary::objectForKey(const std::string& key) {
    if (m_eDictType != kCCDictStr) {
        // No key mode yet, or an integer dictionary asked for a text key.
        return nullptr;
    }
    CCDictElement* pElement = findElement(key);
    return pElement ? pElement->m_pObject : nullptr;
}

CCObject* CCDictionary::objectForKey(int key) {
    // Text elements are hashed by m_strKey, so an integer lookup is turned away before it reaches
    // the table.
    if (m_eDictType != kCCDictInt) {
        return nullptr;
    }
    CCDictElement* pElement = findElement(key);
    return pElement ? pElement->m_pObject : nullptr;
}

namespace {
const CCString* asStringOrEmpty(CCObject* pObject) {
    // A missing key and a value of another type both fall back to a new string object instead of
    // null. A stored number is not converted to text.
    CCString* pStr = dynamic_cast<CCString*>(pObject);
    return pStr ? pStr : CCString::create("");
}
} // namespace

const CCString* CCDictionary::valueForKey(const std::string& key) {
    return asStringOrEmpty(objectForKey(key));
}

const CCString* CCDictionary::valueForKey(int key) {
    return asStringOrEmpty(objectForKey(key));
}

void CCDictionary::insertNewElement(CCObject* pObject, const std::string& key) {
    // The key is kept whole, however long, so it can be found, replaced and removed again.
    CCDictElement* pElement = new CCDictElement(key, pObject);
    pObject->retain();
    // The table keeps a pointer to the key bytes, not a copy. They belong to the element, so
    // m_strKey must not change and the element must not be deleted while it is linked.
    HASH_ADD_KEYPTR(hh, m_pElements, pElement->m_strKey.data(),
                    static_cast<unsigned>(pElement->m_strKey.size()), pElement);
}

void CCDictionary::insertNewElement(CCObject* pObject, int key) {
    CCDictElement* pElement = new CCDictElement(key, pObject);
    pObject->retain();
    // The add macros do not look for an equal key, so the caller must have made sure that there is
    // none.
    HASH_ADD_INT(m_pElements, m_iKey, pElement);
}

void CCDictionary::setObject(CCObject* pObject, const std::string& key) {
    setObjectForKey(pObject, key, kCCDictStr,
                    "CCDictionary::setObject: ignoring a text key in a dictionary of integer keys");
}

void CCDictionary::setObject(CCObject* pObject, int key) {
    setObjectForKey(pObject, key, kCCDictInt,
                    "CCDictionary::setObject: ignoring an integer key in a dictionary of text keys");
}

template <class Key>
void CCDictionary::setObjectForKey(CCObject* pObject, const Key& key, CCDictType keyType,
                                   const char* mismatch) {
    // Checked before the key type is set, so a null object cannot fix the type of a fresh
    // dictionary.
    if (!pObject) {
        CCLog("CCDictionary::setObject: ignoring a null object");
        return;
    }
    if (m_eDictType == kCCDictUnknown) {
        m_eDictType = keyType;
    } else if (m_eDictType != keyType) {
        CCLogText(mismatch);
        return;
    }
    CCDictElement* pElement = findElement(key);
    if (!pElement) {
        insertNewElement(pObject, key);
        return;
    }
    // Storing the same object again changes nothing, and its reference count stays as it was.
    if (pElement->m_pObject == pObject) {
        return;
    }
    // Keep the old value alive until the new element is in place: it may own the new value.
    CCObject* pOld = pElement->m_pObject;
    pOld->retain();
    // The old element has to leave the table before the insert, or two entries would share one
    // key.
    removeObjectForElement(pElement);
    insertNewElement(pObject, key);
    pOld->release();
}

void CCDictionary::unlinkAndRelease(CCDictElement* pElement) {
    // The element is unlinked before it is deleted, since the table's links run through it. The
    // object is saved first and released last, so if its destructor reaches this dictionary, the
    // entry is already gone.
    HASH_DEL(m_pElements, pElement);
    CCObject* pObject = pElement->m_pObject;
    delete pElement;
    CC_SAFE_RELEASE(pObject);
}

void CCDictionary::removeObjectForKey(const std::string& key) {
    if (m_eDictType != kCCDictStr) {
        return;
    }
    CCDictElement* pElement = findElement(key);
    if (pElement) {
        unlinkAndRelease(pElement);
    }
}

void CCDictionary::removeObjectForKey(int key) {
    if (m_eDictType != kCCDictInt) {
        return;
    }
    CCDictElement* pElement = findElement(key);
    if (pElement) {
        unlinkAndRelease(pElement);
    }
}

void CCDictionary::removeObjectsForKeys(CCArray* pKeyArray) {
    if (!pKeyArray) {
        return;
    }
    for (unsigned int i = 0; i < pKeyArray->count(); ++i) {
        // Only string objects in the list count as keys; others are skipped, so integer keys
        // cannot be removed this way.
        CCString* pKey = dynamic_cast<CCString*>(pKeyArray->objectAtIndex(i));
        if (pKey) {
            removeObjectForKey(pKey->m_sString);
        }
    }
}

void CCDictionary::removeObjectForElement(CCDictElement* pElement) {
    if (pElement) {
        unlinkAndRelease(pElement);
    }
}

void CCDictionary::removeAllObjects() {
    CCDictElement* pElement = nullptr;
    CCDictElement* tmp = nullptr;
    // HASH_ITER fetches the next element into tmp before the body runs, which is what allows
    // deleting the current one. The key type is left as it was, so an emptied dictionary still
    // takes only its earlier kind of key.
    HASH_ITER(hh, m_pElements, pElement, tmp) {
        unlinkAndRelease(pElement);
    }
}

// The copy gets its key type from the first setObject, so copying an empty dictionary gives one
// that accepts either kind. The caller owns the result.
CCObject* CCDictionary::copyWithZone(CCZone* pZone) {
    CC_UNUSED_PARAM(pZone);
    CCDictionary* pNewDict = new CCDictionary();
    CCDictElement* pElement = nullptr;
    CCDictElement* tmp = nullptr;
    HASH_ITER(hh, m_pElements, pElement, tmp) {
        CCObject* pValue = pElement->m_pObject;
        CCObject* pCopy = pValue->copy();
        // Values that cannot be copied (plain objects, boxed numbers) are shared.
        CCObject* pStored = pCopy ? pCopy : pValue;
        if (m_eDictType == kCCDictStr) {
            pNewDict->setObject(pStored, pElement->m_strKey);
        } else {
            pNewDict->setObject(pStored, pElement->m_iKey);
        }
        // setObject has retained the copy, so the reference from copy() is given up. For a shared
        // value pCopy is null and nothing is released, which leaves the source's reference intact.
        CC_SAFE_RELEASE(pCopy);
    }
    return pNewDict;
}

void CCDictionary::acceptVisitor(CCDataVisitor& visitor) {
    visitor.visit(this);
}

} // namespace engine
