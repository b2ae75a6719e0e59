/*
 * Caches one 8-bit parameter by registering as an updater on its block, so readers of the setting
 * need not query the model. The m_attached flag pairs each registration with one removal, and
 * update fills the cache.
 */
#include "parammodel/messaging/tools/DeviceIdManagementTool.h"

#include "parammodel/SystemParameterModel.h"

namespace CMA {

DeviceIdManagementTool::DeviceIdManagementTool(SystemParameterModel* system)
    : DeviceIdManagementTool(system != nullptr ? &system->system.param8 : nullptr,
                             SystemParameterModel::Param_DeviceNumber)
{
}

// A null block is accepted: attach then does nothing and the setting stays at 16.
DeviceIdManagementTool::DeviceIdManagementTool(ModelParams<std::uint8_t>* block, std::uint16_t deviceIndex)
    : m_block(block)
    , m_deviceIndex(deviceIndex)
{
}

DeviceIdManagementTool::~DeviceIdManagementTool()
{
    detach();
}

void DeviceIdManagementTool::attach()
{
    if (m_attached || m_block == nullptr)
        return;
    m_attached = true;
    // With the read the block tells the current value at once.
    m_block->addUpdater(this, true, m_deviceIndex);
}

void DeviceIdManagementTool::detach()
{
    if (!m_attached)
        return;
    // m_attached is set only after the null test in attach, so m_block can be used here untested.
    m_attached = false;
    m_block->removeUpdater(this, false);
}

void DeviceIdManagementTool::update(ModelSrv::ModelPart*, const std::uint8_t& value, std::uint16_t index)
{
    if (index == m_deviceIndex)
        m_setting = value;
}

} // namespace CMA
