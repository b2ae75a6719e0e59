#include "core/assistants/N4VStorageAssistant.h"
#include "core/assistants/tests/AssistantRig.h"

#include "content/ContentTypes.h"
#include "content/Data.h"
#include "content/Work.h"
#include "tests/support/Bytes.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using CoreAssistTesting::MemoryRef;
using CoreAssistTesting::SendingMemory;
using TestSupport::Bytes;

namespace {

struct Entry {
    std::uint32_t number;
    std::string name;
    std::string data;
};
// A kind of a bundle: its three-letter chunk code and its entries.
struct Kind {
    std::string code;
    std::vector<Entry> entries;
};

void be32(Bytes& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}
void text(Bytes& out, const std::string& s, std::size_t width)
{
    Bytes field(width, 0);
    std::copy(s.begin(), s.end(), field.begin());
    out.insert(out.end(), field.begin(), field.end());
}
void cstr(Bytes& out, const std::string& s)
{
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
}

// A project bundle as the content service writes it: the 64-byte header,
// the directory (entry chunks, then data chunks, kinds in ascending order),
// each kind's entry chunk and data chunk. Integers big-endian.
Bytes bundle(const std::vector<Kind>& kinds)
{
    std::vector<Bytes> entryChunks;
    std::vector<Bytes> dataChunks;
    for (const Kind& kind : kinds) {
        Bytes records;
        Bytes data;
        std::uint32_t dataOffset = 12;
        for (const Entry& e : kind.entries) {
            Bytes body{0x03, 0xE8, 0x03, 0xE8};
            be32(body, static_cast<std::uint32_t>(e.data.size()));
            be32(body, 0);
            be32(body, dataOffset);
            be32(body, e.number);
            body.push_back(0);
            cstr(body, e.name);
            cstr(body, "f" + std::to_string(e.number));
            text(records, "Entr", 4);
            be32(records, static_cast<std::uint32_t>(body.size()));
            records.insert(records.end(), body.begin(), body.end());

            text(data, "Data", 4);
            be32(data, static_cast<std::uint32_t>(e.data.size()));
            data.insert(data.end(), e.data.begin(), e.data.end());
            dataOffset += 8 + static_cast<std::uint32_t>(e.data.size());
        }
        Bytes entryChunk;
        text(entryChunk, "E" + kind.code, 4);
        be32(entryChunk, static_cast<std::uint32_t>(records.size() + 4));
        be32(entryChunk, static_cast<std::uint32_t>(kind.entries.size()));
        entryChunk.insert(entryChunk.end(), records.begin(), records.end());
        entryChunks.push_back(entryChunk);
        Bytes dataChunk;
        text(dataChunk, "D" + kind.code, 4);
        be32(dataChunk, static_cast<std::uint32_t>(data.size() + 4));
        be32(dataChunk, static_cast<std::uint32_t>(kind.entries.size()));
        dataChunk.insert(dataChunk.end(), data.begin(), data.end());
        dataChunks.push_back(dataChunk);
    }
    const auto directorySize = static_cast<std::uint32_t>(16 * kinds.size());
    Bytes out;
    text(out, "CORVEL-JSFC", 16);
    text(out, "3.0.1", 16);
    be32(out, directorySize);
    out.insert(out.end(), 28, 0xFF);
    std::uint32_t offset = 64 + directorySize;
    Bytes directory;
    std::vector<const Bytes*> chunks;
    for (const auto* list : {&entryChunks, &dataChunks})
        for (const Bytes& chunk : *list) {
            directory.insert(directory.end(), chunk.begin(), chunk.begin() + 4);
            be32(directory, offset);
            offset += static_cast<std::uint32_t>(chunk.size());
            chunks.push_back(&chunk);
        }
    out.insert(out.end(), directory.begin(), directory.end());
    for (const Bytes* chunk : chunks)
        out.insert(out.end(), chunk->begin(), chunk->end());
    return out;
}

ContSrv::Data dataOf(const Bytes& bytes)
{
    ContSrv::Data data;
    data.write(bytes.data(), bytes.size());
    return data;
}

const std::vector<Kind> kLibrary{
    {"MLT", {{0, "Alpha", "mix-0"}, {1, "Beta", "mix-1"}}},
    {"VCE", {{0x3F0901, "New", "voice-bytes"}, {0x3F0902, "Other", "more"}}},
};

class StorageRig : public ::testing::Test {
protected:
    std::string name(std::uint32_t type, std::uint32_t number)
    {
        std::string out;
        engine.assistant.getWork()->getContentName(type, number, out);
        return out;
    }

    MemoryRef memory{SendingMemory::make()};
    CMA::Testing::Engine engine{ContentTest::SmallCapacities};
    CN4VStorageAssistant storage{engine.contentServer.get(), &engine.assistant, memory.get()};
};

TEST_F(StorageRig, MixingsAreListedFromOneAndVoicesByNumber)
{
    ContSrv::Data in = dataOf(bundle(kLibrary));
    QStringList mixings{"left over"};
    ASSERT_TRUE(storage.listProjectMixings(in, mixings));
    EXPECT_EQ(mixings, (QStringList{"1 : Alpha", "2 : Beta"}));

    QMap<int, QString> voices;
    EXPECT_FALSE(storage.listProjectVoices(2, in, voices)); // only mixing bundles
    EXPECT_TRUE(voices.isEmpty());
    ASSERT_TRUE(storage.listProjectVoices(1, in, voices));
    EXPECT_EQ(voices, (QMap<int, QString>{{0x3F0901, "New"}, {0x3F0902, "Other"}}));

    ContSrv::Data noMixings = dataOf(bundle({{"VCE", {{0x3F0901, "New", "v"}}}}));
    ASSERT_TRUE(storage.listProjectMixings(noMixings, mixings));
    EXPECT_TRUE(mixings.isEmpty());
}

TEST_F(StorageRig, ImportReplacesTheVoicesAndMixings)
{
    ContSrv::Work& work = *engine.assistant.getWork();
    ASSERT_EQ(work.setContentName(ContSrv::ContType_Voice, 0x3F0900, "Old", false), ContSrv::ContRes_Success);
    ContSrv::Data in = dataOf(bundle(kLibrary));
    ASSERT_TRUE(storage.importLibrary(in));
    EXPECT_NE(name(ContSrv::ContType_Voice, 0x3F0901).find("New"), std::string::npos);
    EXPECT_EQ(name(ContSrv::ContType_Voice, 0x3F0900).find("Old"), std::string::npos);
    EXPECT_NE(name(ContSrv::ContType_Template, 1).find("Beta"), std::string::npos);
}

TEST_F(StorageRig, ADamagedBundleChangesNothing)
{
    ContSrv::Work& work = *engine.assistant.getWork();
    ASSERT_EQ(work.setContentName(ContSrv::ContType_Voice, 0x3F0900, "Old", false), ContSrv::ContRes_Success);
    const std::string before = name(ContSrv::ContType_Voice, 0x3F0900);
    const Bytes good = bundle(kLibrary);

    std::vector<std::pair<std::string, Bytes>> damaged;
    for (std::size_t cut :
         {std::size_t{0}, std::size_t{10}, std::size_t{63}, std::size_t{72}, good.size() / 2, good.size() - 1})
        damaged.emplace_back("cut at " + std::to_string(cut), Bytes(good.begin(), good.begin() + cut));
    Bytes magic = good;
    magic[0] = 'X';
    damaged.emplace_back("wrong magic", magic);
    Bytes count = good;
    count[64 + 16 * 2 + 8 + 3] = 0x7F; // the mixings' entry count
    damaged.emplace_back("entry count", count);

    for (const auto& [what, bytes] : damaged) {
        SCOPED_TRACE(what);
        ContSrv::Data in = dataOf(bytes);
        EXPECT_FALSE(storage.importLibrary(in));
        EXPECT_EQ(name(ContSrv::ContType_Voice, 0x3F0900), before);
        QStringList mixings{"kept"};
        EXPECT_FALSE(storage.listProjectMixings(in, mixings));
        EXPECT_EQ(mixings, QStringList{"kept"});
    }
}

TEST_F(StorageRig, OneUserVoiceIsImportedByItsNumber)
{
    ContSrv::Data in = dataOf(bundle(kLibrary));
    ContSrv::Data out;
    EXPECT_FALSE(storage.importPart(0, in, 0x3F0901, out)); // only documents are served
    EXPECT_FALSE(storage.importPart(1, in, 0x3F0903, out)); // no such voice
    EXPECT_EQ(out.getSize(), 0u);
    ASSERT_TRUE(storage.importPart(1, in, 0x3F0902, out));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.getData()), out.getSize()), "more");

    // A library bundle is no editor document: its mixings are a kind no
    // document holds, and loading it changes nothing.
    const std::string before = name(ContSrv::ContType_Voice, 0x3F0900);
    QByteArray editorData;
    EXPECT_FALSE(storage.checkDocument(in));
    EXPECT_FALSE(storage.loadDocument(in, editorData));
    EXPECT_EQ(name(ContSrv::ContType_Voice, 0x3F0900), before);
    EXPECT_TRUE(editorData.isEmpty());
}

} // namespace
