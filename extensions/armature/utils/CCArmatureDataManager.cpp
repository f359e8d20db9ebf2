/*
 * Stores armature, animation and texture records by name, and remembers which config file brought
 * in which names so that removeArmatureFileInfo can take them out together. The add calls note the
 * file first and then have the reader load it; records come in through fileRecord, possibly on the
 * loader thread. For that reason the stores and the per-file lists are touched under the mutex
 * borrowed from CCDataReaderHelper. Records replaced off the main thread are parked until
 * releaseReplacedRecords, and lookups return a reference that lasts until the autorelease pool
 * drains.
 */
#include "armature/utils/CCArmatureDataManager.h"

#include <mutex>

#include "armature/utils/CCDataReaderHelper.h"
#include "sprite_nodes/CCSpriteFrameCache.h"

namespace engine {
namespace extension {

namespace {
CCArmatureDataManager* s_sharedManager = nullptr;
CCArmatureFrameLoader* s_sharedFrameLoader = nullptr;

// The mutex is recursive, so a thread that already holds it can call methods here that lock again.
typedef std::lock_guard<std::recursive_mutex> StoreLock;

// Null becomes an empty string, because building a std::string from a null pointer is undefined.
std::string text(const char* value) {
    return value ? value : "";
}
} // namespace

CCArmatureDataManager* CCArmatureDataManager::sharedArmatureDataManager() {
    if (!s_sharedManager) {
        s_sharedManager = new CCArmatureDataManager();
        if (!s_sharedManager->init()) {
            delete s_sharedManager;
            s_sharedManager = nullptr;
        }
    }
    return s_sharedManager;
}

// The static pointer is cleared before the release, so the next sharedArmatureDataManager call
// makes a new manager instead of returning the dying one.
void CCArmatureDataManager::purge() {
    CCArmatureFrameLoader::purge();
    // Stops the worker first, so that nothing files records into the manager released below.
    CCDataReaderHelper::purge();
    CCArmatureDataManager* manager = s_sharedManager;
    s_sharedManager = nullptr;
    if (manager)
        manager->release();
}

CCArmatureDataManager::~CCArmatureDataManager() {
    // Parked records carry an extra reference that only this call gives back, so it has to run
    // before the manager is gone.
    releaseReplacedRecords();
    StoreLock lock(CCDataReaderHelper::addDataMutex());
    for (CCDictionary* store : {m_animationDatas, m_armatureDatas, m_textureDatas}) {
        if (store)
            store->removeAllObjects();
    }
    m_relativeDatas.clear();
    CC_SAFE_RELEASE(m_animationDatas);
    CC_SAFE_RELEASE(m_armatureDatas);
    CC_SAFE_RELEASE(m_textureDatas);
}

// Scripts may call init on the shared manager again: the stores it has stay, with what they hold.
bool CCArmatureDataManager::init() {
    StoreLock lock(CCDataReaderHelper::addDataMutex());
    // The loop walks the addresses of the members, so a store that is missing is created in place.
    for (CCDictionary** store : {&m_armatureDatas, &m_animationDatas, &m_textureDatas}) {
        if (!*store)
            *store = new CCDictionary();
    }
    return true;
}

// The caller must hold the store lock, and may use the reference only while holding it, since
// removeArmatureFileInfo can erase the entry. An unknown path gets a new empty entry.
RelativeData& CCArmatureDataManager::relativeDataLocked(const char* configFilePath) {
    return m_relativeDatas[text(configFilePath)];
}

// The shared path of the three add methods; the member pointer picks which name list of the file's
// RelativeData gets the id. Without a store or a record nothing is noted, so a failed load leaves
// no name behind.
void CCArmatureDataManager::fileRecord(CCDictionary* store, std::vector<std::string> RelativeData::*names,
                                       const char* id, CCObject* record, const char* configFilePath) {
    StoreLock lock(CCDataReaderHelper::addDataMutex());
    if (!store || !record)
        return;
    (relativeDataLocked(configFilePath).*names).push_back(text(id));
    CCObject* replaced = store->objectForKey(text(id));
    // setObject drops the store's reference to the old record, which could destroy it on the
    // loader thread while the main thread is using it. The extra retain has to come before
    // setObject and is paid back in releaseReplacedRecords. On the main thread, or when the same
    // record is filed again, none is needed.
    if (replaced && replaced != record && std::this_thread::get_id() != m_mainThread) {
        replaced->retain();
        m_replacedRecords.push_back(replaced);
    }
    store->setObject(record, text(id));
}

void CCArmatureDataManager::releaseReplacedRecords() {
    std::vector<CCObject*> replaced;
    {
        StoreLock lock(CCDataReaderHelper::addDataMutex());
        // The swap empties the shared list under the lock, and the releases follow outside it, so
        // record destructors do not run while the loader waits. Each record is also released just
        // once, even if more are parked meanwhile.
        replaced.swap(m_replacedRecords);
    }
    for (CCObject* record : replaced)
        record->release();
}

// The loader thread may file a record of the same name at any moment, which releases the one found
// here: the caller's reference lasts until the autorelease pool drains, so what it reads stays whole.
CCObject* CCArmatureDataManager::findRecord(CCDictionary* store, const char* id) {
    StoreLock lock(CCDataReaderHelper::addDataMutex());
    CCObject* record = store ? store->objectForKey(text(id)) : nullptr;
    if (record) {
        record->retain();
        record->autorelease();
    }
    return record;
}

// Only the store's reference goes: a record obtained earlier through findRecord stays valid until
// the pool drains. The name remains in its file's list.
void CCArmatureDataManager::removeRecord(CCDictionary* store, const char* id) {
    StoreLock lock(CCDataReaderHelper::addDataMutex());
    if (store)
        store->removeObjectForKey(text(id));
}

void CCArmatureDataManager::addArmatureData(const char* id, CCArmatureData* armatureData,
                                            const char* configFilePath) {
    fileRecord(m_armatureDatas, &RelativeData::armatures, id, armatureData, configFilePath);
}

CCArmatureData* CCArmatureDataManager::getArmatureData(const char* id) {
    return static_cast<CCArmatureData*>(findRecord(m_armatureDatas, id));
}

void CCArmatureDataManager::removeArmatureData(const char* id) {
    removeRecord(m_armatureDatas, id);
}

void CCArmatureDataManager::addAnimationData(const char* id, CCAnimationData* animationData,
                                             const char* configFilePath) {
    fileRecord(m_animationDatas, &RelativeData::animations, id, animationData, configFilePath);
}

CCAnimationData* CCArmatureDataManager::getAnimationData(const char* id) {
    return static_cast<CCAnimationData*>(findRecord(m_animationDatas, id));
}

void CCArmatureDataManager::removeAnimationData(const char* id) {
    removeRecord(m_animationDatas, id);
}

void CCArmatureDataManager::addTextureData(const char* id, CCTextureData* textureData,
                                           const char* configFilePath) {
    fileRecord(m_textureDatas, &RelativeData::textures, id, textureData, configFilePath);
}

CCTextureData* CCArmatureDataManager::getTextureData(const char* id) {
    return static_cast<CCTextureData*>(findRecord(m_textureDatas, id));
}

void CCArmatureDataManager::removeTextureData(const char* id) {
    removeRecord(m_textureDatas, id);
}

void CCArmatureDataManager::addArmatureFileInfo(const char* configFilePath) {
    addRelativeData(configFilePath);
    // Set before the reader starts, so that isAutoLoadSpriteFile already answers for this load.
    // The manager has a single flag, and the latest add call decides it.
    m_autoLoadSpriteFile = true;
    CCDataReaderHelper::sharedDataReaderHelper()->addDataFromFile(text(configFilePath));
}

void CCArmatureDataManager::addArmatureFileInfo(const char* imagePath, const char* plistPath,
                                                const char* configFilePath) {
    addRelativeData(configFilePath);
    // The caller names the image and plist here, so automatic loading is off and the frames are
    // added explicitly after the config file.
    m_autoLoadSpriteFile = false;
    CCDataReaderHelper::sharedDataReaderHelper()->addDataFromFile(text(configFilePath));
    addSpriteFrameFromFile(plistPath, imagePath, configFilePath);
}

void CCArmatureDataManager::addArmatureFileInfoAsync(const char* configFilePath, CCObject* target,
                                                     SEL_SCHEDULE selector) {
    addRelativeData(configFilePath);
    m_autoLoadSpriteFile = true;
    // The image and plist are passed empty because this form relies on automatic sprite loading.
    CCDataReaderHelper::sharedDataReaderHelper()->addDataFromFileAsync("", "", text(configFilePath), target,
                                                                       selector);
}

void CCArmatureDataManager::addArmatureFileInfoAsync(const char* imagePath, const char* plistPath,
                                                     const char* configFilePath, CCObject* target,
                                                     SEL_SCHEDULE selector) {
    addRelativeData(configFilePath);
    m_autoLoadSpriteFile = false;
    // The paths go over as strings, so the caller's char buffers are not needed once the arguments
    // have been built.
    CCDataReaderHelper::sharedDataReaderHelper()->addDataFromFileAsync(
        text(imagePath), text(plistPath), text(configFilePath), target, selector);
}

void CCArmatureDataManager::addSpriteFrameFromFile(const char* plistPath, const char* imagePath,
                                                   const char* configFilePath) {
    {
        // The lock covers only the note of the plist, not the loading of frames, which would
        // otherwise hold up the loader thread for as long as it takes.
        StoreLock lock(CCDataReaderHelper::addDataMutex());
        relativeDataLocked(configFilePath).plistFiles.push_back(text(plistPath));
    }
    CCArmatureFrameLoader::sharedFrameLoader()->addSpriteFrameFromFile(plistPath, imagePath);
}

// The file's lists are copied out and its entry erased under the lock, and the named records go in
// the same locked step, so no other thread sees half of the removal. Sprite frames and the
// reader's own note of the file follow after the lock is released. For an unknown path the lists
// are empty, and only removeConfigFile has an effect.
void CCArmatureDataManager::removeArmatureFileInfo(const char* configFilePath) {
    RelativeData data;
    {
        StoreLock lock(CCDataReaderHelper::addDataMutex());
        auto found = m_relativeDatas.find(text(configFilePath));
        if (found != m_relativeDatas.end()) {
            data = found->second;
            m_relativeDatas.erase(found);
        }
        for (const std::string& name : data.armatures)
            m_armatureDatas->removeObjectForKey(name);
        for (const std::string& name : data.animations)
            m_animationDatas->removeObjectForKey(name);
        for (const std::string& name : data.textures)
            m_textureDatas->removeObjectForKey(name);
    }
    for (const std::string& plist : data.plistFiles)
        CCSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromFile(plist.c_str());
    CCDataReaderHelper::sharedDataReaderHelper()->removeConfigFile(text(configFilePath));
}

bool CCArmatureDataManager::isAutoLoadSpriteFile() {
    return m_autoLoadSpriteFile;
}

// Returns a copy, which the caller can read without the lock. Asking about an unknown path also
// creates its empty entry.
RelativeData CCArmatureDataManager::getRelativeData(const char* configFilePath) {
    StoreLock lock(CCDataReaderHelper::addDataMutex());
    return relativeDataLocked(configFilePath);
}

void CCArmatureDataManager::addRelativeData(const char* configFilePath) {
    StoreLock lock(CCDataReaderHelper::addDataMutex());
    // Called for its side effect: the lookup creates the entry if there is none and leaves an
    // existing one alone.
    relativeDataLocked(configFilePath);
}

// Copies the names out under the lock, so the result stays good even if the loader replaces the
// armature right afterwards. A bone "hand" whose parentName is "arm" gives parents["hand"] ==
// "arm"; an unknown armature gives an empty map.
std::map<std::string, std::string> CCArmatureDataManager::boneParents(const char* armatureName) {
    std::map<std::string, std::string> parents;
    StoreLock lock(CCDataReaderHelper::addDataMutex());
    CCArmatureData* armature =
        m_armatureDatas ? static_cast<CCArmatureData*>(m_armatureDatas->objectForKey(text(armatureName)))
                        : nullptr;
    if (!armature)
        return parents;
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(&armature->boneDataByName, element) {
        CCBoneData* bone = static_cast<CCBoneData*>(element->getObject());
        parents[bone->name] = bone->parentName;
    }
    return parents;
}

CCArmatureFrameLoader* CCArmatureFrameLoader::sharedFrameLoader() {
    if (!s_sharedFrameLoader)
        s_sharedFrameLoader = new CCArmatureFrameLoader();
    return s_sharedFrameLoader;
}

void CCArmatureFrameLoader::purge() {
    // Deleting null does nothing, so this also works when no loader was ever made; the next
    // sharedFrameLoader call creates another.
    delete s_sharedFrameLoader;
    s_sharedFrameLoader = nullptr;
}

void CCArmatureFrameLoader::addSpriteFrameFromFile(const char* plistPath, const char* imagePath) {
    // A missing plist is skipped, while a missing image is passed on as an empty name.
    if (!plistPath || !*plistPath)
        return;
    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(plistPath,
                                                                          imagePath ? imagePath : "");
}

} // namespace extension
} // namespace engine
