#pragma once

// ContSrv::MemFile: stream operations over a Data buffer that holds a whole
// container (the project bundle derives from it). The buffer is borrowed:
// the caller keeps it alive for the MemFile's lifetime and frees it.
// One thread uses a MemFile at a time.

#include "content/ContentTypes.h"
#include "content/Data.h"
#include "content/cvlcontsrv_export.h"

#include <cstdint>

namespace ContSrv {

class CVLCONTSRV_API MemFile {
public:
    // buffer may be null: every operation then fails.
    MemFile(Data* const buffer, std::uint32_t mode);

    // size × count bytes at the buffer's position; ContRes_WriteError when
    // fewer were written. Answers the bytes written.
    std::uint64_t tmpwrite(const void* source, std::uint64_t size, std::uint64_t count);
    // The low 32 bits as 4 big-endian bytes; answers 1, or 0 when refused.
    std::uint64_t tmpwrite(std::uint64_t value);
    // Only in OpenMode_Read (else ContRes_ReadError, 0): up to size × count
    // bytes; answers the bytes read, ContRes_ReadError when fewer arrived.
    std::uint64_t fread(void* destination, std::uint64_t size, std::uint64_t count);
    // Data::seek; ContRes_SeekError when refused.
    int fseek(std::int32_t offset, int whence);
    std::int32_t ftell();
    // Appends data's bytes at the position (unless OpenMode_Read), then
    // deletes data. Null gives ContRes_InvalidParameter.
    std::uint32_t closeData(Data* data);
    void releaseData(Data* data);
    bool isNewFile() const { return m_mode == OpenMode_Write; }
    std::uint32_t getResult() const { return m_result; }

protected:
    // size bytes at (offset, whence) ((0, 1): from the position) in a new
    // buffer of this file's mode (empty in OpenMode_Write); null when the
    // seek is refused or fewer bytes are there.
    Data* readData(std::uint64_t size, std::int32_t offset, int whence);
    WaveformData* readWaveformData(std::uint64_t size, std::int32_t offset, int whence);
    std::uint64_t readUnsigned32(std::uint32_t* destination, std::uint64_t count);
    std::uint64_t readUnsigned64(std::uint64_t* destination, std::uint64_t count);
    // Only in OpenMode_Write (else ContRes_WriteError, 0).
    std::uint64_t writeUnsigned32(const std::uint32_t* source, std::uint64_t count);

    Data* getBuffer() const { return m_buffer; }
    std::uint32_t getOpenMode() const { return m_mode; }
    void setResult(std::uint32_t result) { m_result = result; }

private:
    template <typename Buffer> Buffer* readInto(std::uint64_t size, std::int32_t offset, int whence);

    Data* m_buffer;
    std::uint32_t m_result = ContRes_Success;
    std::uint32_t m_mode;
};

} // namespace ContSrv
