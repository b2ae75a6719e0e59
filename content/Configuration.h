#pragma once

// ContSrv::Configuration reads and writes a content kind's catalogue: the
// list of its contents with numbers, names, data file names, favourite flags
// and related files. The catalogue is a file of the in-memory table:
//
//   "PChd", header value 4, entry count N (big-endian 32-bit each), then N
//   entries: "Entr", body length L, then the body: number (big-endian
//   32-bit), a 0 byte, the favourite byte, name NUL, file name NUL, each
//   related file name NUL.
//
// A damaged or missing catalogue reads as an empty list and getResult()
// tells why (ContRes_ReadError for a short file, ContRes_BadFileFormat for
// wrong tags or counts and lengths that the bytes present cannot hold; such
// counts are never trusted for an allocation). A failed write reports its
// error and keeps the list in memory. Failures are also printed. One thread
// uses a Configuration at a time.
//
// ConfigurationEntrySum only reads the entry count.

#include "content/ContentTypes.h"
#include "content/File.h"
#include "content/cvlcontsrv_export.h"

#include <cstdint>
#include <vector>

namespace ContSrv {

class CVLCONTSRV_API Configuration : public File {
public:
    // Opens path with mode. With a list, the object's list becomes a copy of
    // it and nothing is read or written yet; without one, an existing file
    // (not created by this open) is read at once.
    Configuration(const char* path, std::uint32_t mode, const std::vector<_ContentInfo>* list = nullptr);
    Configuration(const Configuration& other) = default;
    Configuration& operator=(const Configuration& other) = default;
    ~Configuration() override;

    // The object's own list; what is changed through it is what
    // setContentInfo(nullptr) writes. Always ContRes_Success.
    std::uint32_t getContentInfo(std::vector<_ContentInfo>*& list);
    // Takes a copy of list when it is not null, then writes the list from
    // offset 0 (entries numbered ContentNumber_Void are left out; a longer
    // old file keeps its tail, which readers ignore). ContRes_Success, or
    // ContRes_WriteError with the list kept.
    std::uint32_t setContentInfo(const std::vector<_ContentInfo>* list);

private:
    void readConfigurationFile();
    std::uint32_t writeConfigurationFile();
    void failRead(const char* format, std::uint32_t result);

    std::vector<_ContentInfo> m_list;
};

class CVLCONTSRV_API ConfigurationEntrySum : public File {
public:
    // Sets *count to the catalogue's entry count (its low 16 bits) when the
    // file starts with "PChd" and a whole header; otherwise leaves it.
    ConfigurationEntrySum(const char* path, std::uint16_t* count);
    ~ConfigurationEntrySum() override;
};

} // namespace ContSrv
