#pragma once

// Utility: the content service's only way to the host's real file system.
// Content files themselves live in the in-memory table (File); Utility
// serves the folders the user browses, user files such as project bundles
// and wave files, and copies between them. Every operation answers a ContRes
// code (never throws, never prints). A path beginning with "/" is absolute.
//
// ContSrv::Netpath packs the four texts that describe a network share into
// one path-like token "__smb" S f1 S f2 S f3 S f4 and back, S being the
// first capital letter that occurs in none of the fields.

#include "content/ContentTypes.h"
#include "content/cvlcontsrv_export.h"

#include <sys/stat.h>

#include <cstdint>
#include <string>

namespace ContSrv {
class Data;
}

class CVLCONTSRV_API Utility {
public:
    // A directory entry: name stays valid until the next readdir or
    // closedir on the same stream.
    struct dirent {
        const char* d_name = nullptr;
    };
    // A directory stream from opendir, freed by closedir.
    struct _DIR;

    static std::uint32_t getError(std::uint32_t code) { return code; }
    static std::uint16_t getuid() { return 1000; }
    static std::uint16_t getgid() { return 1000; }
    static void sync() {}

    // False for a path of fewer than 2 characters, a path beginning with "/"
    // and a drive-letter path ("C:..."); true otherwise.
    static bool isRelativePath(const char* path);

    // Mounting is not available here: always ContRes_MountError or
    // ContRes_SymlinkError.
    static std::uint32_t smbmount(const char* source, const char* target, const void* options);
    static std::uint32_t umount(const char* target);
    static std::uint32_t symlink(const char* from, const char* to);

    // One directory, with the user's default permissions (mode is accepted
    // and not applied): ContRes_MakeDirError on failure.
    static std::uint32_t mkdir(const char* path, int mode);
    static std::uint32_t chmod(const char* path, int mode);
    // Replaces `to` atomically: either `to` is the old file or the renamed
    // one, never missing. ContRes_RenameError on failure (`to` untouched).
    static std::uint32_t rename(const char* from, const char* to);
    // A file, else an empty directory; ContRes_RemoveError.
    static std::uint32_t remove(const char* path);
    // One trailing "/" is ignored. stat follows symbolic links, lstat does
    // not (directory walks use lstat so they never leave their tree).
    static std::uint32_t stat(const char* path, struct stat* status);
    static std::uint32_t lstat(const char* path, struct stat* status);

    // Null with result = ContRes_OpenError when the directory cannot be
    // read; result is untouched otherwise. "." and ".." are listed.
    static _DIR* opendir(const char* path, std::uint32_t& result);
    static dirent* readdir(_DIR* dir);
    static std::uint32_t closedir(_DIR* dir);

    // Copies from into to in blocks of 4,096 bytes. The copy is written
    // beside `to` and renamed over it at the end, so a failed copy leaves
    // `to` as it was, and copying a file onto itself changes nothing.
    static std::uint32_t copy(const char* from, const char* to);
    // Creates a unique file (owner read/write) in the directory of
    // templ; on success templ becomes its path and the open descriptor is
    // answered, else -1 with templ unchanged.
    static int mkstemp(std::string& templ);

    // Files on disk through a descriptor, for user files read and written
    // in pieces. A descriptor is a non-negative int; the caller closes it.
    // openFile: an existing regular file for reading (ContRes_FileNotFound
    // when nothing is there, ContRes_OpenError otherwise).
    static std::uint32_t openFile(const char* path, int& handle);
    // A new empty file beside path, private to the owner, under a unique
    // name that no other file had (created exclusively); its name goes into
    // tempPath. ContRes_OpenError when the folder takes no new file.
    static std::uint32_t createTemporary(const char* path, std::string& tempPath, int& handle);
    // Exactly size bytes at offset: ContRes_ReadError / ContRes_WriteError
    // otherwise (a short read at the end of the file included).
    static std::uint32_t read(int handle, std::uint64_t offset, void* destination, std::uint64_t size);
    static std::uint32_t write(int handle, std::uint64_t offset, const void* source, std::uint64_t size);
    static std::uint32_t size(int handle, std::uint64_t& size);
    static std::uint32_t truncate(int handle, std::uint64_t size);
    static std::uint32_t close(int handle);
    // Puts a complete temporary file from createTemporary in path's place:
    // flushes it, gives it the permissions of the file it replaces (a new
    // file: rw-r--r--), renames it over path atomically and makes the rename
    // durable. replaced tells whether a file stood at path; that file stays
    // reachable under keepPath (a second name beside it, made where the file
    // system allows; empty otherwise) until the caller renames it back or
    // removes it. On a failure before the rename path is as it was and the
    // temporary file stays for the caller to remove; a folder that cannot be
    // synced after the rename answers ContRes_WriteError with the new file
    // in place.
    static std::uint32_t replaceWithTemporary(int handle, const char* tempPath, const char* path, bool& replaced,
                                              std::string& keepPath);
    // Whether path names the file open under handle (a file that was
    // replaced or removed since is not).
    static bool isFileOf(int handle, const char* path);

    // Whether name is one a replacement above gives its temporary file
    // (".<name>.XXXXXX", the X letters or digits) or the second name it
    // keeps of a replaced file (the same with ".old").
    static bool isTemporaryName(const char* name);
    // Clears what writes killed mid-way left in folder and the folders below
    // it (links are not followed): a temporary file no live writer holds
    // goes; a replaced file's second name goes where the path holds the
    // new file, and is renamed back where nothing stands at the path.
    static void removeLeftovers(const char* folder);

    // Whole user files, for project bundles: readWholeFile fills data
    // (OpenMode_Read, positioned at 0) with every byte of the file;
    // writeWholeFile writes data's bytes to a temporary file beside path and
    // renames it over path, so the old file stays until the new one is
    // complete.
    static std::uint32_t readWholeFile(const char* path, ContSrv::Data*& data);
    static std::uint32_t writeWholeFile(const char* path, const ContSrv::Data& data);
};

namespace ContSrv {

class CVLCONTSRV_API Netpath {
public:
    // Appends the token to out: 0, or -1 with out unchanged when every
    // letter A to Z occurs in the fields.
    static int generate(const char* f1, const char* f2, const char* f3, const char* f4, std::string& out);
    // Reads the four fields back from the first "__smb" of token; -1 for a
    // null or empty token, one without "__smb" or one missing a separator
    // (fields found so far are set).
    static int parse(const char* token, std::string& f1, std::string& f2, std::string& f3, std::string& f4);
    static int is_netpath(const char* path);
    // The display form: the text before the token, then f3 "_" f4. Without a
    // token out is the path and the answer -1; -1 for a null or empty path.
    static int to_dispstr(const char* path, std::string& out);
};

} // namespace ContSrv
