// The kernel layer's facilities live in their own files, added by sync.cmake and
// threads.cmake; this file keeps the library non-empty while they grow.
namespace Win32 {
} // namespace Win32
