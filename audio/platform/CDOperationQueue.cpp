/*
 * Runs each operation on a new thread and keeps a record of it in one process-wide list. A thread
 * marks its record finished under the queue's lock and wakes the waiters. It is joined later, by
 * the next addOperation or by a wait.
 */
#include "audio/platform/CDOperationQueue.h"

#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace engine {
namespace audio {

namespace {

struct Operation {
    std::thread thread;
    bool finished = false;
};

struct Queue {
    std::mutex mutex;
    std::condition_variable changed;
    std::list<std::shared_ptr<Operation>> operations;
};

// Never destroyed: a thread may still be running while the process exits.
Queue& queue() {
    static Queue* q = new Queue();
    return *q;
}

// Joins the threads of finished operations. Called with the lock held.
void reapFinished(Queue& q) {
    for (auto it = q.operations.begin(); it != q.operations.end();) {
        // A finished operation has already taken the lock for the last time, so joining under the
        // lock cannot deadlock.
        if ((*it)->finished) {
            if ((*it)->thread.joinable()) {
                (*it)->thread.join();
            }
            it = q.operations.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace

void CDOperationQueue::addOperation(std::function<void()> operation) {
    if (!operation) {
        return;
    }
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    reapFinished(q);
    std::shared_ptr<Operation> op = std::make_shared<Operation>();
    q.operations.push_back(op);
    // The thread is stored while the lock is held, so the record cannot become finished before its
    // thread member is set.
    op->thread = std::thread([op, operation = std::move(operation)]() {
        operation();
        Queue& queueRef = queue();
        std::lock_guard<std::mutex> guard(queueRef.mutex);
        op->finished = true;
        queueRef.changed.notify_all();
    });
}

// Must not be called from inside an operation, whose own record would stay unfinished.
void CDOperationQueue::waitUntilAllOperationsAreFinished() {
    Queue& q = queue();
    std::unique_lock<std::mutex> lock(q.mutex);
    q.changed.wait(lock, [&q]() {
        for (const std::shared_ptr<Operation>& op : q.operations) {
            if (!op->finished) {
                return false;
            }
        }
        return true;
    });
    reapFinished(q);
}

} // namespace audio
} // namespace engine
