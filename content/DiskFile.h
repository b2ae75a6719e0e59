#pragma once

// A user file on disk behind a content file (File with FileStore::Disk):
// the bytes that File's stream operations read and write, at positions
// the File keeps. Every disk access goes through Utility.
//
// Read opens the file at the path. Write and ReadWrite never touch the path
// while the file is written: they work on a temporary file beside it (for
// ReadWrite starting with the path's bytes) that commit renames over the
// path once the content is complete. A temporary file that was never
// committed goes when the object goes, so an unfinished write leaves the
// path as it was.
//
// Shared by copies of one File; one thread at a time.

#include <cstdint>
#include <string>

namespace ContSrv {

class DiskFile {
public:
    DiskFile(const std::string& path, std::uint32_t mode);
    ~DiskFile();
    DiskFile(const DiskFile&) = delete;
    DiskFile& operator=(const DiskFile&) = delete;

    // The result of opening: ContRes_Success, or why there is no file.
    std::uint32_t openResult() const { return m_openResult; }
    bool isOpen() const { return m_handle >= 0; }
    // Whether a file stood at the path when this one was opened.
    bool existed() const { return m_existed; }
    bool isWritable() const { return m_writable; }
    // A write whose content has not reached the path yet.
    bool isUncommitted() const { return m_writable && !m_committed; }
    std::uint64_t size() const { return m_size; }

    bool read(std::uint64_t offset, void* destination, std::uint64_t count);
    bool write(std::uint64_t offset, const void* source, std::uint64_t count);
    bool truncate(std::uint64_t size);

    // Renames the temporary file over the path (once; later calls answer
    // ContRes_Success). Writes after it go to the file at the path.
    std::uint32_t commit();
    // Takes back a committed write while the path still names this file:
    // the file it replaced comes back, or, where no file stood, the file
    // goes. Where the replaced file could not be kept (a file system
    // without links) the new file stays. An uncommitted write has nothing
    // at the path to take back.
    std::uint32_t takeBack();

private:
    std::string m_path;
    std::string m_tempPath;
    int m_handle = -1;
    std::uint32_t m_openResult = 0;
    bool m_existed = false;
    bool m_writable = false;
    bool m_committed = false;
    bool m_replaced = false;
    // The replaced file's second name, while a committed write can still be
    // taken back.
    std::string m_keepPath;
    std::uint64_t m_size = 0;
};

} // namespace ContSrv
