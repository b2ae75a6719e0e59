#include "modeltree/Measure.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using TestSupport::ScopedEnvironment;
using UtilSrv::Measure;

namespace {

// A report file in a folder of the test's own.
struct ReportFile {
    ReportFile()
    {
        folder =
            std::filesystem::temp_directory_path() / ("measure-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        path = (folder / "report.dat").string();
    }
    ~ReportFile() { std::filesystem::remove_all(folder); }
    std::vector<unsigned char> bytes() const
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void write(const std::vector<unsigned char>& data) const
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    }
    std::filesystem::path folder;
    std::string path;
};

struct Block {
    std::int32_t expansions;
    std::vector<std::string> labels;
    std::vector<Measure::_MeasureInfo> infos;
};

class Analyser : public Measure {
public:
    using Measure::Measure;
    std::vector<Block> blocks;

protected:
    void processMeasureData(std::int32_t expansions, std::int32_t, std::int32_t, std::int32_t resolution,
                            std::vector<std::string>& labels, std::vector<_MeasureInfo>& infos) override
    {
        EXPECT_EQ(resolution, 1000);
        blocks.push_back({expansions, labels, infos});
    }
};

} // namespace

TEST(Measure, RecordsNothingWithoutAMemorySize)
{
    ReportFile report;
    ScopedEnvironment env{{"MEASURE_MEMORY_SIZE", nullptr}, {"MEASURE_REPORT_FILE", report.path.c_str()}};
    {
        Measure m;
        m.check(1, "label");
        EXPECT_EQ(m.getRecordCount(), 0u);
        EXPECT_FALSE(m.isRemoveReportFile());
    }
    EXPECT_FALSE(std::filesystem::exists(report.path));
}

TEST(Measure, GrowsOnceByTheExpandSizeAndDropsWhatStillDoesNotFit)
{
    ReportFile report;
    ScopedEnvironment env{{"MEASURE_MEMORY_SIZE", "100"},
                          {"MEASURE_MEMORY_EXPAND_SIZE", "100"},
                          {"MEASURE_REPORT_FILE", report.path.c_str()},
                          {"MEASURE_DEBUG", nullptr}};
    Measure m;
    const std::string label40(40, 'x'); // 40 + 1 + 28 = 69 bytes a record
    m.check(1, label40.c_str());
    EXPECT_EQ(m.getSize(), 100u);
    m.check(2, label40.c_str());
    EXPECT_EQ(m.getSize(), 200u);
    EXPECT_EQ(m.getExpansionCount(), 1u);
    EXPECT_EQ(m.getUsed(), 138u);

    const std::string huge(300, 'y');
    m.check(3, huge.c_str());
    EXPECT_EQ(m.getSize(), 300u);
    EXPECT_EQ(m.getExpansionCount(), 2u);
    EXPECT_EQ(m.getRecordCount(), 2u);
    EXPECT_EQ(m.getUsed(), 138u);
}

TEST(Measure, DumpReplacesTheReportAndReadsBackAsOneBlock)
{
    ReportFile report;
    report.write(std::vector<unsigned char>(500, 0xEE)); // an older, longer report
    ScopedEnvironment env{{"MEASURE_MEMORY_SIZE", "4096"},
                          {"MEASURE_MEMORY_EXPAND_SIZE", nullptr},
                          {"MEASURE_REPORT_FILE", report.path.c_str()},
                          {"MEASURE_DEBUG", nullptr}};
    {
        Measure m;
        EXPECT_TRUE(m.isRemoveReportFile());
        m.check(9, "first");
        m.check(10, "");
    }
    const std::vector<unsigned char> bytes = report.bytes();
    ASSERT_EQ(bytes.size(), 20u + (6 + 28) + (1 + 28));
    EXPECT_EQ(bytes[16], 2); // record count
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[20])), "first");

    Analyser reader(report.path.c_str());
    EXPECT_TRUE(reader.loadMeasureData());
    ASSERT_EQ(reader.blocks.size(), 1u);
    EXPECT_EQ(reader.blocks[0].labels, (std::vector<std::string>{"first", ""}));
    ASSERT_EQ(reader.blocks[0].infos.size(), 2u);
    EXPECT_EQ(reader.blocks[0].infos[0].type, 9);
    EXPECT_EQ(reader.blocks[0].infos[1].type, 10);
    EXPECT_EQ(reader.blocks[0].infos[0].microseconds % 1000, 0u);
    EXPECT_EQ(reader.blocks[0].infos[0].processId, 0u);
}

TEST(Measure, AReportReplacesALinkAtItsPathInsteadOfFollowingIt)
{
    // The default report lies in the working folder, which may be shared:
    // a link planted there must not lead the report onto another file.
    ReportFile report;
    const std::filesystem::path victim = report.folder / "victim";
    std::ofstream(victim) << "keep";
    ScopedEnvironment env{{"MEASURE_MEMORY_SIZE", "4096"},
                          {"MEASURE_MEMORY_EXPAND_SIZE", nullptr},
                          {"MEASURE_REPORT_FILE", report.path.c_str()},
                          {"MEASURE_DEBUG", "ON"}};
    {
        Measure m;
        m.check(1, "x");
        std::filesystem::create_symlink(victim, report.path);
    }
    std::ifstream in(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(report.path)));
    EXPECT_EQ(report.bytes().size(), 20u + (2 + 28) + 2 * (1 + 28)); // the check, then a start and stop pair
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(report.folder), {}), 2); // no temporary left
}

TEST(Measure, AReportCutShortStopsAfterItsCompleteBlocks)
{
    // Two blocks of one record each, then the same cut at every length.
    std::vector<unsigned char> block(20, 0);
    block[12] = 0xE8; // resolution 1000
    block[13] = 0x03;
    block[16] = 1;
    for (char c : std::string("ab"))
        block.push_back(static_cast<unsigned char>(c));
    block.push_back(0);
    block.resize(block.size() + 28, 0);
    std::vector<unsigned char> data = block;
    data.insert(data.end(), block.begin(), block.end());

    for (std::size_t cut :
         {data.size(), block.size() + 10, block.size() + 21, block.size() + 23, data.size() - 1, std::size_t{5}}) {
        SCOPED_TRACE(cut);
        Analyser reader("unused");
        const bool whole = reader.processReport(data.data(), cut);
        EXPECT_EQ(whole, cut == data.size());
        EXPECT_EQ(reader.blocks.size(), cut == data.size() ? 2u : cut < block.size() ? 0u : 1u);
    }
    // A record count far beyond the data ends the same way.
    std::vector<unsigned char> lying = block;
    lying[19] = 0x7F;
    Analyser reader("unused");
    EXPECT_FALSE(reader.processReport(lying.data(), lying.size()));
    EXPECT_TRUE(reader.blocks.empty());
}

TEST(Measure, NestedStartsRecordTheirLevelWithDebugOn)
{
    ReportFile report;
    ScopedEnvironment env{
        {"MEASURE_MEMORY_SIZE", "1024"}, {"MEASURE_REPORT_FILE", report.path.c_str()}, {"MEASURE_DEBUG", "ON"}};
    {
        Measure m;
        m.start();
        m.start();
        m.stop();
        m.stop();
    }
    Analyser reader(report.path.c_str());
    ASSERT_TRUE(reader.loadMeasureData());
    ASSERT_EQ(reader.blocks.size(), 1u);
    std::vector<std::int32_t> types;
    for (const auto& info : reader.blocks[0].infos) {
        types.push_back(info.type);
        EXPECT_EQ(info.processId, static_cast<std::uint32_t>(::getpid()));
    }
    // The four calls, then the pair dump measures its own timing with.
    EXPECT_EQ(types, (std::vector<std::int32_t>{4, 6, 7, 5, 4, 5}));
}

TEST(Measure, AMissingReportIsAnError)
{
    Analyser reader("/nonexistent-folder/report.dat");
    EXPECT_FALSE(reader.loadMeasureData());
    EXPECT_TRUE(reader.blocks.empty());
}
