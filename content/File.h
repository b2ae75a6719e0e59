#pragma once

// Content files. Every content file lives in a process-wide in-memory table
// that maps a path to the file's bytes; only user files opened on disk
// (below) reach a disk, and then through Utility. A path is the whole
// string the caller passes, compared byte for byte.
//
// The table holds two kinds of entry: writable files, whose bytes the table
// owns, and read-only ("fixed") files, whose bytes the registrant owns and
// keeps alive for as long as the entry exists. One path may have both; a
// read sees the writable one.
//
// The table is shared by the content server's worker and its callers, so
// every table operation and every read or write of an entry's bytes takes
// the table's lock. A File object itself belongs to one thread at a time.
//
// A File may instead stand for a user file on disk (FileStore::Disk): the
// same stream operations then reach the disk through Utility (see
// DiskFile.h). A file on disk opened for writing is written beside its path
// and replaces the path only once its content is complete: for a DataFile
// when closeData succeeds, for a sample file when its image is written or
// finalize succeeds. The table's lock plays no part for such a file.
//
// ContSrv::File opens an entry with the familiar stream operations;
// DataFile moves a whole file into a ContSrv::Data and back; WaveformFile
// does the same with a WaveformData; TextFile never opens.

#include "content/ContentTypes.h"
#include "content/Data.h"
#include "content/cvlcontsrv_export.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ContSrv {

class DiskFile;

// Where the bytes of a File live: an entry of the in-memory table, or a
// user file on disk.
enum class FileStore : std::uint8_t { Table, Disk };

class CVLCONTSRV_API File {
public:
    // ---- The in-memory table ------------------------------------------------

    // Copies size bytes into a new writable entry (size 0 makes an empty
    // file) and drops a read-only entry of the path. A writable entry that
    // already exists keeps its bytes. False for a null path, or null bytes
    // with a non-zero size, or a size of 2 GiB or more.
    static bool setFile(const char* path, const char* bytes, std::uint64_t size);
    // Adds a read-only entry over the caller's bytes (no copy; the caller
    // keeps them alive) and drops a writable entry of the path. A read-only
    // entry that already exists stays as it was.
    static bool setFixedFile(const char* path, const char* bytes, std::uint64_t size);
    // Removes the path from both kinds of entry (true whether or not it was
    // there). A path ending in "*" removes every entry whose path begins
    // with the text before the star, true when one was removed. The empty
    // path answers false.
    static bool remove(const char* path);
    // Moves an entry to a new path; false when `to` exists already or
    // `from` does not.
    static bool rename(const char* from, const char* to);
    static bool exists(const char* path);
    // The writable entry's size, else the read-only entry's, else 0.
    static std::uint64_t filesize(const char* path);
    // The entry's size in size, checked and read under one lock: false
    // when the path has no entry.
    static bool statFile(const char* path, std::uint64_t& size);
    // True when an entry lies below directory (a directory of the table
    // exists while an entry lies below it). directory ends with "/".
    static bool hasEntriesBelow(const std::string& directory);
    // The names directly below directory (ending with "/"), sorted, each
    // once: a file's name, or a subdirectory's name with a trailing "/".
    static std::vector<std::string> listDirectory(const std::string& directory);
    // Copies from's bytes into a writable entry at to, replacing what was
    // there; false when from has no entry or is to itself.
    static bool copyFile(const char* from, const char* to);
    // Moves from's entry to to, replacing an entry at to in the same step;
    // false (nothing changed) when from has no entry.
    static bool replaceFile(const char* from, const char* to);

    // ---- An open file -------------------------------------------------------

    // Opens path with mode (OpenMode_Read: the writable entry, else the
    // read-only one; OpenMode_ReadWrite: the writable entry, created empty
    // when missing; OpenMode_Write: the writable entry, created or emptied).
    // The bool is accepted for compatibility and ignored.
    File(const char* path, std::uint32_t mode, bool unused = false);
    // As above in the table, or on disk: OpenMode_Read opens the file at
    // path (ContRes_FileNotFound when it is not there); OpenMode_Write
    // starts empty and OpenMode_ReadWrite with path's bytes (isNewFile when
    // there were none), both in a private temporary file beside path.
    File(const char* path, std::uint32_t mode, FileStore store);
    File(const File& other);
    File& operator=(const File& other);
    virtual ~File();

    bool isNewFile() const { return m_newFile; }
    std::uint32_t getResult() const { return m_result; }
    const char* getFilename() const { return m_filename.c_str(); }
    bool isOpened() const { return m_opened; }
    bool isOnDisk() const { return m_disk != nullptr; }
    // A file on disk opened for writing whose content has not reached its
    // path yet.
    bool hasUncommittedWrite() const;
    // Takes back a complete write on disk while its path still names it:
    // the file it replaced comes back (where the file system could keep
    // it), or, where no file stood, the file goes. An unfinished write never
    // reached its path (its temporary file goes with the object); a read
    // and a table entry are left as they are.
    std::uint32_t takeBackDiskWrite();

    // Stream operations. A closed file answers each with
    // ContRes_InvalidParameter and -1 (fseek, ftell, eof) or 0 (fread,
    // fwrite).
    // Target in [0, size] → 0; otherwise ContRes_BadFileFormat and -1.
    int fseek(std::int32_t offset, int whence);
    std::int32_t ftell();
    // -1 at the end, 0 before it.
    int eof();
    // Copies what there is (a short read gives ContRes_BadFileFormat) and
    // answers the number of whole elements copied.
    std::uint64_t fread(void* destination, std::uint64_t size, std::uint64_t count);
    // Grows the file as needed; answers count. A read-only entry refuses.
    std::uint64_t fwrite(const void* source, std::uint64_t size, std::uint64_t count);

protected:
    using Bytes = std::vector<unsigned char>;

    void open(const char* path, std::uint32_t mode, bool unused);
    void openOnDisk(const char* path, std::uint32_t mode);
    // A file on disk opened for writing: puts its content at its path.
    // ContRes_Success for any other file.
    std::uint32_t commitToDisk();
    void releaseData(Data* data);
    void setErrorToResult(std::uint32_t code);
    void withoutSync() { m_withoutSync = true; }

    // count big-endian 32-bit values / bytes; a short value moves to the
    // end, sets ContRes_ReadError and answers the number read so far.
    std::uint64_t readUnsigned32(std::uint32_t* destination, std::uint64_t count);
    std::uint64_t readUnsigned8(unsigned char* destination, std::uint64_t count);
    // Need an open writable entry (else ContRes_InvalidParameter, 0).
    std::uint64_t writeUnsigned32(const std::uint32_t* source, std::uint64_t count);
    std::uint64_t writeUnsigned8(const unsigned char* source, std::uint64_t count);

    // Reads size bytes at (offset, whence) into a new Data of this file's
    // mode (empty in OpenMode_Write); (0, 1) reads from the position. Null
    // when the seek is refused or fewer than size bytes are there.
    Data* readData(std::uint64_t size, std::int32_t offset, int whence);
    // Fills data (already sized) from the position; false on a short read.
    bool fillData(Data& data, std::uint64_t size);
    // Replaces the open writable entry's bytes with data's; the position
    // ends at the new size.
    std::uint32_t replaceWith(const Data& data);

    std::uint32_t getMode() const { return m_mode; }
    bool isFixed() const { return m_fixed; }
    // The open entry's size (0 when closed).
    std::uint64_t currentSize() const;

private:
    // The table's lock for a table entry; nothing for a file on disk.
    std::unique_lock<std::mutex> lockEntry() const;
    std::uint64_t sizeUnlocked() const;
    // Checks that this file is open and that its entry is still the one the
    // table holds under its path (writes into a removed entry would vanish).
    bool writableEntryIsLive() const;
    std::uint64_t writeBytes(const unsigned char* source, std::uint64_t total);

    std::string m_filename;
    std::uint32_t m_mode = OpenMode_Read;
    bool m_opened = false;
    std::int32_t m_position = 0;
    bool m_fixed = false;
    std::shared_ptr<Bytes> m_entry;
    const unsigned char* m_fixedBytes = nullptr;
    std::uint64_t m_fixedSize = 0;
    std::shared_ptr<DiskFile> m_disk;
    bool m_newFile = false;
    bool m_withoutSync = false;
    std::uint32_t m_result = ContRes_Success;
};

class CVLCONTSRV_API DataFile : public File {
public:
    DataFile(const char* path, std::uint32_t mode, bool unused);
    DataFile(const char* path, std::uint32_t mode);
    DataFile(const char* path, std::uint32_t mode, FileStore store);
    // OpenMode_Write: creates or empties the entry.
    explicit DataFile(const char* path);
    ~DataFile() override;

    // The whole file in a new buffer of the file's mode, positioned at 0
    // (empty in OpenMode_Write); null for a closed file. The caller gives it
    // back through closeData.
    Data* openData();
    // Writes the buffer back (unless the file was opened for reading) and
    // deletes it; a file on disk then replaces its path. Null gives
    // ContRes_InvalidParameter.
    std::uint32_t closeData(Data* data);
    std::uint32_t closeDataWithoutSync(Data* data);
};

class CVLCONTSRV_API WaveformFile : public DataFile {
public:
    WaveformFile(const char* path, std::uint32_t mode);
    ~WaveformFile() override;

    // As openData, as a waveform (OpenMode_Write gives the zero common
    // record alone).
    WaveformData* openWaveformData();
    std::uint32_t closeWaveformData(WaveformData* data);
};

// A text file that never opens: its result is ContRes_OpenError and fgetc
// reads nothing.
class CVLCONTSRV_API TextFile : public File {
public:
    TextFile(const char* path, std::uint32_t mode);
    ~TextFile() override;

    char* fgetc(char* buffer, int size);
};

} // namespace ContSrv
