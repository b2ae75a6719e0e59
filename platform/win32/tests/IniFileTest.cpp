/*
 * Covers the parsing of ini text, the file checks made before a file is read, and the settings
 * that programs put in front of the environment. The first two tests are tables of cases; the last
 * is one sequence in which each step builds on the state left by the one before.
 */
#include "platform/win32/IniFile.h"
#include "platform/win32/Process.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(IniSection, EntriesOfTheNamedSectionInFileOrder)
{
    // A=0 stands before any header and belongs to no section. The wanted header differs in case,
    // has inner blanks and ends in CRLF, and the section appears a second time at the end, without
    // a final newline.
    const std::string text = "A=0\n"
                             "[Other]\nB=1\n"
                             "[ system service ]\r\n"
                             "  EVTSRV_STOP_SOCKET=1  \r\n"
                             "; a comment\n"
                             "\n"
                             "MEASURE_DEBUG=ON\n"
                             "[Next]\nC=2\n"
                             "[SYSTEM SERVICE]\nLAST=3";
    struct Case {
        const char* section;
        std::size_t limit;
        // Tells whether the section exists, not whether an entry fitted: with limit 20 it is true
        // and the list is empty.
        bool found;
        std::vector<std::string> entries;
    };
    // The first entry has 20 characters and needs 21 with its terminator, so a limit of 21 takes
    // exactly that one and 20 takes none.
    for (const Case& c : {
             Case{"SYSTEM SERVICE", 4096, true, {"EVTSRV_STOP_SOCKET=1", "MEASURE_DEBUG=ON", "LAST=3"}},
             Case{"SYSTEM SERVICE", 21, true, {"EVTSRV_STOP_SOCKET=1"}}, // the limit counts each terminator
             Case{"SYSTEM SERVICE", 20, true, {}},
             Case{"Other", 4096, true, {"B=1"}},
             Case{"Missing", 4096, false, {}},
         }) {
        SCOPED_TRACE(c.section + std::string(" ") + std::to_string(c.limit));
        std::vector<std::string> entries;
        EXPECT_EQ(Win32::parseIniSection(text, c.section, entries, c.limit), c.found);
        EXPECT_EQ(entries, c.entries);
    }
}

TEST(IniSection, OnlyPrivateFilesOfTheUserAreRead)
{
    const fs::path folder = fs::temp_directory_path() / ("ini-test-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path file = folder / "wib.ini";
    std::ofstream(file) << "[SYSTEM SERVICE]\nX=1\n";
    const fs::path link = folder / "link.ini";
    fs::create_symlink(file, link);

    struct Case {
        fs::path path;
        mode_t mode;
        bool read;
    };
    // Read permission for others is accepted (0644), write permission for group (0620) or others
    // (0602) is not. A symlink, a missing file and a folder are refused too.
    for (const Case& c :
         {Case{file, 0600, true}, Case{file, 0644, true}, Case{file, 0620, false}, Case{file, 0602, false},
          Case{link, 0600, false}, Case{folder / "none.ini", 0600, false}, Case{folder, 0700, false}}) {
        SCOPED_TRACE(c.path.string() + " " + std::to_string(c.mode));
        // chmod follows symlinks, so calling it on the link would change wib.ini instead.
        if (fs::exists(c.path) && !fs::is_symlink(c.path))
            ::chmod(c.path.c_str(), c.mode);
        std::vector<std::string> entries;
        EXPECT_EQ(Win32::readIniSection(c.path.string(), "SYSTEM SERVICE", entries), c.read);
        // The check on its own must agree with the reader in each case.
        EXPECT_EQ(Win32::isPrivateFile(c.path.string()), c.read);
        EXPECT_EQ(entries.size(), c.read ? 1u : 0u);
    }
    fs::remove_all(folder);
}

TEST(Settings, PutEntriesStandBeforeTheEnvironmentAndLeaveItAlone)
{
    TestSupport::ScopedEnvironment env{{"TIRN_INI_TEST", "environment"}};
    std::string value;
    // The name ends at the first equals sign; the second one belongs to the value.
    EXPECT_TRUE(Win32::putSetting("TIRN_INI_TEST=a=b"));
    EXPECT_TRUE(Win32::getEnvironmentVariable("TIRN_INI_TEST", value));
    EXPECT_EQ(value, "a=b");
    // Replaces the earlier entry of the same name.
    EXPECT_TRUE(Win32::putSetting("TIRN_INI_TEST=12"));
    EXPECT_EQ(Win32::getEnvironmentInt("TIRN_INI_TEST", 0), 12);
    // The C library's environment, which other threads may read, is untouched.
    EXPECT_STREQ(std::getenv("TIRN_INI_TEST"), "environment");
    // An empty name and a text without an equals sign are both refused.
    EXPECT_FALSE(Win32::putSetting("=value"));
    EXPECT_FALSE(Win32::putSetting("NO_EQUALS"));
    Win32::removeSetting("TIRN_INI_TEST");
    EXPECT_TRUE(Win32::getEnvironmentVariable("TIRN_INI_TEST", value));
    EXPECT_EQ(value, "environment");
    // With the variable gone from the environment, only the put entry can make the name exist.
    env.set("TIRN_INI_TEST", nullptr);
    // An empty value still counts as present.
    EXPECT_TRUE(Win32::putSetting("TIRN_INI_TEST="));
    EXPECT_TRUE(Win32::hasEnvironmentVariable("TIRN_INI_TEST"));
    Win32::removeSetting("TIRN_INI_TEST");
    EXPECT_FALSE(Win32::hasEnvironmentVariable("TIRN_INI_TEST"));
}
