#pragma once

// CMA::ContentAccess: one content data file and its data buffer for the
// life of a job step. The file is opened (and its data taken) on
// construction; finish, or the destructor, gives the data back (written
// unless the file was opened for reading) and closes the file.

#include "parammodel/jobs/JobTools.h"

#include <cstdint>

namespace CMA {

class ContentAccess {
public:
    ContentAccess(JobTools& tools, std::uint32_t type, std::uint32_t number, std::uint32_t mode);
    ContentAccess(JobTools& tools, const char* path, std::uint32_t mode);
    ~ContentAccess();
    ContentAccess(const ContentAccess&) = delete;
    ContentAccess& operator=(const ContentAccess&) = delete;

    bool hasFile() const { return file != nullptr; }
    // Null without a file or when its data cannot be taken.
    ContSrv::Data* data() const { return buffer; }
    // Gives the data back and closes the file: Result_Success when both
    // went well (a write reached the file), Result_OpenContentsError
    // otherwise (also without a file or data).
    std::uint32_t finish();

private:
    JobTools& tools;
    ContSrv::DataFile* file = nullptr;
    ContSrv::Data* buffer = nullptr;
};

// Writes a fresh content of its kind into a temporary set's models and from
// there into data.
using BuildContent = std::uint32_t (*)(JobTools& tools, TemporaryCoreModel* model, ContSrv::Data* data);

// Copies the stored content (with its open mode) into data: Result_Success,
// or Result_OpenContentsError when its data cannot be taken. A missing
// content gives, with build, what build writes into the emptied data, and
// without it Result_OpenContentsError.
std::uint32_t loadContentData(JobTools& tools, std::uint32_t type, std::uint32_t number, ContSrv::Data* data,
                              BuildContent build);

} // namespace CMA
