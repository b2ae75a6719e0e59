#pragma once

// What the test add-ons were asked, in order, from any module.

#include <string>
#include <vector>

#define TEST_JOURNAL_API __attribute__((visibility("default")))

namespace TestJournal {

TEST_JOURNAL_API void add(const std::string& line);
TEST_JOURNAL_API std::vector<std::string> lines();
TEST_JOURNAL_API void clear();
// Descriptors made and freed by every test add-on since the last clear.
TEST_JOURNAL_API void descriptorMade();
TEST_JOURNAL_API void descriptorFreed();
TEST_JOURNAL_API int descriptorsMade();
TEST_JOURNAL_API int descriptorsFreed();

} // namespace TestJournal
