#pragma once

// A named lock, as plug-in classes keep one per guarded member: the name is
// only for people reading a thread dump. Not recursive.

#include <mutex>
#include <string>

namespace vst3 {

class FLock {
public:
    explicit FLock(std::string name = {})
        : name_(std::move(name))
    {
    }
    FLock(const FLock&) = delete;
    FLock& operator=(const FLock&) = delete;

    void lock() { mutex_.lock(); }
    void unlock() { mutex_.unlock(); }
    bool trylock() { return mutex_.try_lock(); }
    const std::string& name() const { return name_; }

private:
    std::string name_;
    std::mutex mutex_;
};

// Holds an FLock for a scope.
class FGuard {
public:
    explicit FGuard(FLock& lock)
        : lock_(lock)
    {
        lock_.lock();
    }
    ~FGuard() { lock_.unlock(); }
    FGuard(const FGuard&) = delete;
    FGuard& operator=(const FGuard&) = delete;

private:
    FLock& lock_;
};

} // namespace vst3
