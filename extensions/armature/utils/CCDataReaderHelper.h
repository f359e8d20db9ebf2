#ifndef EXTENSIONS_ARMATURE_UTILS_CCDATAREADERHELPER_H
#define EXTENSIONS_ARMATURE_UTILS_CCDATAREADERHELPER_H

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cocoa/CCObject.h"

namespace engine {
namespace extension {

class CCArmatureDataManager;

// One asynchronous file. Everything but fileContent and readFailed is set on the main thread before the
// worker sees the request.
struct ArmatureLoadRequest {
    enum Format { kXML = 0, kJSON = 1 };

    std::string filePath;
    // The path resolved on the main thread, so that the worker only reads bytes.
    std::string fullPath;
    std::string fileContent;
    bool readFailed = false;
    int format = kXML;
    std::string baseFilePath;
    CCObject* target = nullptr;
    SEL_SCHEDULE selector = nullptr;
    bool autoLoadSpriteFile = false;
    std::string imagePath;
    std::string plistPath;
    CCArmatureDataManager* manager = nullptr;
};

// The state of one file while it decodes.
struct ArmatureDecodeContext {
    ArmatureLoadRequest* request = nullptr;
    // Sprite-sheet base names the JSON reader found, for the main thread to load.
    std::deque<std::string> configFileQueue;
    float contentScale = 1.0f;
    std::string filePath;
    std::string baseFilePath;
    float toolVersion = 0.0f;
    float dataVersion = 0.0f;
};

// Reads armature config files (XML and JSON) into the data manager, on the calling thread or on one
// worker thread. Paths already loaded are skipped until removeConfigFile.
class CCDataReaderHelper : public CCObject {
public:
    static CCDataReaderHelper* sharedDataReaderHelper();
    // Stops the worker, drops undelivered results, empties the loaded-file list and releases the reader.
    static void purge();

    // Serialises every access to the data manager's stores between the main thread and the worker.
    static std::recursive_mutex& addDataMutex();

    ~CCDataReaderHelper() override;

    void addDataFromFile(const std::string& filePath);
    // selector is a member of target taking the progress (0 to 1); either may be null.
    void addDataFromFileAsync(const std::string& imagePath, const std::string& plistPath,
                              const std::string& filePath, CCObject* target, SEL_SCHEDULE selector);
    void removeConfigFile(const std::string& filePath);
    bool isConfigFileLoaded(const std::string& filePath) const;

    static void decodeXML(const std::string& content, ArmatureDecodeContext* context);
    static void decodeJSON(const std::string& content, ArmatureDecodeContext* context);

    // Main thread, every frame while requests are pending: delivers at most one finished file.
    void deliverAsyncResults(float dt);

private:
    struct AsyncState;

    CCDataReaderHelper();
    void loadWorker(AsyncState* state);
    void shutdownAsync();
    void removeConfigFileIfFailed(const ArmatureLoadRequest* request);

    std::vector<std::string> m_loadedFiles;
    std::unique_ptr<AsyncState> m_async;
    unsigned int m_pending = 0;
    unsigned int m_total = 0;
};

// The folder part of a path, up to and including its last "/"; empty without one.
std::string armatureBaseFolder(const std::string& filePath);

} // namespace extension
} // namespace engine

#endif
