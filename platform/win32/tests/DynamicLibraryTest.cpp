#include "platform/win32/DynamicLibrary.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A copy of this layer's own library in a private folder of the test (inside
// an outer one), with the modes each case needs (the build folder's modes
// depend on the umask).
struct PrivateCopy {
    PrivateCopy()
    {
        outer = fs::temp_directory_path() / ("dl-test-" + std::to_string(::getpid()));
        folder = outer / "lib";
        fs::create_directories(folder);
        ::chmod(outer.c_str(), 0700);
        ::chmod(folder.c_str(), 0700);
        const std::string own = Win32::getModuleFolder(reinterpret_cast<const void*>(&Win32::closeLibrary));
        file = folder / "copy.so";
        fs::copy_file(fs::path(own) / "libtirn_win32.so", file, fs::copy_options::overwrite_existing);
        ::chmod(file.c_str(), 0755);
    }
    ~PrivateCopy() { fs::remove_all(outer); }
    fs::path outer;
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

    // Every folder up to the root counts: whoever may rename one of them
    // may put another library in its place. A sticky folder above the
    // library's own (as /tmp) lets nobody rename what others put in it.
    struct Case {
        std::string path;
        mode_t fileMode;
        mode_t folderMode;
        mode_t outerMode;
        int error;
    };
    const std::string file = copy.file.string();
    for (const Case& c :
         {Case{"copy.so", 0755, 0700, 0700, EINVAL}, Case{"./copy.so", 0755, 0700, 0700, EINVAL},
          Case{file, 0775, 0700, 0700, EACCES}, Case{file, 0757, 0700, 0700, EACCES},
          Case{file, 0755, 0770, 0700, EACCES}, Case{file, 0755, 01777, 0700, EACCES},
          Case{file, 0755, 0700, 0770, EACCES}, Case{file, 0755, 0700, 0777, EACCES}, Case{file, 0755, 0700, 01777, 0},
          Case{(copy.folder / "missing.so").string(), 0755, 0700, 0700, ENOENT}}) {
        SCOPED_TRACE(c.path + " " + std::to_string(c.fileMode) + " " + std::to_string(c.folderMode) + " " +
                     std::to_string(c.outerMode));
        ::chmod(copy.file.c_str(), c.fileMode);
        ::chmod(copy.folder.c_str(), c.folderMode);
        ::chmod(copy.outer.c_str(), c.outerMode);
        std::string message;
        void* opened = Win32::openLibrary(c.path, error, &message);
        EXPECT_EQ(opened != nullptr, c.error == 0);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(message.empty(), c.error == 0);
        Win32::closeLibrary(opened);
    }
    ::chmod(copy.folder.c_str(), 0700);
    ::chmod(copy.outer.c_str(), 0700);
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
