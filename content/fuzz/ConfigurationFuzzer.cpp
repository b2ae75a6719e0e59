// Reads arbitrary bytes as a catalogue.
//
// Checked: a damaged catalogue reads as an empty list with an error; a
// catalogue that reads writes back and reads back equal (less the empty
// records, which are not written); the entry count reader agrees with the
// header.

#include "content/Configuration.h"
#include "content/File.h"

#include "platform/byteorder/ByteOrder.h"
#include "platform/cvljstd/JDebug.h"
#include "tests/support/FuzzRequire.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace ContSrv;

using FuzzSupport::require;

namespace {

constexpr const char* InPath = "/fuzz-catalogue/in.cfg";
constexpr const char* OutPath = "/fuzz-catalogue/out.cfg";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    JSTD::JDebug::Capture quiet; // refusals are printed; keep the run readable
    File::remove("/fuzz-catalogue/*");
    File::setFixedFile(InPath, reinterpret_cast<const char*>(bytes), size);

    std::vector<_ContentInfo> read;
    std::uint32_t result = 0;
    {
        Configuration catalogue(InPath, OpenMode_Read);
        std::vector<_ContentInfo>* list = nullptr;
        catalogue.getContentInfo(list);
        require(list != nullptr, "the list is there");
        read = *list;
        result = catalogue.getResult();
    }
    if (result != ContRes_Success) {
        require(read.empty(), "a damaged catalogue reads as empty");
    } else {
        require(read.size() <= size / 8, "no more entries than the bytes hold");
        {
            Configuration out(OutPath, OpenMode_Write, &read);
            require(out.setContentInfo(nullptr) == ContRes_Success, "a read catalogue writes back");
        }
        std::vector<_ContentInfo> expected;
        for (const _ContentInfo& info : read)
            if (info.number != ContentNumber_Void)
                expected.push_back(info);
        Configuration again(OutPath, OpenMode_Read);
        std::vector<_ContentInfo>* list = nullptr;
        again.getContentInfo(list);
        require(again.getResult() == ContRes_Success, "the written catalogue reads");
        require(*list == expected, "the written catalogue reads back equal");
    }

    std::uint16_t count = 0xBEEF;
    ConfigurationEntrySum sum(InPath, &count);
    if (size >= 12 && bytes[0] == 'P' && bytes[1] == 'C' && bytes[2] == 'h' && bytes[3] == 'd')
        require(count == ByteOrder::loadBE16(bytes + 10), "the entry count is the header's");
    else
        require(count == 0xBEEF, "no count without a header");

    File::remove("/fuzz-catalogue/*");
    return 0;
}
