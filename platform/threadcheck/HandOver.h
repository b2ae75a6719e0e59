#pragma once

// Hand-overs between threads that the thread checker cannot see by itself:
// an object made on one thread and posted through Qt's event queue, whose
// lock is not instrumented, to the thread that delivers it. The poster
// calls handOver(object) once the object is complete and before it posts;
// the deliverer calls takeOver(object) before it reads the object. Outside
// a ThreadSanitizer build both do nothing.
//
// Header-only, no library: callable from any layer.

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif

namespace ThreadCheck {

inline void handOver([[maybe_unused]] const void* object)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_release(const_cast<void*>(object));
#endif
}

inline void takeOver([[maybe_unused]] const void* object)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(const_cast<void*>(object));
#endif
}

} // namespace ThreadCheck
