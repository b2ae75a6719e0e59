// Two faults the thread checker must report under the options the threaded
// suites run with (scripts/test): a block freed while another thread may
// still read it through memcpy, and two mutexes taken in both orders. Both
// happen inside intercepted calls, which options such as
// ignore_noninstrumented_modules silently stop checking for the project's
// own code; the probe's test fails unless both are reported.

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

// Called through a pointer the compiler cannot see through, so the copy is
// the C library's (intercepted) memcpy and is not optimised away.
void* (*volatile g_copy)(void*, const void*, std::size_t) = std::memcpy;
std::atomic<int> g_seen{0};

void freeWhileAnotherThreadReads()
{
    auto* block = new char[64];
    std::memset(block, 1, 64);
    std::atomic<bool> copied{false};
    std::thread reader([&] {
        char copy[64];
        g_copy(copy, block, sizeof copy);
        g_seen.store(copy[0], std::memory_order_relaxed);
        // Relaxed: it orders nothing, so the free below races the copy.
        copied.store(true, std::memory_order_relaxed);
    });
    while (!copied.load(std::memory_order_relaxed))
        std::this_thread::yield();
    delete[] block;
    reader.join();
}

void takeTwoMutexesInBothOrders()
{
    std::mutex first;
    std::mutex second;
    {
        std::lock_guard<std::mutex> a(first);
        std::lock_guard<std::mutex> b(second);
    }
    {
        std::lock_guard<std::mutex> b(second);
        std::lock_guard<std::mutex> a(first);
    }
}

} // namespace

int main()
{
    freeWhileAnotherThreadReads();
    takeTwoMutexesInBothOrders();
    std::puts("tsan probe ran");
    return 0;
}
