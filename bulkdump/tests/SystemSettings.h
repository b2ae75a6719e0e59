#pragma once

// A job toolbox over a scratch model set, enough for the bulk code that only
// reads the system settings: device number and bulk receive switch.

#include "bulkdump/Utility.h"
#include "parammodel/SystemParameterModel.h"
#include "parammodel/TemporaryCoreModel.h"
#include "parammodel/jobs/JobTools.h"

#include <cstdint>

namespace BulkTest {

inline constexpr CMA::CoreModelSpec kSpec{
    {16, 2, 2}, {16, 2, 73}, {1, 2, 1}, {1, 1, 1}, {0, 2, 2, 0, 6}, {4}, {12}, false,
};

struct SystemSettings {
    SystemSettings(std::uint8_t device = 0, bool receiveOn = true)
    {
        setDevice(device);
        setReceive(receiveOn);
    }

    void setDevice(std::uint8_t value) { set(BDA::Utility::Param_DeviceNumber, value); }
    void setReceive(bool on) { set(BDA::Utility::Param_BulkReceiveSwitch, on ? 1 : 0); }

    void set(std::uint16_t index, std::uint8_t value)
    {
        models.getSystemModel()->system.param8.writeValue(&value, index, false);
    }

    CMA::TemporaryCoreModel models{nullptr, kSpec};
    CMA::JobTools tools{&models, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
};

} // namespace BulkTest
