/*
 * Starts the running test binary again with posix_spawn, filtered to one test, and collects its
 * exit status and output through a temporary file. The parent puts a mark in the child's
 * environment, and the child recognises itself by reading that mark back. Dropping privileges acts
 * on the calling process itself and is not undone here, which is why it belongs on the child's
 * side.
 */
#include "tests/support/ChildProcess.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace TestSupport {
namespace {

constexpr const char* ChildMark = "TIRN_TEST_CHILD";

// readlink writes no terminating null, so the string is built from the returned length. Failure
// gives an empty path, which ends runTestInChild with status -1.
std::string selfPath()
{
    std::vector<char> path(4096);
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    return n > 0 ? std::string(path.data(), static_cast<std::size_t>(n)) : std::string();
}

} // namespace

ChildResult runTestInChild(const std::string& test,
                           std::initializer_list<std::pair<const char*, const char*>> environment)
{
    ChildResult result;
    const std::string program = selfPath();
    if (program.empty())
        return result;

    // The child's environment: ours, changed as asked, with the mark.
    std::vector<std::string> entries;
    // The "=" in the comparison keeps longer names apart: asking for PATH drops "PATH=/bin" but
    // keeps "PATH_X=1". A null value is only dropped here and not added again below, which unsets
    // it.
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        bool replaced = entry.rfind(std::string(ChildMark) + "=", 0) == 0;
        for (const auto& [name, value] : environment)
            replaced = replaced || entry.rfind(std::string(name) + "=", 0) == 0;
        if (!replaced)
            entries.push_back(entry);
    }
    for (const auto& [name, value] : environment)
        if (value != nullptr)
            entries.push_back(std::string(name) + "=" + value);
    entries.push_back(std::string(ChildMark) + "=1");
    // These pointers lead into the strings of entries, so entries must not change until the spawn
    // is done.
    std::vector<char*> envp;
    for (std::string& entry : entries)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    std::string filter = "--gtest_filter=" + test;
    std::string disabled = "--gtest_also_run_disabled_tests";
    std::string name = program;
    char* argv[] = {name.data(), filter.data(), disabled.data(), nullptr};

    char outputPath[] = "/tmp/tirn-child-XXXXXX";
    const int output = ::mkstemp(outputPath);
    if (output < 0)
        return result;
    ::unlink(outputPath);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both streams share one file offset, so they append in turn instead of overwriting each
    // other. A file, unlike a pipe, cannot fill up and block the child while the parent waits
    // before reading.
    posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output, STDERR_FILENO);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned == 0) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0) {
        }
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ::lseek(output, 0, SEEK_SET);
    char buffer[4096];
    for (ssize_t n; (n = ::read(output, buffer, sizeof buffer)) > 0;)
        result.output.append(buffer, static_cast<std::size_t>(n));
    ::close(output);
    return result;
}

bool isTestChild()
{
    const char* mark = std::getenv(ChildMark);
    return mark != nullptr && std::string(mark) == "1";
}

bool becomeOrdinaryUser()
{
    const rlimit none{0, 0};
    if (::setrlimit(RLIMIT_NICE, &none) != 0) {
        std::perror("setrlimit(RLIMIT_NICE)");
        return false;
    }
    if (::geteuid() != 0)
        return true;
    constexpr uid_t nobody = 65534;
    // Groups go first, because after setuid the process no longer has the right to change them.
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) {
        std::perror("dropping root");
        return false;
    }
    // A changed user makes the process undumpable, which would keep the
    // leak checker of the sanitizer builds from inspecting it at exit.
    ::prctl(PR_SET_DUMPABLE, 1);
    return ::geteuid() == nobody;
}

} // namespace TestSupport
