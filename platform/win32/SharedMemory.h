#pragma once

// Win32::SharedMemory: a named region of memory that other processes of the
// same user can map.
//
// Regions live in the POSIX shared-memory namespace under "/tirn-<name>".
// The creator makes the region exclusively (an existing region of the name
// is never taken over), with mode 0600, zero-filled, and removes the name
// when it unmaps: openers that have it mapped keep their view, later opens
// fail. A region with an empty name is anonymous: it can only be created,
// and it is shared with nobody.
//
// Names may hold letters, digits, '-', '_' and '.', at most 200 characters;
// other names are refused, so outside text can never steer the path.

#include "platform/win32/win32_export.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Win32 {

class TIRN_WIN32_API SharedMemory {
public:
    // Creates and maps a region of size bytes (size > 0). Null when the
    // name is invalid, already taken, or the system refuses.
    static std::unique_ptr<SharedMemory> create(const std::string& name, std::uint64_t size);
    // Maps the whole of an existing region read/write. Null when there is
    // no region of that name or it cannot be mapped.
    static std::unique_ptr<SharedMemory> open(const std::string& name);

    static bool isValidName(const std::string& name);

    // Unmaps the view; the creator also removes the name.
    ~SharedMemory();
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;

    void* data() const { return m_data; }
    std::uint64_t size() const { return m_size; }
    bool isCreator() const { return m_creator; }
    const std::string& name() const { return m_name; }

    // Unmaps at once; false when the system refused (the view is then
    // forgotten anyway). The destructor calls it.
    bool unmap();

private:
    SharedMemory() = default;

    std::string m_name;
    void* m_data = nullptr;
    std::uint64_t m_size = 0;
    bool m_creator = false;
};

} // namespace Win32
