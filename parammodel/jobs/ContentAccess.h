#pragma once

// CMA::ContentAccess: one content data file and its data buffer for the
// life of a job step. The file is opened (and its data taken) on
// construction; finish, or the destructor, gives the data back (written
// unless the file was opened for reading) and closes the file.

#include "content/Data.h"
#include "modeltree/ModelNode.h"
#include "parammodel/jobs/JobTools.h"

#include <algorithm>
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

// A head record and a counted list: the head node, the count, then nodeAt(0)
// to nodeAt(count - 1).
template <class NodeAt>
void writeCountedRecords(JobTools& tools, ContSrv::Data* data, ModelSrv::ModelNode& head, std::uint16_t count,
                         NodeAt nodeAt)
{
    tools.serializeDataFromOptionalNode(data, head);
    tools.writeCount(data, count);
    for (std::uint16_t i = 0; i < count; ++i)
        tools.serializeDataFromOptionalNode(data, nodeAt(i));
}

// Reads what writeCountedRecords writes, forced; of the list at most limit
// records (the rest is not read). False on a read error.
template <class NodeAt>
bool readCountedRecords(JobTools& tools, ContSrv::Data* data, ModelSrv::ModelNode& head, std::uint32_t limit,
                        NodeAt nodeAt)
{
    tools.deserializeDataToOptionalNode(data, head, true);
    std::uint32_t count = 0;
    if (!data->hasReadError() && tools.readCount(data, count)) {
        const std::uint32_t fit = std::min(count, limit);
        for (std::uint32_t i = 0; i < fit && !data->hasReadError(); ++i)
            tools.deserializeDataToOptionalNode(data, nodeAt(static_cast<std::uint16_t>(i)), true);
    }
    return !data->hasReadError();
}

} // namespace CMA
