#include "content/File.h"

#include "content/DiskFile.h"
#include "content/Utility.h"
#include "platform/byteorder/ByteOrder.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

namespace ContSrv {
namespace {

using Bytes = std::vector<unsigned char>;

// Files stay below 2 GiB: positions and sizes are signed 32-bit.
constexpr std::uint64_t MaxFileSize = 0x7FFFFFFF;

struct FixedEntry {
    const unsigned char* bytes = nullptr;
    std::uint64_t size = 0;
};

struct Table {
    std::mutex lock;
    std::map<std::string, std::shared_ptr<Bytes>> files;
    std::map<std::string, FixedEntry> fixedFiles;
};

Table& table()
{
    static Table instance;
    return instance;
}

template <typename Map> bool removePrefix(Map& map, const std::string& prefix)
{
    bool removed = false;
    for (auto it = map.lower_bound(prefix); it != map.end() && it->first.compare(0, prefix.size(), prefix) == 0;) {
        it = map.erase(it);
        removed = true;
    }
    return removed;
}

} // namespace

// ---------------------------------------------------------------------------
// The table

bool File::setFile(const char* path, const char* bytes, std::uint64_t size)
{
    if (path == nullptr || (bytes == nullptr && size != 0) || size > MaxFileSize)
        return false;
    Table& t = table();
    std::lock_guard guard(t.lock);
    if (t.files.find(path) == t.files.end()) {
        const auto* begin = reinterpret_cast<const unsigned char*>(bytes);
        t.files.emplace(path, std::make_shared<Bytes>(begin, begin + size));
    }
    t.fixedFiles.erase(path);
    return true;
}

bool File::setFixedFile(const char* path, const char* bytes, std::uint64_t size)
{
    if (path == nullptr || (bytes == nullptr && size != 0) || size > MaxFileSize)
        return false;
    Table& t = table();
    std::lock_guard guard(t.lock);
    t.fixedFiles.emplace(path, FixedEntry{reinterpret_cast<const unsigned char*>(bytes), size});
    t.files.erase(path);
    return true;
}

bool File::remove(const char* path)
{
    if (path == nullptr || *path == '\0')
        return false;
    Table& t = table();
    std::lock_guard guard(t.lock);
    const std::string key(path);
    if (key.back() != '*') {
        t.files.erase(key);
        t.fixedFiles.erase(key);
        return true;
    }
    const std::string prefix = key.substr(0, key.size() - 1);
    const bool removedFiles = removePrefix(t.files, prefix);
    const bool removedFixed = removePrefix(t.fixedFiles, prefix);
    return removedFiles || removedFixed;
}

bool File::rename(const char* from, const char* to)
{
    if (from == nullptr || to == nullptr)
        return false;
    Table& t = table();
    std::lock_guard guard(t.lock);
    if (t.files.count(to) != 0 || t.fixedFiles.count(to) != 0)
        return false;
    if (auto it = t.files.find(from); it != t.files.end()) {
        auto entry = it->second;
        t.files.erase(it);
        t.files.emplace(to, std::move(entry));
        return true;
    }
    if (auto it = t.fixedFiles.find(from); it != t.fixedFiles.end()) {
        const FixedEntry entry = it->second;
        t.fixedFiles.erase(it);
        t.fixedFiles.emplace(to, entry);
        return true;
    }
    return false;
}

bool File::exists(const char* path)
{
    if (path == nullptr)
        return false;
    Table& t = table();
    std::lock_guard guard(t.lock);
    return t.files.count(path) != 0 || t.fixedFiles.count(path) != 0;
}

std::uint64_t File::filesize(const char* path)
{
    if (path == nullptr)
        return 0;
    Table& t = table();
    std::lock_guard guard(t.lock);
    if (auto it = t.files.find(path); it != t.files.end())
        return it->second->size();
    if (auto it = t.fixedFiles.find(path); it != t.fixedFiles.end())
        return it->second.size;
    return 0;
}

bool File::statFile(const char* path, std::uint64_t& size)
{
    if (path == nullptr)
        return false;
    Table& t = table();
    std::lock_guard guard(t.lock);
    if (auto it = t.files.find(path); it != t.files.end()) {
        size = it->second->size();
        return true;
    }
    if (auto it = t.fixedFiles.find(path); it != t.fixedFiles.end()) {
        size = it->second.size;
        return true;
    }
    return false;
}

namespace {

template <typename Map> bool anyBelow(const Map& map, const std::string& prefix)
{
    auto it = map.lower_bound(prefix);
    return it != map.end() && it->first.compare(0, prefix.size(), prefix) == 0 && it->first.size() > prefix.size();
}

template <typename Map> void collectBelow(const Map& map, const std::string& prefix, std::vector<std::string>& names)
{
    for (auto it = map.lower_bound(prefix); it != map.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
        const std::string rest = it->first.substr(prefix.size());
        if (rest.empty())
            continue;
        const std::size_t slash = rest.find('/');
        names.push_back(slash == std::string::npos ? rest : rest.substr(0, slash + 1));
    }
}

} // namespace

bool File::hasEntriesBelow(const std::string& directory)
{
    if (directory.empty() || directory.back() != '/')
        return false;
    Table& t = table();
    std::lock_guard guard(t.lock);
    return anyBelow(t.files, directory) || anyBelow(t.fixedFiles, directory);
}

std::vector<std::string> File::listDirectory(const std::string& directory)
{
    std::vector<std::string> names;
    if (directory.empty() || directory.back() != '/')
        return names;
    {
        Table& t = table();
        std::lock_guard guard(t.lock);
        collectBelow(t.files, directory, names);
        collectBelow(t.fixedFiles, directory, names);
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

bool File::copyFile(const char* from, const char* to)
{
    if (from == nullptr || to == nullptr || std::strcmp(from, to) == 0)
        return false;
    Table& t = table();
    std::lock_guard guard(t.lock);
    std::shared_ptr<Bytes> copy;
    if (auto it = t.files.find(from); it != t.files.end())
        copy = std::make_shared<Bytes>(*it->second);
    else if (auto fixed = t.fixedFiles.find(from); fixed != t.fixedFiles.end())
        copy = std::make_shared<Bytes>(fixed->second.bytes, fixed->second.bytes + fixed->second.size);
    else
        return false;
    // A new entry: files still open on the old bytes of `to` keep them.
    t.files[to] = std::move(copy);
    t.fixedFiles.erase(to);
    return true;
}

bool File::replaceFile(const char* from, const char* to)
{
    if (from == nullptr || to == nullptr)
        return false;
    if (std::strcmp(from, to) == 0)
        return exists(from);
    Table& t = table();
    std::lock_guard guard(t.lock);
    if (auto it = t.files.find(from); it != t.files.end()) {
        auto entry = it->second;
        t.files.erase(it);
        t.fixedFiles.erase(to);
        t.files[to] = std::move(entry);
        return true;
    }
    if (auto it = t.fixedFiles.find(from); it != t.fixedFiles.end()) {
        const FixedEntry entry = it->second;
        t.fixedFiles.erase(it);
        t.files.erase(to);
        t.fixedFiles[to] = entry;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// An open file

File::File(const char* path, std::uint32_t mode, bool unused)
    : m_filename(path != nullptr ? path : "")
    , m_mode(mode)
{
    open(path, mode, unused);
}

File::File(const char* path, std::uint32_t mode, FileStore store)
    : m_filename(path != nullptr ? path : "")
    , m_mode(mode)
{
    if (store == FileStore::Disk)
        openOnDisk(path, mode);
    else
        open(path, mode, false);
}

File::File(const File& other) = default;
File& File::operator=(const File& other) = default;
File::~File() = default;

void File::open(const char* path, std::uint32_t mode, bool)
{
    m_opened = false;
    m_fixed = false;
    m_newFile = false;
    m_entry.reset();
    m_disk.reset();
    m_fixedBytes = nullptr;
    m_fixedSize = 0;
    if (path == nullptr || *path == '\0') {
        m_result = ContRes_OpenError;
        return;
    }
    Table& t = table();
    std::lock_guard guard(t.lock);
    switch (mode) {
    case OpenMode_Read:
        if (auto it = t.files.find(path); it != t.files.end()) {
            m_entry = it->second;
        } else if (auto fixed = t.fixedFiles.find(path); fixed != t.fixedFiles.end()) {
            m_fixed = true;
            m_fixedBytes = fixed->second.bytes;
            m_fixedSize = fixed->second.size;
        } else {
            m_result = ContRes_OpenError;
            return;
        }
        break;
    case OpenMode_ReadWrite: {
        auto& entry = t.files[path];
        if (!entry) {
            entry = std::make_shared<Bytes>();
            m_newFile = true;
        }
        m_entry = entry;
        break;
    }
    case OpenMode_Write: {
        auto& entry = t.files[path];
        if (!entry)
            entry = std::make_shared<Bytes>();
        entry->clear();
        m_newFile = true;
        m_entry = entry;
        break;
    }
    default:
        m_result = ContRes_OpenError;
        return;
    }
    m_opened = true;
    m_position = 0;
    m_result = ContRes_Success;
}

void File::openOnDisk(const char* path, std::uint32_t mode)
{
    m_opened = false;
    m_newFile = false;
    m_disk.reset();
    if (path == nullptr || *path == '\0') {
        m_result = ContRes_OpenError;
        return;
    }
    auto disk = std::make_shared<DiskFile>(path, mode);
    m_result = disk->openResult();
    if (m_result != ContRes_Success)
        return;
    m_newFile = mode == OpenMode_Write || (mode == OpenMode_ReadWrite && !disk->existed());
    m_disk = std::move(disk);
    m_opened = true;
    m_position = 0;
}

bool File::hasUncommittedWrite() const
{
    return m_disk && m_disk->isUncommitted();
}

std::uint32_t File::commitToDisk()
{
    if (!m_disk || !m_disk->isWritable())
        return ContRes_Success;
    const std::uint32_t result = m_disk->commit();
    if (result != ContRes_Success)
        m_result = result;
    return result;
}

std::uint32_t File::takeBackDiskWrite()
{
    return m_disk ? m_disk->takeBack() : ContRes_Success;
}

std::unique_lock<std::mutex> File::lockEntry() const
{
    if (m_disk)
        return {};
    return std::unique_lock<std::mutex>(table().lock);
}

std::uint64_t File::currentSize() const
{
    const auto guard = lockEntry();
    return sizeUnlocked();
}

std::uint64_t File::sizeUnlocked() const
{
    if (m_disk)
        return m_disk->size();
    if (m_fixed)
        return m_fixedSize;
    return m_entry ? m_entry->size() : 0;
}

int File::fseek(std::int32_t offset, int whence)
{
    if (!m_opened) {
        m_result = ContRes_InvalidParameter;
        return -1;
    }
    const auto guard = lockEntry();
    const auto size = static_cast<std::int64_t>(sizeUnlocked());
    std::int64_t target = -1;
    switch (whence) {
    case 0:
        target = offset;
        break;
    case 1:
        target = static_cast<std::int64_t>(m_position) + offset;
        break;
    case 2:
        target = size + offset;
        break;
    default:
        break;
    }
    if (target < 0 || target > size) {
        m_result = ContRes_BadFileFormat;
        return -1;
    }
    m_position = static_cast<std::int32_t>(target);
    return 0;
}

std::int32_t File::ftell()
{
    if (!m_opened) {
        m_result = ContRes_InvalidParameter;
        return -1;
    }
    return m_position;
}

int File::eof()
{
    if (!m_opened) {
        m_result = ContRes_InvalidParameter;
        return -1;
    }
    const auto guard = lockEntry();
    return static_cast<std::uint64_t>(m_position) == sizeUnlocked() ? -1 : 0;
}

std::uint64_t File::fread(void* destination, std::uint64_t size, std::uint64_t count)
{
    if (!m_opened) {
        m_result = ContRes_InvalidParameter;
        return 0;
    }
    m_result = ContRes_Success;
    if (size == 0 || count == 0)
        return 0;
    const auto guard = lockEntry();
    const std::uint64_t fileSize = sizeUnlocked();
    const std::uint64_t left = static_cast<std::uint64_t>(m_position) < fileSize ? fileSize - m_position : 0;
    std::uint64_t n = left;
    if (count <= left / size) {
        n = size * count;
    } else {
        m_result = ContRes_BadFileFormat;
    }
    if (n != 0 && m_disk) {
        if (!m_disk->read(static_cast<std::uint64_t>(m_position), destination, n)) {
            m_result = ContRes_ReadError;
            return 0;
        }
    } else if (n != 0) {
        const unsigned char* bytes = m_fixed ? m_fixedBytes : m_entry->data();
        std::memcpy(destination, bytes + m_position, static_cast<std::size_t>(n));
    }
    m_position += static_cast<std::int32_t>(n);
    return n / size;
}

bool File::writableEntryIsLive() const
{
    if (m_disk)
        return m_opened && m_disk->isWritable();
    if (!m_opened || m_fixed || !m_entry)
        return false;
    const Table& t = table();
    auto it = t.files.find(m_filename);
    return it != t.files.end() && it->second == m_entry;
}

std::uint64_t File::writeBytes(const unsigned char* source, std::uint64_t total)
{
    // Called with the table locked and the entry checked.
    if (total > MaxFileSize - static_cast<std::uint64_t>(m_position)) {
        m_result = ContRes_WriteError;
        return 0;
    }
    const std::uint64_t end = m_position + total;
    if (m_disk) {
        if (total != 0 && !m_disk->write(static_cast<std::uint64_t>(m_position), source, total)) {
            m_result = ContRes_WriteError;
            return 0;
        }
        m_position = static_cast<std::int32_t>(end);
        m_result = ContRes_Success;
        return total;
    }
    if (m_entry->size() < end)
        m_entry->resize(static_cast<std::size_t>(end));
    if (total != 0)
        std::memcpy(m_entry->data() + m_position, source, static_cast<std::size_t>(total));
    m_position = static_cast<std::int32_t>(end);
    m_result = ContRes_Success;
    return total;
}

std::uint64_t File::fwrite(const void* source, std::uint64_t size, std::uint64_t count)
{
    const auto guard = lockEntry();
    if (!writableEntryIsLive()) {
        m_result = ContRes_InvalidParameter;
        return 0;
    }
    if (size != 0 && count > MaxFileSize / size) {
        m_result = ContRes_WriteError;
        return 0;
    }
    if (writeBytes(static_cast<const unsigned char*>(source), size * count) != size * count)
        return 0;
    return count;
}

void File::releaseData(Data* data)
{
    if (data == nullptr) {
        m_result = ContRes_InvalidParameter;
        return;
    }
    delete data;
    m_result = ContRes_Success;
}

void File::setErrorToResult(std::uint32_t code)
{
    m_result = Utility::getError(code);
}

std::uint64_t File::readUnsigned32(std::uint32_t* destination, std::uint64_t count)
{
    if (!m_opened) {
        m_result = ContRes_InvalidParameter;
        return 0;
    }
    m_result = ContRes_Success;
    for (std::uint64_t i = 0; i < count; ++i) {
        unsigned char bytes[4];
        if (fread(bytes, 1, 4) != 4) {
            fseek(0, 2);
            m_result = ContRes_ReadError;
            return i;
        }
        destination[i] = ByteOrder::loadBE32(bytes);
    }
    return count;
}

std::uint64_t File::readUnsigned8(unsigned char* destination, std::uint64_t count)
{
    if (!m_opened) {
        m_result = ContRes_InvalidParameter;
        return 0;
    }
    const std::uint64_t n = fread(destination, 1, count);
    if (n != count) {
        fseek(0, 2);
        m_result = ContRes_ReadError;
        return n;
    }
    m_result = ContRes_Success;
    return n;
}

std::uint64_t File::writeUnsigned32(const std::uint32_t* source, std::uint64_t count)
{
    std::vector<unsigned char> bytes;
    bytes.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(count, MaxFileSize / 4) * 4));
    for (std::uint64_t i = 0; i < count && bytes.size() < MaxFileSize; ++i) {
        unsigned char value[4];
        ByteOrder::storeBE32(value, source[i]);
        bytes.insert(bytes.end(), value, value + 4);
    }
    const auto guard = lockEntry();
    if (!writableEntryIsLive()) {
        m_result = ContRes_InvalidParameter;
        return 0;
    }
    if (writeBytes(bytes.data(), bytes.size()) != count * 4)
        return 0;
    return count;
}

std::uint64_t File::writeUnsigned8(const unsigned char* source, std::uint64_t count)
{
    const auto guard = lockEntry();
    if (!writableEntryIsLive()) {
        m_result = ContRes_InvalidParameter;
        return 0;
    }
    return writeBytes(source, count);
}

bool File::fillData(Data& data, std::uint64_t size)
{
    if (size == 0)
        return true;
    return fread(data.getData(), 1, size) == size;
}

Data* File::readData(std::uint64_t size, std::int32_t offset, int whence)
{
    if (!(offset == 0 && whence == 1) && fseek(offset, whence) != 0)
        return nullptr;
    if (m_mode == OpenMode_Write)
        return new Data(m_mode, size);
    // Never allocate for bytes that are not there.
    std::uint64_t left = 0;
    {
        const auto guard = lockEntry();
        const std::uint64_t fileSize = sizeUnlocked();
        left = static_cast<std::uint64_t>(m_position) < fileSize ? fileSize - m_position : 0;
    }
    if (size > left) {
        m_result = ContRes_BadFileFormat;
        return nullptr;
    }
    auto* data = new Data(m_mode, size);
    if (!fillData(*data, size)) {
        delete data;
        return nullptr;
    }
    return data;
}

std::uint32_t File::replaceWith(const Data& data)
{
    const auto guard = lockEntry();
    if (!writableEntryIsLive())
        return ContRes_InvalidParameter;
    if (data.getSize() > MaxFileSize)
        return ContRes_WriteError;
    if (m_disk) {
        if (!m_disk->truncate(0) || (data.getSize() != 0 && !m_disk->write(0, data.getData(), data.getSize())))
            return ContRes_WriteError;
        m_position = static_cast<std::int32_t>(data.getSize());
        return ContRes_Success;
    }
    m_entry->assign(data.getData(), data.getData() + data.getSize());
    m_position = static_cast<std::int32_t>(data.getSize());
    return ContRes_Success;
}

// ---------------------------------------------------------------------------
// DataFile

DataFile::DataFile(const char* path, std::uint32_t mode, bool unused)
    : File(path, mode, unused)
{
}

DataFile::DataFile(const char* path, std::uint32_t mode)
    : File(path, mode, false)
{
}

DataFile::DataFile(const char* path, std::uint32_t mode, FileStore store)
    : File(path, mode, store)
{
}

DataFile::DataFile(const char* path)
    : File(path, OpenMode_Write, false)
{
    withoutSync();
}

DataFile::~DataFile() = default;

Data* DataFile::openData()
{
    if (fseek(0, 2) != 0)
        return nullptr;
    const std::int32_t size = ftell();
    return readData(static_cast<std::uint64_t>(size), 0, 0);
}

std::uint32_t DataFile::closeData(Data* data)
{
    if (data == nullptr) {
        setErrorToResult(ContRes_InvalidParameter);
        return ContRes_InvalidParameter;
    }
    std::uint32_t result = ContRes_Success;
    if (getMode() != OpenMode_Read)
        result = replaceWith(*data);
    if (result == ContRes_Success && getMode() != OpenMode_Read)
        result = commitToDisk();
    delete data;
    setErrorToResult(result);
    return result;
}

std::uint32_t DataFile::closeDataWithoutSync(Data* data)
{
    withoutSync();
    return closeData(data);
}

// ---------------------------------------------------------------------------
// WaveformFile

WaveformFile::WaveformFile(const char* path, std::uint32_t mode)
    : DataFile(path, mode)
{
}

WaveformFile::~WaveformFile() = default;

WaveformData* WaveformFile::openWaveformData()
{
    if (fseek(0, 2) != 0)
        return nullptr;
    const auto size = static_cast<std::uint64_t>(ftell());
    if (fseek(0, 0) != 0)
        return nullptr;
    auto* data = new WaveformData(getMode(), size);
    if (getMode() != OpenMode_Write && !fillData(*data, size)) {
        delete data;
        return nullptr;
    }
    return data;
}

std::uint32_t WaveformFile::closeWaveformData(WaveformData* data)
{
    return closeData(data);
}

// ---------------------------------------------------------------------------
// TextFile

TextFile::TextFile(const char* path, std::uint32_t)
    : File(path, 0xFFFFFFFFu, false)
{
}

TextFile::~TextFile() = default;

char* TextFile::fgetc(char*, int)
{
    return nullptr;
}

} // namespace ContSrv
