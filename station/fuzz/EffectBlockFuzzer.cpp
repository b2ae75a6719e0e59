// Converts arbitrary older effect blocks for each kind of destination node
// and fills the node from them, in both forms. The caller's block never
// changes, and a conversion that answers DoNothing leaves its copy as it
// was.

#include "parammodel/MultiParameterModel.h"
#include "station/ContentConverter.h"
#include "tests/support/FuzzRequire.h"

#include <cstdint>
#include <cstring>
#include <vector>

using namespace ContSrv;
using FuzzSupport::require;

namespace {

CMA::MultiParameterModel& model()
{
    static CMA::MultiParameterModel* multi = [] {
        auto* m = new CMA::MultiParameterModel(nullptr, CMA::MultiModelSpec{1, 1, 2});
        m->start(false);
        m->initialize(true);
        return m;
    }();
    return *multi;
}

template <class Node> void convertCopy(const std::vector<std::uint8_t>& block, Node& node)
{
    if (block.size() < EffectConversion::BlockSize)
        return;
    std::vector<std::uint8_t> copy(block.begin(), block.begin() + EffectConversion::BlockSize);
    const std::uint32_t result = ContentConverter::convertEffectBlock(&copy[0], &copy[1], &copy[2], node);
    if (result == ContRes_DoNothing)
        require(std::memcmp(copy.data(), block.data(), copy.size()) == 0, "an unknown type changes nothing");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const std::vector<std::uint8_t> block(bytes, bytes + size);
    CMA::MultiParameterModel& multi = model();
    convertCopy(block, multi.reverb);
    convertCopy(block, multi.chorus);
    convertCopy(block, multi.adInsertion.blocks[0]);
    convertCopy(block, multi.masterEffect);
    ContentConverter::convertAndFillFromBlock(multi.reverb, block.data(), block.size());
    ContentConverter::convertAndFillFromBlock(multi.chorus, block.data(), block.size());
    ContentConverter::convertAndFillFromBlock(multi.adInsertion.blocks[1], block.data(), block.size());
    ContentConverter::convertAndFillFromBlock(multi.masterEffect, block.data(), block.size());
    ContentConverter::fillFromBlock(multi.masterEq, block.data(), block.size());
    ContentConverter::fillFromRecord(multi.reverb, block.data(), block.size());
    ContentConverter::fillFromRecord(multi.adInsertion.blocks[0], block.data(), block.size());
    ContentConverter::fillFromRecord(multi.masterEq, block.data(), block.size());
    require(std::vector<std::uint8_t>(bytes, bytes + size) == block, "the caller's bytes never change");
    return 0;
}
