#ifndef GAME_NET_TSWITCHLIST_H
#define GAME_NET_TSWITCHLIST_H

#include <list>
#include <mutex>
#include <utility>

// Queue between threads: producers append to the write list under the mutex; the one consumer
// works on the read list without it. The lists trade places only when the read list is empty,
// so elements come out exactly once and in the order they went in.
template <typename T> class TSwitchList {
public:
    TSwitchList() = default;
    TSwitchList(const TSwitchList&) = delete;
    TSwitchList& operator=(const TSwitchList&) = delete;
    virtual ~TSwitchList() = default;

    // Producer side (any thread). A null element is ignored.
    void Push(const T* element) {
        if (!element) {
            return;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pWrite->push_back(*element);
    }

    void Push(T&& element) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pWrite->push_back(std::move(element));
    }

    // Consumer side: hands the producers' batch over once the consumer's list is empty.
    void Switch() {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_pRead->empty()) {
            return;
        }
        std::swap(m_pRead, m_pWrite);
    }

    // Consumer side, without the mutex: the consumer's list only.
    bool Empty() const { return m_pRead->empty(); }
    T& Front() { return m_pRead->front(); }
    void PopFront() { m_pRead->pop_front(); }
    void ClearRead() { m_pRead->clear(); }

    // Drops everything, both lists. Only while no consumer is walking its list.
    void Clear() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_listA.clear();
        m_listB.clear();
    }

    // Whether both lists are empty. Only while the consumer is kept from changing its list.
    bool Idle() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_pRead->empty() && m_pWrite->empty();
    }

    // Puts the element ahead of every other, in whichever list comes out first. Only while the
    // consumer is kept from changing its list.
    void PushFront(T&& element) {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::list<T>* first = m_pRead->empty() ? m_pWrite : m_pRead;
        first->push_front(std::move(element));
    }

    // Elements waiting on the producers' side (for diagnostics and tests).
    size_t PendingCount() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_pWrite->size();
    }

private:
    std::list<T> m_listA;
    std::list<T> m_listB;
    std::list<T>* m_pWrite = &m_listB;
    std::list<T>* m_pRead = &m_listA;
    std::mutex m_mutex;
};

#endif
