#pragma once

// A test that must meet file permissions as an ordinary user meets them
// (root writes a read-only file, enters a locked folder): run as root, it
// runs again in a child process that becomes user nobody, and the child's
// verdict is the test's. The test makes its files after the call, so that
// the child owns what it writes.

#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace TestSupport {

// Call first in the test body. True when the test has run in a child as
// an ordinary user (its failures are reported here) and the caller
// returns; false when the test goes on in this process: it runs as an
// ordinary user already, or it is that child, now user nobody.
inline bool ranAsOrdinaryUserInChild()
{
    if (isTestChild()) {
        EXPECT_TRUE(becomeOrdinaryUser()) << "the child stays root: the test would not see the permissions";
        return false;
    }
    if (::geteuid() != 0)
        return false;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const ChildResult child = runTestInChild(std::string(test->test_suite_name()) + "." + test->name());
    EXPECT_EQ(child.status, 0) << child.output;
    EXPECT_NE(child.output.find("[       OK ]"), std::string::npos) << "the child ran the test: " << child.output;
    return true;
}

} // namespace TestSupport
