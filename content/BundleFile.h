#pragma once

// ContSrv::BundleFile: a project bundle that owns its buffer and its path.
//
// Opened for reading, the whole file is read into the buffer first: from
// the file table for a path of the work or preset directory, from disk
// otherwise. Opened for writing, the bundle is built in the buffer when the
// bundle is destroyed (on the save/load worker) and then stored: on disk
// through a temporary file beside the path renamed over it, in the table
// as a replacing entry. The final save progress goes out only once the file
// is stored; a failed or cancelled save leaves the file at the path as it
// was.
//
// One thread at a time, like every project file.

#include "content/ContentStore.h"
#include "content/Data.h"
#include "content/ProjectFile.h"
#include "content/cvlcontsrv_export.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ContSrv {

namespace detail {
// The buffer, made before the project file that reads it. Readers of other
// bundle formats build on it as well.
struct CVLCONTSRV_API BundleBuffer {
    BundleBuffer() = default;
    BundleBuffer(const std::string& path, std::uint32_t mode, const ContentStore& store);
    std::unique_ptr<Data> data;
    std::uint32_t readResult = ContRes_Success;
};
} // namespace detail

class CVLCONTSRV_API BundleFile : private detail::BundleBuffer, public ProjectFile {
public:
    // result: the reading's or the parsing's result, ContRes_Success for a
    // bundle to write.
    BundleFile(const std::string& path, std::uint32_t mode, Server* server, std::uint32_t projectId,
               const ContentStore& store, std::uint32_t& result);
    BundleFile(const BundleFile&) = delete;
    BundleFile& operator=(const BundleFile&) = delete;
    // Builds and stores a bundle being written, then reports the end.
    ~BundleFile() override;

    const std::string& getPath() const { return m_path; }
    // A save that was refused: nothing is built, stored or reported.
    void discard() { m_writeOnDestroy = false; }

protected:
    void sendProgress(std::uint32_t value, std::uint32_t result) override;

private:
    std::string m_path;
    ContentStore m_store;
    bool m_holdEnd = false;
    std::uint32_t m_endValue = 0;
    std::uint32_t m_endResult = ContRes_Success;
};

} // namespace ContSrv
