#include "platform/win32/SharedMemory.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Win32 {
namespace {

std::string pathOf(const std::string& name)
{
    return "/tirn-" + name;
}

void* mapFd(int fd, std::uint64_t size)
{
    void* p = ::mmap(nullptr, static_cast<size_t>(size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return p == MAP_FAILED ? nullptr : p;
}

} // namespace

bool SharedMemory::isValidName(const std::string& name)
{
    if (name.size() > 200)
        return false;
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '_' || c == '.';
        if (!ok)
            return false;
    }
    return true;
}

std::unique_ptr<SharedMemory> SharedMemory::create(const std::string& name, std::uint64_t size)
{
    if (size == 0 || size > static_cast<std::uint64_t>(SIZE_MAX / 2) || !isValidName(name))
        return nullptr;

    std::unique_ptr<SharedMemory> region(new SharedMemory);
    region->m_name = name;
    region->m_size = size;
    region->m_creator = true;

    if (name.empty()) {
        void* p = ::mmap(nullptr, static_cast<size_t>(size), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            return nullptr;
        region->m_data = p;
        return region;
    }

    const std::string path = pathOf(name);
    const int fd = ::shm_open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return nullptr;
    // The mode is checked again: an umask cannot widen it, but be explicit.
    (void)::fchmod(fd, 0600);
    void* p = nullptr;
    if (::ftruncate(fd, static_cast<off_t>(size)) == 0)
        p = mapFd(fd, size);
    ::close(fd);
    if (p == nullptr) {
        ::shm_unlink(path.c_str());
        return nullptr;
    }
    region->m_data = p;
    return region;
}

std::unique_ptr<SharedMemory> SharedMemory::open(const std::string& name)
{
    if (name.empty() || !isValidName(name))
        return nullptr;
    const std::string path = pathOf(name);
    const int fd = ::shm_open(path.c_str(), O_RDWR | O_CLOEXEC, 0);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    void* p = nullptr;
    std::uint64_t size = 0;
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        size = static_cast<std::uint64_t>(st.st_size);
        p = mapFd(fd, size);
    }
    ::close(fd);
    if (p == nullptr)
        return nullptr;
    std::unique_ptr<SharedMemory> region(new SharedMemory);
    region->m_name = name;
    region->m_size = size;
    region->m_data = p;
    return region;
}

bool SharedMemory::unmap()
{
    if (m_data == nullptr)
        return true;
    const bool ok = ::munmap(m_data, static_cast<size_t>(m_size)) == 0;
    m_data = nullptr;
    if (m_creator && !m_name.empty())
        ::shm_unlink(pathOf(m_name).c_str());
    m_creator = false;
    return ok;
}

SharedMemory::~SharedMemory()
{
    unmap();
}

} // namespace Win32
