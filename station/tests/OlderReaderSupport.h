#pragma once

// The reader suites' station server, whose conversions of older contents
// are recorded, and their fixture: files written into the server's storage
// directory, opened through the server, listed and loaded.

#include "station/tests/OlderFileWriter.h"
#include "station/tests/StationTestSupport.h"

#include "content/File.h"
#include "content/ProjectFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace OlderFiles {

using namespace ContSrv;

// A station server whose conversions of older contents are recorded and
// answer a mark followed by the input, so the readers' hand-over shows.
class RecordingStation : public StationTest::TestStation {
public:
    using TestStation::TestStation;

    struct Call {
        std::string hook;
        std::uint32_t type;
        Bytes input;
    };
    std::vector<Call> calls;
    std::vector<std::uint32_t> recordedEntries; // setEntryInformation's types
    std::uint32_t answer = ContRes_Success;
    bool realSarvoYoz = false; // SarvoYOZ contents go to the real converter
    // Every content goes to the real converter (its input still recorded),
    // and the performance question and template rename are the server's.
    bool realConversions = false;
    int userVoiceQuestions = 0;
    bool userVoice = false;

    std::uint32_t convertFromSarvoYOZ(std::uint32_t type, Data& in, Data& out) override
    {
        if (realSarvoYoz && !realConversions)
            return TestStation::convertFromSarvoYOZ(type, in, out);
        return record("YOZ", type, in, out, [&] { return TestStation::convertFromSarvoYOZ(type, in, out); });
    }
    std::uint32_t convertFromSarvoGYX(std::uint32_t type, Data& in, Data& out) override
    {
        return record("GYX", type, in, out, [&] { return TestStation::convertFromSarvoGYX(type, in, out); });
    }
    std::uint32_t convertFromLudoYOZ(std::uint32_t type, Data& in, Data& out) override
    {
        return record("Ludo", type, in, out, [&] { return TestStation::convertFromLudoYOZ(type, in, out); });
    }
    std::uint32_t convertFromSarvoWUQV100(std::uint32_t type, Data& in, Data& out) override
    {
        return record("WUQ", type, in, out, [&] { return TestStation::convertFromSarvoWUQV100(type, in, out); });
    }
    std::uint32_t convertFromSarvoRackWUQ(std::uint32_t type, Data& in, Data& out) override
    {
        return record("Rack", type, in, out, [&] { return TestStation::convertFromSarvoRackWUQ(type, in, out); });
    }
    bool isUserVoiceInPerformance(Data& data) override
    {
        ++userVoiceQuestions;
        return realConversions ? TestStation::isUserVoiceInPerformance(data) : userVoice;
    }
    std::uint32_t exchangeMultiName(Data& data, const char* name) override
    {
        calls.push_back({"name", 0, Bytes(name, name + std::strlen(name))});
        // The stub's contents hold no template image to rename.
        return realConversions ? TestStation::exchangeMultiName(data, name) : ContRes_Success;
    }
    std::uint32_t sendWaveImageToMemory(void* data, std::uint64_t size, std::uint32_t waveId,
                                        std::uint64_t offset) override
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        memory.insert(memory.end(), bytes, bytes + size);
        return TestStation::sendWaveImageToMemory(data, size, waveId, offset);
    }
    Bytes memory; // every byte sent to the wave memory, in order
    std::uint32_t setEntryInformation(std::uint32_t type, ProjectFile::EntryElement& entry) override
    {
        recordedEntries.push_back(type);
        return TestStation::setEntryInformation(type, entry);
    }

private:
    // real: the server's own conversion (called without virtual dispatch).
    template <class Real> std::uint32_t record(const char* hook, std::uint32_t type, Data& in, Data& out, Real real)
    {
        Bytes input(in.getData(), in.getData() + in.getSize());
        calls.push_back({hook, type, input});
        if (realConversions)
            return real();
        if (answer != ContRes_Success)
            return answer;
        const unsigned char mark[2] = {'C', static_cast<unsigned char>(type)};
        out.write(mark, 2);
        if (!input.empty())
            out.write(input.data(), input.size());
        out.rewind();
        return ContRes_Success;
    }
};

class OlderReaders : public StationTest::StationFixture {
protected:
    RecordingStation& station()
    {
        if (!recording)
            recording = std::make_unique<RecordingStation>(&manager, root);
        return *recording;
    }
    ~OlderReaders() override { recording.reset(); }

    std::string write(const std::string& name, const Bytes& bytes)
    {
        const std::string path = station().getStorageDirectoryPath() + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    std::unique_ptr<ProjectFile> open(const std::string& path, std::uint32_t& result)
    {
        return std::unique_ptr<ProjectFile>(station().createProjectFile(path, OpenMode_Read, 1, result));
    }
    std::unique_ptr<ProjectFile> open(const std::string& name, const Bytes& bytes)
    {
        std::uint32_t result = ContRes_Void;
        auto file = open(write(name, bytes), result);
        EXPECT_EQ(result, ContRes_Success);
        return file;
    }
    static std::vector<ProjectFile::EntryElement> list(ProjectFile& file, std::uint32_t type)
    {
        std::vector<ProjectFile::EntryElement> entries;
        file.getEntryList(entries, type, ContentNumber_All);
        return entries;
    }
    // A file a load wrote into the work directory of a kind.
    Bytes readWork(std::uint32_t type, const std::string& fileName)
    {
        std::string path;
        station().getWorkDirectory(path, type);
        path += fileName;
        DataFile file(path.c_str(), OpenMode_Read);
        EXPECT_TRUE(file.isOpened()) << path;
        if (!file.isOpened())
            return {};
        std::unique_ptr<Data> data(file.openData());
        return Bytes(data->getData(), data->getData() + data->getSize());
    }
    // Files the loads wrote into the work directory.
    std::vector<std::string> workFiles()
    {
        std::vector<std::string> files;
        const std::string work = station().getWorkDirectoryPath();
        if (std::filesystem::exists(work)) {
            for (const auto& item : std::filesystem::recursive_directory_iterator(work)) {
                if (item.is_regular_file())
                    files.push_back(item.path().string());
            }
        }
        return files;
    }

    std::unique_ptr<RecordingStation> recording;
};

inline Bytes content(std::initializer_list<unsigned char> head, std::size_t size)
{
    Bytes b(head);
    b.resize(size, 0x5A);
    return b;
}

// A voice whose category bytes (offset 12, 13) are main 1, sub 0.
inline Bytes voiceContent()
{
    Bytes b(20, 0);
    b[12] = 1;
    return b;
}

} // namespace OlderFiles
