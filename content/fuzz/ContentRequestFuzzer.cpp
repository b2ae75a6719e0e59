// Feeds arbitrary bytes to every decoder of the content request protocol,
// in both byte orders of the holder.
//
// Checked: a decoder that refuses leaves its target as it was; one that
// accepts read no more than the payload holds, and what it read encodes
// and decodes back equal.

#include "content/ContentRequest.h"

#include "tests/support/FuzzRequire.h"

#include <cstdint>
#include <cstring>
#include <tuple>

using namespace ContSrv;
using FuzzSupport::require;

namespace {

template <class P> void check(const std::uint8_t* bytes, std::uint32_t size, unsigned char endian)
{
    EvtSrv::MemoryHolder holder(endian, size);
    if (size != 0)
        std::memcpy(holder.getCurrentPointer(size), bytes, size);
    holder.rewind();
    P value{};
    if (Request::decode(holder, value) != ContRes_Success) {
        require(value == P{}, "a refused payload leaves its target alone");
        return;
    }
    require(holder.getPosition() <= holder.getSizeIncludeHeader(), "nothing read past the payload");
    EvtSrv::MemoryHolder again;
    Request::encode(again, value);
    again.rewind();
    P back{};
    require(Request::decode(again, back) == ContRes_Success, "an accepted payload encodes and decodes");
    require(back == value, "an accepted payload round-trips");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    if (size > 1 << 16)
        return 0;
    const auto length = static_cast<std::uint32_t>(size);
    using namespace Request;
    for (unsigned char endian : {EvtSrv::MemoryHolder::Endian_Host, EvtSrv::MemoryHolder::Endian_Swapped}) {
        std::apply(
            [&](auto... payload) { (check<decltype(payload)>(bytes, length, endian), ...); },
            std::tuple<Result, Number, Text, TwoTexts, SharedDirectoryList, MountSharedDirectory, FormatStorageDevice,
                       MakeDirectory, ResultAndTwoSizes, ResultAndProjectId, ContentsList, LoadContent,
                       LoadGenericFormat, SaveContent, SaveGenericFormat, CopyContent, RenameContent, KindAndNumber,
                       OverwriteConfig, Flag, Busy, FinishSmf, TextList, NamesAndResult, LoadProgress, SaveProgress,
                       SmfJob, FileList, ContentList, KeybankList, RemoveContents, ChangeStorageDevice>{});
    }
    return 0;
}
