/*
 * Parses a catalogue file into m_list and writes m_list back. The constructor reads,
 * setContentInfo writes, and a read that fails goes through failRead, which leaves the list empty
 * and the reason as the object's result. Each direction works on a local first, the reader on its
 * own list and the writer on a memory image, so m_list is filled and the file written only from
 * complete data. bodyLength, the writer and the reader share one body layout and have to change
 * together.
 */
#include "content/Configuration.h"

#include "platform/cvljstd/JDebug.h"

#include <cstring>
#include <memory>

namespace ContSrv {
namespace {

constexpr unsigned char HeaderTag[4] = {'P', 'C', 'h', 'd'};
constexpr unsigned char EntryTag[4] = {'E', 'n', 't', 'r'};
// Written to the header; the reader takes the word in but does not compare it.
constexpr std::uint32_t HeaderValue = 4;
// "Entr" and the body length: the least one entry takes.
constexpr std::uint64_t EntryHeadSize = 8;

constexpr const char* ReadFailure = "can't read data from configuration file[%s].\n";
constexpr const char* BadChunk = "Configuration file [%s] has a bad chunk ID.\n";
constexpr const char* WriteFailure = "can't write data to configuration file[%s].\n";

// Must add up exactly what the writer puts after the length: the number, two flag bytes and each
// text with its NUL. Name "Ab", file name "x.bin" and no related files give 4 + 1 + 1 + 3 + 6 =
// 15. The sum is 64-bit so that the caller can notice one too large for the 32-bit field.
std::uint64_t bodyLength(const _ContentInfo& info)
{
    std::uint64_t length = 4 + 1 + 1 + info.name.size() + 1 + info.fileName.size() + 1;
    for (const std::string& related : info.relatedFiles)
        length += related.size() + 1;
    return length;
}

bool writeText(Data& data, const std::string& text)
{
    return data.write(text.c_str(), text.size() + 1) == text.size() + 1;
}

} // namespace

Configuration::Configuration(const char* path, std::uint32_t mode, const std::vector<_ContentInfo>* list)
    : File(path, mode, false)
{
    if (list != nullptr)
        m_list = *list;
    else if (!isNewFile())
        readConfigurationFile();
}

Configuration::~Configuration() = default;

std::uint32_t Configuration::getContentInfo(std::vector<_ContentInfo>*& list)
{
    list = &m_list;
    return ContRes_Success;
}

std::uint32_t Configuration::setContentInfo(const std::vector<_ContentInfo>* list)
{
    // With the pointer from getContentInfo no copy is needed, as its edits are already in m_list.
    if (list != nullptr && list != &m_list)
        m_list = *list;
    return writeConfigurationFile();
}

void Configuration::failRead(const char* format, std::uint32_t result)
{
    JSTD::JDebug::dumpError(format, getFilename());
    m_list.clear();
    setErrorToResult(result);
}

void Configuration::readConfigurationFile()
{
    m_list.clear();
    unsigned char tag[4];
    if (readUnsigned8(tag, 4) != 4)
        return failRead(ReadFailure, ContRes_ReadError);
    if (std::memcmp(tag, HeaderTag, 4) != 0)
        return failRead(BadChunk, ContRes_BadFileFormat);
    std::uint32_t header[2];
    if (readUnsigned32(header, 2) != 2)
        return failRead(ReadFailure, ContRes_ReadError);
    const std::uint32_t count = header[1];

    // Each entry takes at least its tag and length: a count the rest of the
    // file cannot hold is refused before anything is allocated.
    const std::uint64_t left = currentSize() - static_cast<std::uint64_t>(ftell());
    // With 20 bytes left, 20 / 8 = 2, so a count of 3 is refused.
    if (count > left / EntryHeadSize)
        return failRead(ReadFailure, ContRes_BadFileFormat);

    std::vector<_ContentInfo> list(count);
    for (_ContentInfo& info : list) {
        if (readUnsigned8(tag, 4) != 4)
            return failRead(ReadFailure, ContRes_ReadError);
        if (std::memcmp(tag, EntryTag, 4) != 0)
            return failRead(BadChunk, ContRes_BadFileFormat);
        std::uint32_t length = 0;
        if (readUnsigned32(&length, 1) != 1)
            return failRead(ReadFailure, ContRes_ReadError);
        if (length == 0)
            continue; // no body: an empty record that is not written back

        // readData refuses a length that runs past the end of the file.
        std::unique_ptr<Data> body(readData(length, 0, 1));
        if (!body)
            return failRead(ReadFailure, ContRes_BadFileFormat);
        body->rewind();
        std::uint32_t number = 0;
        unsigned char flags[2];
        const char* name = nullptr;
        const char* fileName = nullptr;
        // The order of these reads is the layout of the body. body is freed at the end of this
        // round, so the texts are copied into info below.
        if (body->read(&number, 1) != 1 || body->read(flags, 2) != 2 || (name = body->getStringPointer()) == nullptr ||
            (fileName = body->getStringPointer()) == nullptr)
            return failRead(ReadFailure, ContRes_BadFileFormat);
        info.number = number;
        info.favorite = static_cast<_ContFavoriteFlag>(flags[1]);
        info.name = name;
        info.fileName = fileName;
        // The related names carry no count: the end of the body is what ends them.
        while (!body->isEnd()) {
            const char* related = body->getStringPointer();
            if (related == nullptr)
                return failRead(ReadFailure, ContRes_BadFileFormat);
            info.relatedFiles.emplace_back(related);
        }
    }
    m_list = std::move(list);
    setErrorToResult(ContRes_Success);
}

std::uint32_t Configuration::writeConfigurationFile()
{
    // The whole catalogue is built first and written with one write, so a
    // failure leaves the file as it was.
    Data image;
    // Counted apart from m_list.size(), as entries numbered ContentNumber_Void are skipped: three
    // entries with one of them void give 2.
    std::uint32_t written = 0;
    bool ok = image.write(HeaderTag, 4) == 4 && image.write(std::uint64_t{HeaderValue}) == 1 &&
              image.write(std::uint64_t{0}) == 1;
    for (const _ContentInfo& info : m_list) {
        if (!ok)
            break;
        if (info.number == ContentNumber_Void)
            continue;
        const std::uint64_t length = bodyLength(info);
        ok = length <= 0xFFFFFFFFu && image.write(EntryTag, 4) == 4 && image.write(length) == 1 &&
             image.write(std::uint64_t{info.number}) == 1;
        const unsigned char flags[2] = {0, static_cast<unsigned char>(info.favorite & 0xFF)};
        ok = ok && image.write(flags, 2) == 2 && writeText(image, info.name) && writeText(image, info.fileName);
        for (const std::string& related : info.relatedFiles)
            ok = ok && writeText(image, related);
        ++written;
    }
    if (ok) {
        // Offset 8 is the count's place, after the 4-byte tag and the 4-byte header value; it held
        // 0 until the number of entries was known.
        ok = image.seek(8, 0) == 0 && image.write(std::uint64_t{written}) == 1;
    }
    if (ok) {
        // Reading in the constructor or an earlier write has moved the file position, so it goes
        // back to the start first.
        ok = fseek(0, 0) == 0 && fwrite(image.getData(), 1, image.getSize()) == image.getSize();
    }
    if (!ok) {
        JSTD::JDebug::dumpError(WriteFailure, getFilename());
        setErrorToResult(ContRes_WriteError);
        return ContRes_WriteError;
    }
    setErrorToResult(ContRes_Success);
    return ContRes_Success;
}

ConfigurationEntrySum::ConfigurationEntrySum(const char* path, std::uint16_t* count)
    : File(path, OpenMode_Read, false)
{
    unsigned char tag[4];
    std::uint32_t header[2];
    // The count is taken from the header as it stands, without walking the entries; 70000 arrives
    // as 70000 - 65536 = 4464. A null count is accepted, and nothing is stored then.
    if (readUnsigned8(tag, 4) == 4 && std::memcmp(tag, HeaderTag, 4) == 0 && readUnsigned32(header, 2) == 2 &&
        count != nullptr)
        *count = static_cast<std::uint16_t>(header[1]);
}

ConfigurationEntrySum::~ConfigurationEntrySum() = default;

} // namespace ContSrv
