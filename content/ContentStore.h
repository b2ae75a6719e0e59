#pragma once

// ContSrv::ContentStore: the one place that decides where a path lives.
//
// Paths at or below a table root (the work and the preset directory) are
// entries of the in-memory file table (ContSrv::File); a directory of the
// table is a path prefix that exists while an entry lies below it, so it
// needs no creating. Every other path is a file or directory on disk,
// reached only through Utility. A disk root (the storage directory) wins
// over a table root that encloses it. Roots are compared by whole path
// components.
//
// Each table operation runs under the table's lock, so a check and its act
// (exists, then size) see one state. Answers are ContRes codes; nothing
// throws. A store is a small value: make one where it is needed.

#include "content/ContentTypes.h"
#include "content/cvlcontsrv_export.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ContSrv {

class CVLCONTSRV_API ContentStore {
public:
    // File-type bits of Status::mode, as in a stat record.
    static constexpr std::uint32_t Mode_TypeMask = 0xF000;
    static constexpr std::uint32_t Mode_Directory = 0x4000;
    static constexpr std::uint32_t Mode_Regular = 0x8000;
    static constexpr std::uint32_t Mode_Link = 0xA000;

    struct Status {
        std::uint32_t mode = 0; // type bits and permission bits
        std::uint64_t size = 0; // bytes
        bool isDirectory() const { return (mode & Mode_TypeMask) == Mode_Directory; }
        bool isRegular() const { return (mode & Mode_TypeMask) == Mode_Regular; }
    };

    // tableRoots: directories (each ending with "/") whose paths are table
    // entries; diskRoots: directories below them that stay on disk. Empty
    // roots are ignored.
    explicit ContentStore(std::vector<std::string> tableRoots, std::vector<std::string> diskRoots = {});

    bool isTablePath(const std::string& path) const;

    // ContRes_Success with the status, or ContRes_StatError when nothing is
    // at the path. stat follows a symbolic link on disk, lstat does not.
    std::uint32_t stat(const std::string& path, Status& status) const;
    std::uint32_t lstat(const std::string& path, Status& status) const;

    // The names directly below directory, without "." and "..", sorted;
    // ContRes_OpenError when it is no directory that can be read.
    std::uint32_t list(const std::string& directory, std::vector<std::string>& names) const;

    // Copies a file, replacing what is at to (a failed copy leaves to as it
    // was). ContRes_OpenError when from cannot be read, ContRes_WriteError
    // when to cannot be written.
    std::uint32_t copy(const std::string& from, const std::string& to) const;
    // Moves a file, replacing what is at to in one step. Both paths must
    // lie in the same store; ContRes_RenameError otherwise or on failure.
    std::uint32_t rename(const std::string& from, const std::string& to) const;
    // Test seam: a rename from a path ending with suffix fails with
    // ContRes_RenameError and moves nothing, as on a failing medium.
    void failRenamesFrom(std::string suffix) { m_failingRenameSuffix = std::move(suffix); }
    // Removes a file; a missing table entry is no failure.
    std::uint32_t remove(const std::string& path) const;

private:
    static bool isBelow(const std::string& path, const std::string& root);

    std::vector<std::string> m_tableRoots;
    std::vector<std::string> m_diskRoots;
    std::string m_failingRenameSuffix;
};

} // namespace ContSrv
