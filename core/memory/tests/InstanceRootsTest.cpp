#include "content/File.h"
#include "core/memory/N4VIMemAPI.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// The first memories of a process and their folders in the in-memory file
// table. A program of its own, so that its memories are the process's
// first ones.

namespace {

bool exists(const std::string& path)
{
    return ContSrv::File::exists(path.c_str());
}

TEST(InstanceRoots, NumberedFromOneAndReleasedAlone)
{
    static int argc = 1;
    static char name[] = "core_memory_roots_tests";
    static char* argv[] = {name, nullptr};
    QApplication app(argc, argv);

    N4VIMemAPI* memories[3] = {N4VIMemAPI::create(), N4VIMemAPI::create(), N4VIMemAPI::create()};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(memories[i]->rootFolder(), QStringLiteral("/TIRN6_TIRN8 VST") + QString::number(i + 1));

    const std::string arpeggio = "/Preset/contents/arpeggio.cfg";
    const std::string userVoices = "/UserTemplate/contents/current/voice.cfg";
    const std::string one = "/TIRN6_TIRN8 VST1";
    {
        // The presets refuse writes, the user templates take them.
        ContSrv::File preset((one + arpeggio).c_str(), ContSrv::OpenMode_Read);
        ASSERT_TRUE(preset.isOpened());
        const char junk[4] = {'x', 'x', 'x', 'x'};
        EXPECT_EQ(preset.fwrite(junk, 1, sizeof junk), 0u);
        ContSrv::File user((one + userVoices).c_str(), ContSrv::OpenMode_ReadWrite);
        ASSERT_TRUE(user.isOpened());
        EXPECT_FALSE(user.isNewFile());
        EXPECT_EQ(user.fwrite(junk, 1, sizeof junk), 4u);
    }

    // The files of a memory numbered 10 share the first one's folder name
    // as a prefix; releasing the first leaves them alone.
    const std::string ten = "/TIRN6_TIRN8 VST10" + userVoices;
    ASSERT_TRUE(ContSrv::File::setFile(ten.c_str(), "ten", 3));

    memories[0]->Release();
    EXPECT_FALSE(exists(one + arpeggio));
    EXPECT_FALSE(exists(one + userVoices));
    EXPECT_TRUE(exists("/TIRN6_TIRN8 VST2" + arpeggio));
    EXPECT_TRUE(exists("/TIRN6_TIRN8 VST3" + userVoices));
    EXPECT_TRUE(exists(ten));
    memories[1]->Release();
    memories[2]->Release();
    ContSrv::File::remove(ten.c_str());
}

} // namespace
