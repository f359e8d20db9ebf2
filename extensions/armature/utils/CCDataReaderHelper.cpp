/*
 * Loads armature config files, either at once on the calling thread or through a queue served by
 * one worker thread. An asynchronous request goes from the main thread to the worker, which reads
 * and decodes it and queues a result. A scheduled main-thread callback takes one result per call,
 * loads its sprite sheets, updates the counters and then tells the caller. The loaded-file list
 * and the counters have no lock, so the worker must not touch them. Shutdown joins the worker
 * before it frees what the two threads share.
 */
#include "armature/utils/CCDataReaderHelper.h"

#include <algorithm>

#include "CCDirector.h"
#include "CCScheduler.h"
#include "armature/utils/CCArmatureDataManager.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "support/CCDataFilePath.h"

namespace engine {
namespace extension {

namespace {
CCDataReaderHelper* s_sharedReader = nullptr;

// The result keeps its dot and its case, so "hero.ExportJson" gives ".ExportJson", and ".JSON"
// would not count as JSON.
std::string extensionOf(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    return dot == std::string::npos ? std::string() : path.substr(dot);
}

bool isJsonExtension(const std::string& extension) {
    return extension == ".json" || extension == ".ExportJson";
}

// Reads the whole file; false when it cannot be read.
bool readWhole(const std::string& path, std::string* content) {
    unsigned long size = 0;
    unsigned char* bytes = CCFileUtils::sharedFileUtils()->getFileData(path.c_str(), "r", &size);
    if (!bytes)
        return false;
    content->assign(reinterpret_cast<const char*>(bytes), size);
    // The buffer belongs to the caller of getFileData, so it is freed once copied.
    delete[] bytes;
    return true;
}
} // namespace

std::string armatureBaseFolder(const std::string& filePath) {
    const size_t slash = filePath.find_last_of('/');
    return slash == std::string::npos ? std::string() : filePath.substr(0, slash + 1);
}

// The worker and what it shares with the main thread. Made by the main thread on the first request and
// torn down only by it, after the worker has been joined.
struct CCDataReaderHelper::AsyncState {
    // Pushed by the main thread and popped by the worker, under requestMutex.
    std::deque<ArmatureLoadRequest*> requests;
    // Pushed by the worker and popped by the main thread, under resultMutex.
    std::deque<ArmatureDecodeContext*> results;
    std::mutex requestMutex;
    std::mutex resultMutex;
    // Guards the worker's decision to sleep. The worker takes requestMutex while holding this one,
    // so no thread may take them in the opposite order.
    std::mutex sleepMutex;
    // Keeps the worker's file read apart from the sprite-sheet loads in deliverAsyncResults.
    std::mutex fileDataMutex;
    std::condition_variable wakeUp;
    bool quit = false; // under sleepMutex
    std::thread worker;
};

CCDataReaderHelper* CCDataReaderHelper::sharedDataReaderHelper() {
    if (!s_sharedReader)
        s_sharedReader = new CCDataReaderHelper();
    return s_sharedReader;
}

void CCDataReaderHelper::purge() {
    CCDataReaderHelper* reader = s_sharedReader;
    if (!reader)
        return;
    // Cleared first, so that a call to sharedDataReaderHelper during the shutdown makes a new
    // reader instead of returning this one.
    s_sharedReader = nullptr;
    reader->shutdownAsync();
    reader->m_loadedFiles.clear();
    reader->release();
}

std::recursive_mutex& CCDataReaderHelper::addDataMutex() {
    // Outlives every reader and manager: the manager locks it whether or not a worker runs.
    static std::recursive_mutex* mutex = new std::recursive_mutex();
    return *mutex;
}

CCDataReaderHelper::CCDataReaderHelper() = default;

CCDataReaderHelper::~CCDataReaderHelper() {
    shutdownAsync();
}

bool CCDataReaderHelper::isConfigFileLoaded(const std::string& filePath) const {
    return std::find(m_loadedFiles.begin(), m_loadedFiles.end(), filePath) != m_loadedFiles.end();
}

void CCDataReaderHelper::removeConfigFile(const std::string& filePath) {
    auto last = std::find(m_loadedFiles.rbegin(), m_loadedFiles.rend(), filePath);
    // A reverse iterator's base() lies one past its element, while erase needs the element itself.
    // For a match on the last entry, last.base() is end() and next(last).base() is that entry.
    if (last != m_loadedFiles.rend())
        m_loadedFiles.erase(std::next(last).base());
}

void CCDataReaderHelper::addDataFromFile(const std::string& filePath) {
    if (isConfigFileLoaded(filePath))
        return;
    m_loadedFiles.push_back(filePath);

    const std::string extension = extensionOf(filePath);
    std::string content;
    if (!readWhole(filePath, &content)) {
        // Off the list again, so that a later load of the path is not skipped.
        CCLog("cannot read the armature file %s", filePath.c_str());
        removeConfigFile(filePath);
        return;
    }

    // The request stays null here, which makes decodeTarget choose the shared manager.
    ArmatureDecodeContext context;
    context.filePath = filePath;
    context.baseFilePath = armatureBaseFolder(filePath);
    if (extension == ".xml")
        decodeXML(content, &context);
    else if (isJsonExtension(extension))
        decodeJSON(content, &context);
}

void CCDataReaderHelper::addDataFromFileAsync(const std::string& imagePath, const std::string& plistPath,
                                              const std::string& filePath, CCObject* target,
                                              SEL_SCHEDULE selector) {
    if (isConfigFileLoaded(filePath)) {
        if (target && selector) {
            // A path counts as loaded from the moment it is queued, so this may report a batch
            // still under way: 4 files with 1 pending give 0.75. Both counters are zero when idle,
            // and the first case avoids dividing by that zero.
            const float progress = m_pending == 0 && m_total == 0 ? 1.0f
                                                                  : static_cast<float>(m_total - m_pending) /
                                                                        static_cast<float>(m_total);
            (target->*selector)(progress);
        }
        return;
    }
    m_loadedFiles.push_back(filePath);

    if (!m_async) {
        m_async.reset(new AsyncState());
        // The flag belongs to this worker from the start; nothing left over can end it.
        m_async->quit = false;
        // The worker gets the bare pointer, so it never reads m_async, which belongs to the main
        // thread.
        AsyncState* state = m_async.get();
        m_async->worker = std::thread([this, state] { loadWorker(state); });
    }
    // Must be tested before the count goes up: only the first pending file starts the callback,
    // and deliverAsyncResults stops it when the count returns to zero.
    if (m_pending == 0) {
        CCDirector::sharedDirector()->getScheduler()->scheduleSelector(
            schedule_selector(CCDataReaderHelper::deliverAsyncResults), this, 0, false);
    }
    ++m_pending;
    ++m_total;
    if (target)
        target->retain();

    ArmatureLoadRequest* request = new ArmatureLoadRequest();
    request->filePath = filePath;
    request->fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(filePath.c_str());
    request->baseFilePath = armatureBaseFolder(filePath);
    request->target = target;
    request->selector = selector;
    request->manager = CCArmatureDataManager::sharedArmatureDataManager();
    request->autoLoadSpriteFile = request->manager && request->manager->isAutoLoadSpriteFile();
    request->imagePath = imagePath;
    request->plistPath = plistPath;
    // Other extensions decode as XML here, where they find no root element.
    request->format =
        isJsonExtension(extensionOf(filePath)) ? ArmatureLoadRequest::kJSON : ArmatureLoadRequest::kXML;

    {
        std::lock_guard<std::mutex> lock(m_async->requestMutex);
        m_async->requests.push_back(request);
    }
    // The worker checks the queue and starts waiting under this mutex, so the notification cannot
    // fall between the two and be lost. The request lock is already released, which keeps to the
    // worker's lock order.
    std::lock_guard<std::mutex> sleep(m_async->sleepMutex);
    m_async->wakeUp.notify_one();
}

// Runs on the worker thread until told to quit, handling one request per turn in the order they
// were queued.
void CCDataReaderHelper::loadWorker(AsyncState* state) {
    for (;;) {
        ArmatureLoadRequest* request = nullptr;
        {
            std::lock_guard<std::mutex> lock(state->requestMutex);
            if (!state->requests.empty()) {
                request = state->requests.front();
                state->requests.pop_front();
            }
        }
        if (!request) {
            std::unique_lock<std::mutex> sleep(state->sleepMutex);
            bool empty;
            {
                std::lock_guard<std::mutex> lock(state->requestMutex);
                empty = state->requests.empty();
            }
            if (!empty)
                continue;
            // Looked at only when the queue is empty, so requests already queued are still decoded
            // before the thread ends.
            if (state->quit)
                return;
            state->wakeUp.wait(sleep);
            // Goes back to the queue after any wake-up, so a spurious one does no harm.
            continue;
        }

        {
            // Held for the read alone. Decoding runs outside it, so the main thread can load
            // sheets meanwhile.
            std::lock_guard<std::mutex> files(state->fileDataMutex);
            request->readFailed = !readWhole(request->fullPath, &request->fileContent);
        }

        ArmatureDecodeContext* context = new ArmatureDecodeContext();
        context->request = request;
        context->filePath = request->filePath;
        context->baseFilePath = request->baseFilePath;
        // A failed read skips decoding but still yields a result, since the main thread has to
        // lower the pending count and take the path off the list.
        if (!request->readFailed) {
            if (request->format == ArmatureLoadRequest::kJSON)
                decodeJSON(request->fileContent, context);
            else
                decodeXML(request->fileContent, context);
        }
        // The bytes are done with; only the request's settings travel on.
        std::string().swap(request->fileContent);

        std::lock_guard<std::mutex> lock(state->resultMutex);
        // From here the main thread owns the context and its request and will delete both, so the
        // worker must not use them again.
        state->results.push_back(context);
    }
}

void CCDataReaderHelper::removeConfigFileIfFailed(const ArmatureLoadRequest* request) {
    if (request->readFailed) {
        CCLog("cannot read the armature file %s", request->filePath.c_str());
        // Done at delivery and not in the worker, because the list is unlocked. Afterwards the
        // path can be requested again.
        removeConfigFile(request->filePath);
    }
}

void CCDataReaderHelper::deliverAsyncResults(float dt) {
    CC_UNUSED_PARAM(dt);
    if (!m_async)
        return;
    ArmatureDecodeContext* context = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_async->resultMutex);
        if (m_async->results.empty())
            return;
        context = m_async->results.front();
        m_async->results.pop_front();
    }
    // Unscheduling or a purging callback must not free the reader under this call.
    retain();
    ArmatureLoadRequest* request = context->request;
    CCArmatureDataManager* manager = request->manager;

    // The caller's own sheet is loaded only when both its image and its plist were named.
    if (manager && !request->imagePath.empty() && !request->plistPath.empty()) {
        std::lock_guard<std::mutex> files(m_async->fileDataMutex);
        manager->addSpriteFrameFromFile(request->plistPath.c_str(), request->imagePath.c_str(), "");
    }
    // A queued name such as "hero" stands for the pair hero.plist and hero.png; the pair is
    // skipped when either path comes back empty.
    for (const std::string& sheet : context->configFileQueue) {
        // Names from the file stay inside its folder and the search roots.
        const std::string plist = ccDataFilePath((sheet + ".plist").c_str(), request->filePath.c_str());
        const std::string image = ccDataFilePath((sheet + ".png").c_str(), request->filePath.c_str());
        if (!manager || plist.empty() || image.empty())
            continue;
        std::lock_guard<std::mutex> files(m_async->fileDataMutex);
        manager->addSpriteFrameFromFile(plist.c_str(), image.c_str(), "");
    }
    removeConfigFileIfFailed(request);
    if (manager)
        manager->releaseReplacedRecords();

    // All bookkeeping is done before the caller hears of it, so that the callback may queue more work
    // or purge.
    --m_pending;
    // With 4 files and 1 left this is 0.75. Requests made midway raise the total: after 1 of 2
    // (0.5), queueing two more makes the next delivery 2 of 4, again 0.5.
    const float progress = static_cast<float>(m_total - m_pending) / static_cast<float>(m_total);
    // Copied out because the request is deleted before the callback runs.
    CCObject* target = request->target;
    const SEL_SCHEDULE selector = request->selector;
    delete request;
    delete context;
    // The batch is closed before the callback, so a request made inside it starts new counts and
    // schedules delivery afresh.
    if (m_pending == 0) {
        m_total = 0;
        CCDirector::sharedDirector()->getScheduler()->unscheduleSelector(
            schedule_selector(CCDataReaderHelper::deliverAsyncResults), this);
    }

    if (target) {
        if (selector)
            (target->*selector)(progress);
        // Balances the retain made when the file was queued, and comes after the callback so the
        // target lives through it.
        target->release();
    }
    release();
}

// Both purge and the destructor come here; the second call finds no state and returns. The join
// blocks until the worker has decoded what is still queued.
void CCDataReaderHelper::shutdownAsync() {
    if (!m_async)
        return;
    {
        std::lock_guard<std::mutex> sleep(m_async->sleepMutex);
        // Set under sleepMutex, so the worker either sees it before it waits or is already waiting
        // and gets the notification.
        m_async->quit = true;
        m_async->wakeUp.notify_one();
    }
    if (m_async->worker.joinable())
        m_async->worker.join();
    // Results nobody will deliver now: let their targets go.
    for (ArmatureDecodeContext* context : m_async->results) {
        // No lock is needed for the results any more, as the worker has ended.
        if (context->request->manager)
            context->request->manager->releaseReplacedRecords();
        if (context->request->target)
            context->request->target->release();
        delete context->request;
        delete context;
    }
    m_async.reset();
    // A nonzero count means the delivery callback is still scheduled.
    if (m_pending > 0) {
        CCDirector::sharedDirector()->getScheduler()->unscheduleSelector(
            schedule_selector(CCDataReaderHelper::deliverAsyncResults), this);
    }
    m_pending = 0;
    m_total = 0;
}

} // namespace extension
} // namespace engine
