#include "parammodel/messaging/messages/SysExAddressMap.h"

namespace CMA {

SysExSpec sysExDataBytes(const SysExAddressTableInfo& table, std::uint32_t index)
{
    if (index >= table.count || table.addresses[index] == nullptr)
        return 0;
    return table.widths == nullptr ? 1 : table.widths[index];
}

} // namespace CMA
