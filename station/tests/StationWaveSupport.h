#pragma once

// The sample files the wave suites import: made once per suite by the
// shared sox script into a folder of its own.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace StationTest {

class SoxFiles {
public:
    SoxFiles()
    {
        std::string pattern = "/tmp/station-sox-XXXXXX";
        folder = ::mkdtemp(pattern.data());
        made = std::system(("bash " TIRN_SUPPORT_DIR "/make-sox-fixtures.sh " + folder + " >/dev/null").c_str()) == 0;
    }
    ~SoxFiles() { std::filesystem::remove_all(folder); }
    std::string path(const std::string& name) const { return folder + "/" + name; }

    std::string folder;
    bool made = false;
};

} // namespace StationTest
