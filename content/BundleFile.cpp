/*
 * Reads a whole bundle into memory for ProjectFile to parse, or has a bundle built in memory and
 * stores it when the object is destroyed. BundleBuffer comes before ProjectFile among the bases,
 * so the buffer exists when ProjectFile takes its pointer and outlives ProjectFile's destructor.
 * While the destructor builds, sendProgress keeps the end value back, so that a failed store can
 * still turn it into an error.
 */
#include "content/BundleFile.h"

#include "content/File.h"
#include "content/Server.h"
#include "content/Utility.h"

namespace ContSrv {
namespace {

bool isEnd(std::uint32_t value)
{
    return value == ProgressValue_End || value == ProgressValue_CancelEnd || value == ProgressValue_ErrorEnd;
}

} // namespace

detail::BundleBuffer::BundleBuffer(const std::string& path, std::uint32_t mode, const ContentStore& store)
{
    if (mode != OpenMode_Read) {
        data = std::make_unique<Data>();
        return;
    }
    if (store.isTablePath(path)) {
        DataFile file(path.c_str(), OpenMode_Read);
        Data* read = file.isOpened() ? file.openData() : nullptr;
        if (read == nullptr) {
            readResult = ContRes_OpenError;
            return;
        }
        data.reset(read);
        return;
    }
    Data* read = nullptr;
    readResult = Utility::readWholeFile(path.c_str(), read);
    data.reset(read);
    // Keeps the rule that ContRes_Success means data is set.
    if (readResult == ContRes_Success && !data)
        readResult = ContRes_ReadError;
}

BundleFile::BundleFile(const std::string& path, std::uint32_t mode, Server* server, std::uint32_t projectId,
                       const ContentStore& store, std::uint32_t& result)
    : detail::BundleBuffer(path, mode, store)
    , ProjectFile(data.get(), mode, server, projectId, result)
    , m_path(path)
    , m_store(store)
{
    // ProjectFile's constructor has already run, on a buffer that may be null; the reading's own
    // error replaces whatever it reported.
    if (readResult != ContRes_Success)
        result = readResult;
}

BundleFile::~BundleFile()
{
    if (!m_writeOnDestroy)
        return;
    m_writeOnDestroy = false;
    m_holdEnd = true;
    // Has to run here and not in a base destructor: by then virtual calls no longer reach this
    // class's sendProgress, and the end could not be held.
    writeJSFCubeFile(m_directory);
    m_holdEnd = false;
    if (m_endValue == ProgressValue_End) {
        // Stored in one step: the old file stays until the new one is
        // complete.
        std::uint32_t stored = ContRes_Success;
        if (m_store.isTablePath(m_path)) {
            const std::string temporary = m_path + ".saving";
            stored =
                File::setFile(temporary.c_str(), reinterpret_cast<const char*>(data->getData()), data->getSize()) &&
                        File::replaceFile(temporary.c_str(), m_path.c_str())
                    ? ContRes_Success
                    : ContRes_WriteError;
        } else {
            stored = Utility::writeWholeFile(m_path.c_str(), *data);
        }
        // For example, End with ContRes_Success becomes ErrorEnd with ContRes_WriteError.
        if (stored != ContRes_Success) {
            m_endValue = ProgressValue_ErrorEnd;
            m_endResult = stored;
        }
    }
    if (isEnd(m_endValue))
        ProjectFile::sendProgress(m_endValue, m_endResult);
}

void BundleFile::sendProgress(std::uint32_t value, std::uint32_t result)
{
    if (m_holdEnd && isEnd(value)) {
        m_endValue = value;
        m_endResult = result;
        return;
    }
    ProjectFile::sendProgress(value, result);
}

} // namespace ContSrv
