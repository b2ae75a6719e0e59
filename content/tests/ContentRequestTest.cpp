/*
 * Checks the byte form of request and event payloads by passing them through Request::encode and
 * Request::decode. The usual path is to encode into a MemoryHolder, rewind it, decode into a
 * second value and compare; without the rewind, reading would start where writing stopped. Exact
 * layouts are compared with literal byte tables. Malformed payloads are put together with the
 * EvtSrv writers or cut short by truncated(), and must give ContRes_InvalidParameter, with the
 * target unchanged wherever a test looks at it.
 */
#include "content/ContentRequest.h"
#include "content/Interface.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

using namespace ContSrv;
using EvtSrv::MemoryHolder;

namespace {

// getPointer() addresses the payload and not the header, so an expected table starts with the
// first encoded field.
std::vector<unsigned char> bytes(const MemoryHolder& holder)
{
    return std::vector<unsigned char>(holder.getPointer(), holder.getPointer() + holder.getSize());
}

// The first size payload bytes of holder, rewound.
MemoryHolder truncated(const MemoryHolder& holder, std::uint32_t size)
{
    MemoryHolder cut;
    cut.concatenate(holder);
    // The offset counts from the start of the header, hence the added HeaderSize: size 0 leaves an
    // empty payload, size 4 leaves one word.
    cut.setCurrentOffset(MemoryHolder::HeaderSize + size);
    cut.rewind();
    return cut;
}

// P needs a default value and operator==. A failing ASSERT leaves just this function, so the
// samples after it are still checked; index tells them apart in the messages.
template <class P> void checkRoundTrip(const P& sample, int index)
{
    MemoryHolder holder;
    Request::encode(holder, sample);
    holder.rewind();
    P back{};
    ASSERT_EQ(Request::decode(holder, back), ContRes_Success) << "payload " << index;
    EXPECT_EQ(back, sample) << "payload " << index;
    // Equality alone would miss bytes that encode wrote and decode left unread.
    EXPECT_TRUE(holder.isEnd()) << "payload " << index;

    // Cut short anywhere: refused, and the target keeps what it had.
    for (std::uint32_t size = 0; size < holder.getSize(); size += 4) {
        // The full size is valid and therefore not tried. A 12-byte payload is cut at 0, 4 and 8;
        // an empty list still has its terminator to lose at 0.
        MemoryHolder cut = truncated(holder, size);
        P kept{};
        EXPECT_EQ(Request::decode(cut, kept), ContRes_InvalidParameter) << "payload " << index << " at " << size;
        // A non-default field stored before the decoder met the cut would differ from P{} here.
        EXPECT_EQ(kept, P{}) << "payload " << index << " at " << size;
    }
}

_KeybankListElement keybank(std::uint8_t base)
{
    // base + 1 is an int, which the braces would not narrow without the cast. keybank(64) starts
    // with 64 and 65.
    return {base, static_cast<std::uint8_t>(base + 1), 2, 127, 60, 2, 44100, 0x123456, true, false};
}

} // namespace

TEST(ContentRequest, EveryPayloadRoundTripsAndRefusesEveryTruncation)
{
    using namespace Request;
    // The samples have different types, so they sit in a tuple. Their position is the number in a
    // failure message: payload 0 is Result, payload 8 is ResultAndTwoSizes. Lists appear both
    // filled and empty to cover a terminator with nothing before it.
    const auto samples = std::make_tuple(
        Result{ContRes_DiskFull}, Number{0xDEADBEEF}, Text{"/storage/usb/Song.Q6A"}, TwoTexts{"old", "new name"},
        SharedDirectoryList{"host", "user", "key-1"}, MountSharedDirectory{"host", "share", "user", "key-2"},
        FormatStorageDevice{"usb1", "VOLUME", "ignored"}, MakeDirectory{"/storage/new", 0755},
        ResultAndTwoSizes{ContRes_Success, 0x1122334455667788ull, 42}, ResultAndProjectId{ContRes_Success, 7},
        ContentsList{3, ContType_Voice}, LoadContent{3, LoadType_Voice, ContentNumber_Bank2, ContentNumber_Bank4},
        LoadGenericFormat{"/s/a.wav", LoadType_Wave, 1, 2, 3}, SaveContent{"/s/b.Q6A", SaveType_All},
        SaveGenericFormat{"/s/c.aif", SaveType_Aiff, 4, 5}, CopyContent{ContType_Song, 1, 3},
        RenameContent{ContType_Voice, 0x3F0901, "Bright Piano", true}, KindAndNumber{ContType_Arpeggio, 9},
        OverwriteConfig{ContType_Voice, 1}, Flag{true}, Busy{1}, FinishSmf{4, 11, ContRes_WriteError},
        TextList{{"usb1", "internal"}}, TextList{}, NamesAndResult{{"a", "b"}, ContRes_LoginFailure},
        LoadProgress{5, 333, 0x3F0A00, ContRes_Success}, SaveProgress{6, ProgressValue_End, ContRes_Success},
        SmfJob{2, 8, "/s/song.mid", 3, 0xFFFFFFFF},
        FileList{{{"..", 12, 0x1C0, 0, 0, 4096}, {"Song.Q6A", 1, 0x180, 1000, 0xFFFF, 123456}}}, FileList{},
        ContentList{{{"Piano", 0x3F0900, 1000, 1000, 8000}, {"Wave", 0, 0, 0, 0}}}, ContentList{},
        KeybankList{ContRes_Success, 3, {keybank(0), keybank(64)}}, KeybankList{ContRes_EmptyContent, 0, {}},
        RemoveContents{ContType_Voice, 1, {0x3F8000, 0x3F8001}}, RemoveContents{ContType_Song, 0, {}});
    int index = 0;
    // The comma fold runs from left to right, which keeps index in step with the tuple position.
    std::apply([&index](const auto&... sample) { (checkRoundTrip(sample, index++), ...); }, samples);
}

TEST(ContentRequest, FileListElementsCarryExtendedFieldsAndEndWithZero)
{
    MemoryHolder holder;
    // The struct starts with the name, the encoded element with the kind. The two ids have their
    // top bit set so that sign extension shows: 0x8000 becomes 0xFFFF8000.
    Request::encode(holder, Request::FileList{{{"ab", 9, 0x1C0, 0xFFFF, 0x8000, 0x12345678}}});
    const std::vector<unsigned char> expected = {
        0x09, 0x00, 0x00, 0x00,                       // kind
        0x02, 0x00, 0x00, 0x00, 'a', 'b', 0x00, 0x00, // name
        0xC0, 0x01, 0x00, 0x00,                       // permissions, zero-extended
        0xFF, 0xFF, 0xFF, 0xFF,                       // user id, sign-extended
        0x00, 0x80, 0xFF, 0xFF,                       // group id, sign-extended
        0x78, 0x56, 0x34, 0x12,                       // size
        0x00, 0x00, 0x00, 0x00,                       // end
    };
    EXPECT_EQ(bytes(holder), expected);

    MemoryHolder contents;
    // Unlike in a file list, the user id is zero-extended here: 0xFFFF becomes 0x0000FFFF. The
    // number comes first, and the list ends with 0xFFFFFFFF instead of 0.
    Request::encode(contents, Request::ContentList{{{"v", 0x3F0900, 0xFFFF, 1, 2}}});
    const std::vector<unsigned char> expectedContents = {
        0x00, 0x09, 0x3F, 0x00,                        // number
        0x01, 0x00, 0x00, 0x00, 'v', 0x00, 0x00, 0x00, // name
        0xFF, 0xFF, 0x00, 0x00,                        // user id in a 4-byte slot
        0x01, 0x00, 0x00, 0x00,                        // group id
        0x02, 0x00, 0x00, 0x00,                        // size
        0xFF, 0xFF, 0xFF, 0xFF,                        // end
    };
    EXPECT_EQ(bytes(contents), expectedContents);

    // Terminators in the given lists are left out, not written early.
    MemoryHolder skipping;
    // Kind 0 is also the end mark of a file list, so the element is dropped and just the 4-byte
    // terminator remains.
    Request::encode(skipping, Request::FileList{{{"x", 0, 0, 0, 0, 0}}});
    EXPECT_EQ(skipping.getSize(), 4u);
    MemoryHolder numbers;
    // Written as it stands, the void number would end the list after 1, and 2 would be lost to the
    // reader.
    Request::encode(numbers, Request::RemoveContents{ContType_Voice, 0, {1, ContentNumber_Void, 2}});
    numbers.rewind();
    Request::RemoveContents read;
    ASSERT_EQ(Request::decode(numbers, read), ContRes_Success);
    EXPECT_EQ(read.numbers, (std::vector<std::uint32_t>{1, 2}));
}

TEST(ContentRequest, ListsWithoutTheirTerminatorAreRefused)
{
    MemoryHolder remove;
    // Built by hand, because encode would add the terminator: kind, one byte and a single number,
    // then nothing.
    EvtSrv::writeULong(remove, ContType_Voice);
    EvtSrv::writeByte(remove, 0);
    EvtSrv::writeULong(remove, 0x3F8000);
    remove.rewind();
    Request::RemoveContents request;
    EXPECT_EQ(Request::decode(remove, request), ContRes_InvalidParameter);
    EXPECT_TRUE(request.numbers.empty());

    MemoryHolder texts;
    EvtSrv::writeString(texts, "one");
    texts.rewind();
    // The list starts with an element so that both a cleared list and an appended "one" would be
    // noticed.
    std::vector<std::string> list{"kept"};
    EXPECT_EQ(Interface::decodeStringList(texts, list), ContRes_InvalidParameter);
    EXPECT_EQ(list, std::vector<std::string>{"kept"});

    // A key bank count the payload cannot hold.
    MemoryHolder keybanks;
    EvtSrv::writeULong(keybanks, ContRes_Success);
    // 65535 key banks are announced, but no element follows.
    EvtSrv::writeUShort(keybanks, 0xFFFF);
    EvtSrv::writeUShort(keybanks, 0);
    keybanks.rewind();
    Request::KeybankList banks;
    EXPECT_EQ(Request::decode(keybanks, banks), ContRes_InvalidParameter);
}

TEST(ContentRequest, TextListsLeaveEmptyTextsOutAndAppend)
{
    MemoryHolder holder;
    Interface::encodeStringList(holder, {"a", "", "b"});
    holder.rewind();
    // Decoding adds behind what the list holds, so a caller who wants just the decoded texts must
    // pass an empty list.
    std::vector<std::string> list{"first"};
    ASSERT_EQ(Interface::decodeStringList(holder, list), ContRes_Success);
    EXPECT_EQ(list, (std::vector<std::string>{"first", "a", "b"}));
}

TEST(ContentRequest, StorageDeviceChangesCarryOptionalFields)
{
    // Each bool says whether the optional part after it is present; the cases cover none, the
    // first alone, and both.
    const Request::ChangeStorageDevice cases[] = {
        {"connect", "", false, "", false, "", ""},
        {"connect", "/dev/sdb1", true, "/media/sdb1", false, "", ""},
        {"disconnect", "/dev/sdb1", true, "/media/sdb1", true, "vfat", "NO NAME"},
    };
    for (const auto& sample : cases) {
        MemoryHolder holder;
        Request::encode(holder, sample);
        holder.rewind();
        Request::ChangeStorageDevice back;
        ASSERT_EQ(Request::decode(holder, back), ContRes_Success);
        EXPECT_EQ(back, sample);
    }
    // The label without its file-system text is cut short.
    MemoryHolder holder;
    Request::encode(holder, cases[2]);
    // Dropping 12 bytes takes three words off the end, so the optional texts announced as present
    // are no longer complete.
    MemoryHolder cut = truncated(holder, holder.getSize() - 12);
    Request::ChangeStorageDevice back;
    EXPECT_EQ(Request::decode(cut, back), ContRes_InvalidParameter);
}
