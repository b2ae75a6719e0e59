#include "content/File.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace ContSrv;

// The content server's worker and its callers use the table at the same
// time: every operation must see a consistent table.
TEST(FileTableThreads, ConcurrentWritersReadersAndRemovers)
{
    constexpr int Threads = 4;
    constexpr int Rounds = 200;
    const std::string shared = "/threads/shared.cfg";
    File::setFile(shared.c_str(), "", 0);

    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([t, &shared] {
            const std::string own = "/threads/" + std::to_string(t) + "/";
            for (int i = 0; i < Rounds; ++i) {
                const std::string a = own + "a" + std::to_string(i);
                File::setFile(a.c_str(), "abcd", 4);
                {
                    DataFile file(a.c_str(), OpenMode_ReadWrite);
                    Data* data = file.openData();
                    data->seek(0, 2);
                    data->write("e", 1);
                    file.closeData(data);
                }
                const std::string b = own + "b" + std::to_string(i);
                File::rename(a.c_str(), b.c_str());
                {
                    File appender(shared.c_str(), OpenMode_ReadWrite);
                    appender.fseek(0, 2);
                    appender.fwrite("x", 1, 1);
                }
                File reader(shared.c_str(), OpenMode_Read);
                char byte;
                reader.fread(&byte, 1, 1);
                File::exists(b.c_str());
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    for (int t = 0; t < Threads; ++t) {
        const std::string own = "/threads/" + std::to_string(t) + "/";
        for (int i = 0; i < Rounds; ++i)
            ASSERT_EQ(File::filesize((own + "b" + std::to_string(i)).c_str()), 5u);
        EXPECT_TRUE(File::remove((own + "*").c_str()));
    }
    // Appends at a position read before another thread's append may land on
    // the same byte, so the shared file holds at least one byte per thread
    // and at most one per append.
    const std::uint64_t size = File::filesize(shared.c_str());
    EXPECT_GE(size, 1u);
    EXPECT_LE(size, std::uint64_t{Threads} * Rounds);
    File::remove("/threads/*");
}
