#include "content/DiskFile.h"

#include "content/ContentTypes.h"
#include "content/Utility.h"

#include <sys/stat.h>

#include <algorithm>
#include <vector>

namespace ContSrv {

namespace {

// Positions and sizes of content files are signed 32-bit.
constexpr std::uint64_t MaxFileSize = 0x7FFFFFFF;

// Copies every byte of the file at path into handle; the size copied in
// size.
std::uint32_t copyInto(const std::string& path, int handle, std::uint64_t& size)
{
    int source = -1;
    std::uint32_t result = Utility::openFile(path.c_str(), source);
    if (result != ContRes_Success)
        return result;
    result = Utility::size(source, size);
    if (result == ContRes_Success && size > MaxFileSize)
        result = ContRes_BadFileFormat;
    std::vector<unsigned char> block(64 * 1024);
    for (std::uint64_t done = 0; result == ContRes_Success && done < size;) {
        const std::uint64_t n = std::min<std::uint64_t>(block.size(), size - done);
        result = Utility::read(source, done, block.data(), n);
        if (result == ContRes_Success)
            result = Utility::write(handle, done, block.data(), n);
        done += n;
    }
    Utility::close(source);
    return result;
}

} // namespace

DiskFile::DiskFile(const std::string& path, std::uint32_t mode)
    : m_path(path)
{
    if (mode == OpenMode_Read) {
        m_openResult = Utility::openFile(path.c_str(), m_handle);
        if (m_openResult == ContRes_Success) {
            m_openResult = Utility::size(m_handle, m_size);
            if (m_openResult == ContRes_Success && m_size > MaxFileSize)
                m_openResult = ContRes_BadFileFormat;
        }
        m_existed = m_openResult == ContRes_Success;
    } else if (mode == OpenMode_Write || mode == OpenMode_ReadWrite) {
        struct stat status {};
        const bool present = Utility::stat(path.c_str(), &status) == ContRes_Success;
        m_existed = present && S_ISREG(status.st_mode);
        // Only a file is ever replaced, never a folder or a device.
        m_openResult =
            present && !m_existed ? ContRes_OpenError : Utility::createTemporary(path.c_str(), m_tempPath, m_handle);
        m_writable = m_openResult == ContRes_Success;
        if (m_writable && mode == OpenMode_ReadWrite && m_existed)
            m_openResult = copyInto(path, m_handle, m_size);
    } else {
        m_openResult = ContRes_OpenError;
    }
    if (m_openResult != ContRes_Success && m_handle >= 0) {
        Utility::close(m_handle);
        m_handle = -1;
        if (!m_tempPath.empty())
            Utility::remove(m_tempPath.c_str());
        m_writable = false;
    }
}

DiskFile::~DiskFile()
{
    if (m_handle >= 0)
        Utility::close(m_handle);
    if (isUncommitted())
        Utility::remove(m_tempPath.c_str());
    if (!m_keepPath.empty())
        Utility::remove(m_keepPath.c_str());
}

bool DiskFile::read(std::uint64_t offset, void* destination, std::uint64_t count)
{
    return isOpen() && Utility::read(m_handle, offset, destination, count) == ContRes_Success;
}

bool DiskFile::write(std::uint64_t offset, const void* source, std::uint64_t count)
{
    if (!m_writable || offset + count > MaxFileSize)
        return false;
    if (Utility::write(m_handle, offset, source, count) != ContRes_Success)
        return false;
    m_size = std::max(m_size, offset + count);
    return true;
}

bool DiskFile::truncate(std::uint64_t size)
{
    if (!m_writable || Utility::truncate(m_handle, size) != ContRes_Success)
        return false;
    m_size = size;
    return true;
}

std::uint32_t DiskFile::commit()
{
    if (!m_writable)
        return ContRes_InvalidParameter;
    if (m_committed)
        return ContRes_Success;
    const std::uint32_t result =
        Utility::replaceWithTemporary(m_handle, m_tempPath.c_str(), m_path.c_str(), m_replaced, m_keepPath);
    // After the rename the file is the path's, whatever the result says.
    m_committed = result == ContRes_Success || Utility::isFileOf(m_handle, m_path.c_str());
    return result;
}

std::uint32_t DiskFile::takeBack()
{
    if (!m_committed || !Utility::isFileOf(m_handle, m_path.c_str()))
        return ContRes_Success;
    if (!m_replaced)
        return Utility::remove(m_path.c_str());
    if (m_keepPath.empty())
        return ContRes_Success;
    const std::uint32_t result = Utility::rename(m_keepPath.c_str(), m_path.c_str());
    // Either way the second name is no longer ours to remove: after a failed
    // rename it is the only name the replaced file still has.
    m_keepPath.clear();
    return result;
}

} // namespace ContSrv
