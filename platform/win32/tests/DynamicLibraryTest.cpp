#include "platform/win32/DynamicLibrary.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A copy of this layer's own library in a private folder of the test, with
// the modes each case needs (the build folder's modes depend on the umask).
struct PrivateCopy {
    PrivateCopy()
    {
        folder = fs::temp_directory_path() / ("dl-test-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        ::chmod(folder.c_str(), 0700);
        const std::string own = Win32::getModuleFolder(reinterpret_cast<const void*>(&Win32::closeLibrary));
        file = folder / "copy.so";
        fs::copy_file(fs::path(own) / "libtirn_win32.so", file, fs::copy_options::overwrite_existing);
        ::chmod(file.c_str(), 0755);
    }
    ~PrivateCopy() { fs::remove_all(folder); }
    fs::path folder;
    fs::path file;
};

} // namespace

TEST(DynamicLibrary, OpensByFullPathOnlyFromTrustedFiles)
{
    PrivateCopy copy;
    int error = 0;
    void* handle = Win32::openLibrary(copy.file.string(), error);
    ASSERT_NE(handle, nullptr);
    EXPECT_NE(Win32::findLibrarySymbol(handle, "_ZN5Win3212closeLibraryEPv", error), nullptr);
    EXPECT_EQ(Win32::findLibrarySymbol(handle, "no_such_symbol", error), nullptr);
    EXPECT_EQ(error, ENOENT);
    Win32::closeLibrary(handle);

    struct Case {
        std::string path;
        mode_t fileMode;
        mode_t folderMode;
        int error;
    };
    for (const Case& c : {Case{"copy.so", 0755, 0700, EINVAL}, Case{"./copy.so", 0755, 0700, EINVAL},
                          Case{copy.file.string(), 0775, 0700, EACCES}, Case{copy.file.string(), 0757, 0700, EACCES},
                          Case{copy.file.string(), 0755, 0770, EACCES},
                          Case{(copy.folder / "missing.so").string(), 0755, 0700, ENOENT}}) {
        SCOPED_TRACE(c.path + " " + std::to_string(c.fileMode) + " " + std::to_string(c.folderMode));
        ::chmod(copy.file.c_str(), c.fileMode);
        ::chmod(copy.folder.c_str(), c.folderMode);
        std::string message;
        EXPECT_EQ(Win32::openLibrary(c.path, error, &message), nullptr);
        EXPECT_EQ(error, c.error);
        EXPECT_FALSE(message.empty());
    }
    ::chmod(copy.folder.c_str(), 0700);
}

TEST(DynamicLibrary, TheModuleFolderIsThatOfTheLoadedFile)
{
    const std::string folder = Win32::getModuleFolder(reinterpret_cast<const void*>(&Win32::openLibrary));
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.front(), '/');
    EXPECT_TRUE(fs::exists(fs::path(folder) / "libtirn_win32.so"));
    int local = 0;
    EXPECT_EQ(Win32::getModuleFolder(&local), "");
}
