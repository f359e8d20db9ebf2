#ifndef ENGINE_PLATFORM_CCTHREAD_H
#define ENGINE_PLATFORM_CCTHREAD_H

namespace engine {

// Per-pass helper of worker threads. Engine objects on worker threads are not autoreleased (the pool
// manager belongs to the main thread), so there is no platform pool to set up on this platform; the
// class keeps the workers' shape: construct at the start of a pass, destroy at its end.
class CCThread {
public:
    CCThread() = default;
    ~CCThread() = default;

    CCThread(const CCThread&) = delete;
    CCThread& operator=(const CCThread&) = delete;

    void createAutoreleasePool() { m_bPoolCreated = true; }
    bool hasAutoreleasePool() const { return m_bPoolCreated; }

private:
    bool m_bPoolCreated = false;
};

} // namespace engine

#endif
