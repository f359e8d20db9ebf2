#ifndef ENGINE_COCOA_CCDICTIONARY_H
#define ENGINE_COCOA_CCDICTIONARY_H

#include <string>

#include <uthash.h>

#include "cocoa/CCObject.h"

namespace engine {

class CCArray;
class CCString;
class CCDictionary;

// One entry of a dictionary: a text or an integer key and the retained object.
class CCDictElement {
    // The whole text key (empty for integer keys), so long keys keep their identity.
    std::string m_strKey;
    int m_iKey;
    CCObject* m_pObject;

public:
    UT_hash_handle hh;

    CCDictElement(const std::string& key, CCObject* pObject);
    CCDictElement(int iKey, CCObject* pObject);
    CCDictElement(const CCDictElement&) = delete;
    CCDictElement& operator=(const CCDictElement&) = delete;

    const char* getStrKey() const { return m_strKey.c_str(); }
    const std::string& getStrKeyString() const { return m_strKey; }
    int getIntKey() const { return m_iKey; }
    CCObject* getObject() const { return m_pObject; }

    friend class CCDictionary;
};

// Walks every element in insertion order (__el__ must be a declared CCDictElement*); the current
// element may be removed during the walk, since the next one is taken first.
#define CCDICT_FOREACH(__dict__, __el__)                                                                     \
    if (::engine::CCDictionary* __dict_walk__ = (__dict__))                                                  \
        for (::engine::CCDictElement* __dict_next__ =                                                        \
                 ((__el__) = __dict_walk__->m_pElements)                                                     \
                     ? static_cast<::engine::CCDictElement*>((__el__)->hh.next)                              \
                     : nullptr;                                                                              \
             (__el__) != nullptr; (__el__) = __dict_next__,                                                  \
                                      __dict_next__ = __dict_next__ ? static_cast<::engine::CCDictElement*>( \
                                                                          __dict_next__->hh.next)            \
                                                                    : nullptr)

// The engine's keyed object container: text keys or integer keys, fixed by the first insertion.
class CCDictionary : public CCObject {
public:
    enum CCDictType { kCCDictUnknown = 0, kCCDictStr, kCCDictInt };

    // The element table (null while empty), in insertion order.
    CCDictElement* m_pElements;

private:
    CCDictType m_eDictType;

public:
    CCDictionary();
    ~CCDictionary() override;

    static CCDictionary* create();
    // A deep copy (each value copied), autoreleased.
    static CCDictionary* createWithDictionary(CCDictionary* srcDict);
    // Read from a property-list file; autoreleased, or null.
    static CCDictionary* createWithContentsOfFile(const char* pFileName);
    // Same, not autoreleased (the caller owns the result); leaves the autorelease pool alone.
    static CCDictionary* createWithContentsOfFileThreadSafe(const char* pFileName);

    unsigned int count();
    CCDictType getDictType() const { return m_eDictType; }

    // Keys as new CCString or CCInteger objects in insertion order; null when empty.
    CCArray* allKeys();
    CCArray* allKeysForObject(CCObject* object);

    CCObject* objectForKey(const std::string& key);
    CCObject* objectForKey(int key);
    const CCString* valueForKey(const std::string& key);
    const CCString* valueForKey(int key);

    void setObject(CCObject* pObject, const std::string& key);
    void setObject(CCObject* pObject, int key);

    void removeObjectForKey(const std::string& key);
    void removeObjectForKey(int key);
    void removeObjectsForKeys(CCArray* pKeyArray);
    void removeObjectForElement(CCDictElement* pElement);
    void removeAllObjects();

    CCObject* copyWithZone(CCZone* pZone) override;
    void acceptVisitor(CCDataVisitor& visitor) override;

private:
    CCDictElement* findElement(const std::string& key);
    CCDictElement* findElement(int key);
    void insertNewElement(CCObject* pObject, const std::string& key);
    void insertNewElement(CCObject* pObject, int key);
    // setObject for either kind of key; mismatch is the log line when the dictionary holds the other kind.
    template <class Key>
    void setObjectForKey(CCObject* pObject, const Key& key, CCDictType keyType, const char* mismatch);
    void unlinkAndRelease(CCDictElement* pElement);
};

} // namespace engine

#endif
