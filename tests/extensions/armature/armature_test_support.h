#ifndef TESTS_EXTENSIONS_ARMATURE_ARMATURE_TEST_SUPPORT_H
#define TESTS_EXTENSIONS_ARMATURE_ARMATURE_TEST_SUPPORT_H

// A resource folder of the test's own behind the file utilities, for armature files the tests write, and a
// fresh data manager and reader before and after.

#include <functional>
#include <string>
#include <vector>

#include "armature/utils/CCArmatureDataManager.h"
#include "armature/utils/CCDataReaderHelper.h"
#include "support/files_test_support.h"

namespace armaturetest {

class ArmatureFiles {
public:
    ArmatureFiles() : m_files(m_dir.path() + "res/", m_dir.path() + "writable/") {
        filestest::makeDirs(m_dir.path() + "res");
        engine::extension::CCArmatureDataManager::purge();
    }
    ~ArmatureFiles() { engine::extension::CCArmatureDataManager::purge(); }
    ArmatureFiles(const ArmatureFiles&) = delete;
    ArmatureFiles& operator=(const ArmatureFiles&) = delete;

    // Writes a file under the resource folder; returns the name as the tests load it.
    std::string write(const std::string& name, const std::string& bytes) const {
        filestest::writeFile(m_dir.path() + "res/" + name, bytes);
        return name;
    }

private:
    filestest::TempDir m_dir;
    filestest::FileUtilsScope m_files;
};

inline engine::extension::CCArmatureDataManager* manager() {
    return engine::extension::CCArmatureDataManager::sharedArmatureDataManager();
}

// The target of asynchronous loads: the progress of each delivery, in order.
class Progress : public engine::CCObject {
public:
    void report(float progress) {
        reports.push_back(progress);
        if (onReport)
            onReport(progress);
    }

    std::vector<float> reports;
    std::function<void(float)> onReport;
};

const engine::SEL_SCHEDULE kReport = schedule_selector(Progress::report);

// Frame index of a bone's frames in a movement; null when there is none.
inline engine::extension::CCFrameData* frameOf(engine::extension::CCMovementData* movement, const char* bone,
                                               int index) {
    engine::extension::CCMovementBoneData* movementBone =
        movement ? movement->getMovementBoneData(bone) : nullptr;
    if (!movementBone || index >= static_cast<int>(movementBone->frameList.count()))
        return nullptr;
    return movementBone->getFrameData(index);
}

// Entries in one of the manager's stores.
inline unsigned int stored(engine::CCDictionary* store) {
    return store ? store->count() : 0;
}

} // namespace armaturetest

#endif
