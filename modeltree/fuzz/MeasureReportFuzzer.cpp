// Feeds arbitrary bytes to the profiling report reader. Checked: no crash
// or sanitizer report, and every block handed on has as many labels as
// record bodies.

#include "modeltree/Measure.h"
#include "tests/support/FuzzRequire.h"

#include <cstdint>

namespace {

class Reader : public UtilSrv::Measure {
public:
    Reader()
        : Measure("unused")
    {
    }

protected:
    void processMeasureData(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::vector<std::string>& labels,
                            std::vector<_MeasureInfo>& infos) override
    {
        FuzzSupport::require(labels.size() == infos.size(), "one body per label");
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    Reader reader;
    reader.processReport(bytes, size);
    return 0;
}
