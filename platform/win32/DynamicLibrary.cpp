#include "platform/win32/DynamicLibrary.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Win32 {

namespace {

bool trusted(const struct stat& info)
{
    return (info.st_uid == ::geteuid() || info.st_uid == 0) && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// A folder above the library's own: as trusted, or a sticky folder of the
// user or root such as /tmp, where nobody else can rename or remove what
// lies in it.
bool trustedAncestor(const struct stat& info)
{
    return trusted(info) ||
           ((info.st_uid == ::geteuid() || info.st_uid == 0) && S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX));
}

// Whether every folder from the library's own up to the root is trusted:
// whoever may replace any of them may replace the library.
bool trustedFolders(const std::string& file)
{
    std::string folder = file.substr(0, std::max<std::size_t>(file.rfind('/'), 1));
    for (bool own = true;; own = false) {
        struct stat info {};
        if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            !(own ? trusted(info) : trustedAncestor(info)))
            return false;
        if (folder == "/")
            return true;
        folder = folder.substr(0, std::max<std::size_t>(folder.rfind('/'), 1));
    }
}

} // namespace

void* openLibrary(const std::string& path, int& error, std::string* message)
{
    error = 0;
    if (path.empty() || path.front() != '/') {
        error = EINVAL;
        if (message)
            *message = "not an absolute path";
        return nullptr;
    }
    // The checks apply to the file the links lead to and to its folder.
    char real[PATH_MAX];
    if (::realpath(path.c_str(), real) == nullptr) {
        error = errno;
        if (message)
            *message = "missing";
        return nullptr;
    }
    const std::string file(real);
    struct stat fileInfo {};
    if (::stat(file.c_str(), &fileInfo) != 0 || !S_ISREG(fileInfo.st_mode) || !trusted(fileInfo) ||
        !trustedFolders(file)) {
        error = EACCES;
        if (message)
            *message = "file or a folder above it not owned by the user or root, or writable by others";
        return nullptr;
    }
    void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        error = ELIBBAD;
        if (message) {
            const char* text = ::dlerror();
            *message = text ? text : "";
        }
    }
    return handle;
}

void closeLibrary(void* handle)
{
    if (handle != nullptr)
        ::dlclose(handle);
}

void* findLibrarySymbol(void* handle, const char* symbol, int& error)
{
    error = 0;
    void* address = handle != nullptr && symbol != nullptr ? ::dlsym(handle, symbol) : nullptr;
    if (address == nullptr)
        error = ENOENT;
    return address;
}

std::string getModuleFolder(const void* address)
{
    Dl_info info{};
    if (::dladdr(address, &info) == 0 || info.dli_fname == nullptr)
        return {};
    char real[PATH_MAX];
    if (::realpath(info.dli_fname, real) == nullptr)
        return {};
    std::string file(real);
    const std::size_t slash = file.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string() : file.substr(0, slash);
}

} // namespace Win32
