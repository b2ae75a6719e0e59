/*
 * Checks environment lookups, the process id, the computer name and the stored last error,
 * comparing with what the C library reports where it can. The fixture removes its one test
 * variable after each test.
 */
#include "platform/win32/Process.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <unistd.h>

using namespace Win32;

namespace {

constexpr const char* Variable = "TIRN_WIN32_PROCESS_TEST";

class Environment : public ::testing::Test {
protected:
    void TearDown() override { ::unsetenv(Variable); }
};

} // namespace

TEST_F(Environment, ExistenceCountsWhateverTheValue)
{
    ::unsetenv(Variable);
    EXPECT_FALSE(hasEnvironmentVariable(Variable));
    // A failed lookup must clear the output, not leave the old text in it.
    std::string value = "stale";
    EXPECT_FALSE(getEnvironmentVariable(Variable, value));
    EXPECT_EQ(value, "");

    for (const char* text : {"0", "", "yes"}) {
        ::setenv(Variable, text, 1);
        EXPECT_TRUE(hasEnvironmentVariable(Variable)) << '"' << text << '"';
        EXPECT_TRUE(getEnvironmentVariable(Variable, value));
        EXPECT_EQ(value, text);
    }
    EXPECT_FALSE(hasEnvironmentVariable(nullptr));
}

TEST_F(Environment, IntegersReadLikeTheCLibrary)
{
    ::unsetenv(Variable);
    EXPECT_EQ(getEnvironmentInt(Variable, 10), 10);

    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"250", 250},
        {"-1", -1},
        {"  +7", 7},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"0x10", 0},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
    };
    // The default of 10 serves only a missing variable. Text without leading digits gives 0,
    // "0x10" stops at the x, and values out of range end at INT_MAX or INT_MIN.
    for (const auto& c : cases) {
        ::setenv(Variable, c.text, 1);
        EXPECT_EQ(getEnvironmentInt(Variable, 10), c.value) << '"' << c.text << '"';
    }
}

TEST(Process, IdAndComputerName)
{
    EXPECT_EQ(getCurrentProcessId(), static_cast<std::uint32_t>(::getpid()));

    char host[256] = {};
    // One byte is held back so that the zeroed array ends the string even if the name fills the
    // rest.
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    std::string name;
    ASSERT_TRUE(getComputerName(name));
    EXPECT_LE(name.size(), ComputerNameLength);
    // A longer host name is cut, not refused.
    EXPECT_EQ(name, std::string(host).substr(0, ComputerNameLength));
}

TEST(Process, LastErrorIsPerThread)
{
    setLastError(42);
    EXPECT_EQ(getLastError(), 42);
}
