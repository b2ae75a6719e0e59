#pragma once

// CMA::DeviceIdManagementTool: keeps the system setting "Device Number" at
// hand for every system-exclusive message the engine builds. It watches the
// system model's parameter block once attached.
//
// Device Number 0-15 sends on that device, 16 ("all") sends on device 0,
// 17 and above ("off") sends nothing.
//
// Ownership: while attached the block holds the tool in its updater list;
// detach (or delete the tool, which detaches) before the system model goes.
// One thread at a time, like the model tree.

#include "modeltree/ModelUpdater.h"
#include "parammodel/ModelParams.h"
#include "parammodel/cvlcma_export.h"

#include <cstdint>

namespace CMA {

class SystemParameterModel;

class CVLCMA_API DeviceIdManagementTool : public ModelSrv::ModelUpdater<std::uint8_t> {
public:
    static constexpr std::uint8_t Setting_All = 16;
    static constexpr std::uint8_t Setting_Off = 17;

    explicit DeviceIdManagementTool(SystemParameterModel* system);
    // Watches an 8-bit block whose element deviceIndex is the setting.
    DeviceIdManagementTool(ModelParams<std::uint8_t>* block, std::uint16_t deviceIndex);
    ~DeviceIdManagementTool() override;

    // Starts watching and reads the current setting (when the model can be
    // read). Once only; a second call does nothing.
    void attach();
    void detach();
    bool isAttached() const { return m_attached; }

    // The cached setting, 16 until the model has told otherwise.
    std::uint8_t deviceNumberSetting() const { return m_setting; }
    bool isDeviceIdOn() const { return m_setting < Setting_Off; }
    // The device nibble of outgoing messages: 0 for "all", else the low
    // four bits of the setting.
    std::uint8_t sysExDeviceNumber() const
    {
        return m_setting == Setting_All ? 0 : static_cast<std::uint8_t>(m_setting & 0x0F);
    }

    void update(ModelSrv::ModelPart* part, const std::uint8_t& value, std::uint16_t index) override;

private:
    ModelParams<std::uint8_t>* m_block;
    std::uint16_t m_deviceIndex;
    std::uint8_t m_setting = Setting_All;
    bool m_attached = false;
};

} // namespace CMA
