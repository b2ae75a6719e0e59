#include "parammodel/CoreModel.h"

#include "parammodel/messaging/tools/InsertionUnitManagementTool.h"

namespace CMA {

namespace {

// The per-unit codes the tone generator knows its insertion units by.
constexpr std::uint8_t insertionUnitCodes[] = {0, 1, 2, 3, 4, 5, 6, 7};
static_assert(std::size(insertionUnitCodes) == 8);

} // namespace

CoreModel::~CoreModel() = default;

std::unique_ptr<InsertionUnitManagementTool> CoreModel::createInsertionUnitTool()
{
    static_assert(std::size(insertionUnitCodes) == InsertionUnitSum);
    return std::make_unique<InsertionUnitManagementTool>(insertionUnitCodes, insertionUnitCodes, InsertionUnitSum,
                                                         InsertionUnitFree);
}

} // namespace CMA
