#pragma once

// ContSrv::StoragePath: the path rules of the storage area, shared by the
// storage client, the work client and the server.
//
// Roots and paths are compared by whole path components: "/s" holds "/s"
// and "/s/x", never "/sx". Plain functions of the caller's thread; only
// confine looks at the disk.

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

} // namespace StoragePath
} // namespace ContSrv
