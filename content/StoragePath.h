#pragma once

// ContSrv::StoragePath: the path rules of the storage area, shared by the
// storage client, the work client and the server.
//
// Roots and paths are compared by whole path components: "/s" holds "/s"
// and "/s/x", never "/sx". Plain functions of the caller's thread; only
// confine and Pinned look at the disk.
//
// A path is checked when a request arrives, but used later, by the worker.
// So that a folder swapped for a symbolic link in between cannot lead a
// write out of the storage area, each content server registers its area,
// and every file operation of Utility pins a path inside a registered area
// at the moment of use (Pinned): the folder that holds the path's last
// component is reached by a walk from the area's root that follows no
// symbolic link but those confine accepts, and the operation then names
// that folder through the descriptor the walk opened.

#include "content/cvlcontsrv_export.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ContSrv {
namespace StoragePath {

// True when path is root itself or lies below it. A trailing "/" of either
// is ignored; an empty root holds nothing.
CVLCONTSRV_API bool isInside(const std::string& path, const std::string& root);

// The absolute path with "//", "." and ".." resolved and no trailing "/"
// ("/" stays "/"). ContRes_IllegalFileName for a relative path, an empty
// one, one holding a NUL byte, or one whose ".." climbs above "/".
CVLCONTSRV_API std::uint32_t normalize(const std::string& path, std::string& out);

// Normalises path and checks that it lies inside root (root itself only
// when allowRoot), then resolves the part of it that exists on disk and
// checks that it still lies inside root, or inside one of the followed
// roots (where the storage area's own links lead, such as the mount points
// of storage devices): no symbolic link leads anywhere else.
// ContRes_Success with the normalised path in out, else
// ContRes_IllegalFileName and out unchanged.
CVLCONTSRV_API std::uint32_t confine(const std::string& path, const std::string& root, bool allowRoot,
                                     const std::vector<std::string>& followedRoots, std::string& out);

// Registers (or updates) owner's storage area: its root and the roots its
// own links may lead to. Callable from any thread.
CVLCONTSRV_API void registerArea(const void* owner, const std::string& root,
                                 const std::vector<std::string>& followedRoots);
CVLCONTSRV_API void unregisterArea(const void* owner);

// One path, resolved for one use. A path outside every registered area (or
// the root of one) is used as it stands; one inside is pinned as described
// above, and refused (isUsable false) when the walk meets a symbolic link
// leading out of the area, something other than a folder, or a folder that
// is missing. Where the system offers no descriptor paths (/proc), the
// path is used as it stands.
class CVLCONTSRV_API Pinned {
public:
    explicit Pinned(const char* path);
    ~Pinned();
    Pinned(const Pinned&) = delete;
    Pinned& operator=(const Pinned&) = delete;

    bool isUsable() const { return m_usable; }
    // The path the operation uses while this object lives.
    const char* c_str() const { return m_path.c_str(); }
    // Whether the path lies inside a registered area (and was walked).
    bool isPinned() const { return m_folder >= 0; }

private:
    int m_folder = -1;
    bool m_usable = false;
    std::string m_path;
};

} // namespace StoragePath
} // namespace ContSrv
