#pragma once

// Runs one test of the current test program again in a fresh process, for
// what a test cannot undo in its own process: dropping privileges, limits,
// settings read once per process (the debug print's file). The child test
// is written as DISABLED_..., so it runs only when asked for here, and it
// checks TestSupport::isTestChild() before it changes anything.

#include <initializer_list>
#include <string>
#include <utility>

namespace TestSupport {

struct ChildResult {
    int status = -1;    // the child's exit status; -1 when it did not run or was killed
    std::string output; // what it wrote to standard output and standard error
};

// Runs "<this program> --gtest_filter=<test> --gtest_also_run_disabled_tests"
// with the extra environment (name, value; a null value unsets) and
// TIRN_TEST_CHILD=1, waits for it without limit and answers its status and
// output. test is the full name, "Suite.DISABLED_Name".
ChildResult runTestInChild(const std::string& test,
                           std::initializer_list<std::pair<const char*, const char*>> environment = {});

// True in a process started by runTestInChild.
bool isTestChild();

// In a child: makes this process an ordinary user that may not raise any
// priority: RLIMIT_NICE 0 and, when it runs as root, user and group nobody
// (which drops every capability). Call it before starting threads. False
// when that is not possible here (the reason goes to standard error).
bool becomeOrdinaryUser();

} // namespace TestSupport
