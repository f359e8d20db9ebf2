#ifndef EXTENSIONS_ARMATURE_UTILS_CCARMATUREDATAMANAGER_H
#define EXTENSIONS_ARMATURE_UTILS_CCARMATUREDATAMANAGER_H

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "armature/datas/CCDatas.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCObject.h"

namespace engine {
namespace extension {

// What one config file brought in, so that it can be unloaded again.
struct RelativeData {
    std::vector<std::string> plistFiles;
    std::vector<std::string> armatures;
    std::vector<std::string> animations;
    std::vector<std::string> textures;
};

// The process-wide store of decoded armature, animation and texture-region data by name, and the front
// door for loading armature config files. The reader's worker thread files records here too: every
// access to the stores takes CCDataReaderHelper::addDataMutex().
class CCArmatureDataManager : public CCObject {
public:
    static CCArmatureDataManager* sharedArmatureDataManager();
    static void purge();

    ~CCArmatureDataManager() override;

    virtual bool init();

    // The getters are for the main thread: a record they return stays alive until the autorelease
    // pool drains, even when the loader thread files another under its name meanwhile.
    void addArmatureData(const char* id, CCArmatureData* armatureData, const char* configFilePath = "");
    CCArmatureData* getArmatureData(const char* id);
    void removeArmatureData(const char* id);

    void addAnimationData(const char* id, CCAnimationData* animationData, const char* configFilePath = "");
    CCAnimationData* getAnimationData(const char* id);
    void removeAnimationData(const char* id);

    void addTextureData(const char* id, CCTextureData* textureData, const char* configFilePath = "");
    CCTextureData* getTextureData(const char* id);
    void removeTextureData(const char* id);

    void addArmatureFileInfo(const char* configFilePath);
    void addArmatureFileInfo(const char* imagePath, const char* plistPath, const char* configFilePath);
    void addArmatureFileInfoAsync(const char* configFilePath, CCObject* target, SEL_SCHEDULE selector);
    void addArmatureFileInfoAsync(const char* imagePath, const char* plistPath, const char* configFilePath,
                                  CCObject* target, SEL_SCHEDULE selector);

    void addSpriteFrameFromFile(const char* plistPath, const char* imagePath,
                                const char* configFilePath = "");

    virtual void removeArmatureFileInfo(const char* configFilePath);

    bool isAutoLoadSpriteFile();

    // Releases the records the loader thread replaced (main thread; the reader calls it on delivery).
    void releaseReplacedRecords();

    // A copy of what the file brought in so far (an empty entry is made when absent): the worker may be
    // adding to the stored one.
    RelativeData getRelativeData(const char* configFilePath);
    void addRelativeData(const char* configFilePath);

    // The parent name of each bone of an armature, read under the lock (empty without the armature).
    std::map<std::string, std::string> boneParents(const char* armatureName);

    CCDictionary* getArmatureDatas() const { return m_armatureDatas; }
    CCDictionary* getAnimationDatas() const { return m_animationDatas; }
    CCDictionary* getTextureDatas() const { return m_textureDatas; }

private:
    CCArmatureDataManager() = default;
    RelativeData& relativeDataLocked(const char* configFilePath);
    // The three stores share one way of filing, finding and removing, under the store lock.
    void fileRecord(CCDictionary* store, std::vector<std::string> RelativeData::*names, const char* id,
                    CCObject* record, const char* configFilePath);
    CCObject* findRecord(CCDictionary* store, const char* id);
    void removeRecord(CCDictionary* store, const char* id);

    CCDictionary* m_armatureDatas = nullptr;
    CCDictionary* m_animationDatas = nullptr;
    CCDictionary* m_textureDatas = nullptr;
    bool m_autoLoadSpriteFile = false;
    std::map<std::string, RelativeData> m_relativeDatas;
    // Records replaced off the main thread, held (under the store lock) for the main thread to release:
    // a record scripts know must not die on the loader thread.
    std::vector<CCObject*> m_replacedRecords;
    const std::thread::id m_mainThread = std::this_thread::get_id();
};

// Loads sprite sheets into the sprite-frame cache for the armature data manager.
class CCArmatureFrameLoader {
public:
    static CCArmatureFrameLoader* sharedFrameLoader();
    static void purge();

    void addSpriteFrameFromFile(const char* plistPath, const char* imagePath);
};

} // namespace extension
} // namespace engine

#endif
