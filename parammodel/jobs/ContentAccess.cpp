/*
 * Holds a content data file open together with its data buffer and hands both back through a
 * single finish step, which the destructor also runs. loadContentData uses this to copy a stored
 * content into the caller's data, or, when no file opens, lets a build callback fill that data
 * through a temporary model set.
 */
#include "parammodel/jobs/ContentAccess.h"

#include "content/Data.h"
#include "parammodel/jobs/JobResults.h"

namespace CMA {

ContentAccess::ContentAccess(JobTools& tools, std::uint32_t type, std::uint32_t number, std::uint32_t mode)
    : tools(tools)
    , file(tools.openContentDataFile(type, number, mode))
    , buffer(tools.catchContentData(file))
{
}

ContentAccess::ContentAccess(JobTools& tools, const char* path, std::uint32_t mode)
    : tools(tools)
    , file(tools.openContentDataFile(path, mode))
    , buffer(tools.catchContentData(file))
{
}

ContentAccess::~ContentAccess()
{
    (void)finish();
}

std::uint32_t ContentAccess::finish()
{
    if (file == nullptr)
        return JOB::Result_OpenContentsError;
    const bool hadData = buffer != nullptr;
    // The buffer goes back while the file is still open, since the release needs both; the close
    // follows even if the release failed.
    const std::uint32_t released = hadData ? tools.releaseContentData(file, buffer) : JOB::Result_UnknownError;
    const std::uint32_t closed = tools.closeContentDataFile(file);
    // Clearing the pointers makes a second call, such as the destructor's after an explicit
    // finish, return at the top.
    file = nullptr;
    buffer = nullptr;
    return hadData && released == JOB::Result_Success && closed == JOB::Result_Success ? JOB::Result_Success
                                                                                       : JOB::Result_OpenContentsError;
}

std::uint32_t loadContentData(JobTools& tools, std::uint32_t type, std::uint32_t number, ContSrv::Data* data,
                              BuildContent build)
{
    if (data == nullptr)
        return JOB::Result_UnknownError;
    ContentAccess content(tools, type, number, ContSrv::OpenMode_Read);
    if (content.hasFile()) {
        if (content.data() == nullptr)
            return JOB::Result_OpenContentsError;
        *data = *content.data();
        return JOB::Result_Success;
    }
    if (build == nullptr)
        return JOB::Result_OpenContentsError;
    TemporaryCoreModel* model = tools.createTemporaryModel();
    if (model == nullptr)
        return JOB::Result_UnknownError;
    data->clear();
    const std::uint32_t result = build(tools, model, data);
    // Destroyed whatever build returned, so a failed build leaks no model set.
    JobTools::destroyTemporaryModel(model);
    return result;
}

} // namespace CMA
