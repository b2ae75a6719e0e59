#include "parammodel/RemoteParameterModel.h"

#include "parammodel/EffectNodes.h"

#include <iterator>

namespace CMA {

namespace {

constexpr const char* outSelectNames[] = {"Remote", "CC"};
constexpr const char* polarityNames[] = {"normal", "reverse"};

} // namespace

const ParamSpec<std::uint8_t> remoteCommonParam8Spec[] = {
    {"Knob/Slider Out Select", 2, 1, 0, 0, 0, outSelectNames},
    {"Slider Remote Polarity", 2, 1, 0, 0, 0, polarityNames},
};
static_assert(std::size(remoteCommonParam8Spec) == 2);

const ParamSpec<std::uint8_t> remoteControllerParam8Spec[] = {
    {"Control Change Number", 128, 127, 0, 0, 0, nullptr},
    {"Parameter Display Type", 2, 1, 0, 0, 0, nullptr},
};
static_assert(std::size(remoteControllerParam8Spec) == 2);

RemoteParameterModel::CommonNode::CommonNode(ModelSrv::ModelPart* parent, const char* name)
    : ModelSrv::ModelNode(parent, name)
{
}

void RemoteParameterModel::CommonNode::initialize(bool force)
{
    templateName.setString("init template", force);
    vstiName.setString("", force);
    initializeBlock(param8, force);
}

RemoteParameterModel::ControllerNode::ControllerNode(ModelSrv::ModelPart* parent, const char* name)
    : ModelSrv::ModelNode(parent, name)
{
}

void RemoteParameterModel::ControllerNode::initialize(bool force)
{
    parameterName.setString("init", force);
    parameterId.setString("200000000", force);
    initializeBlock(param8, force);
}

RemoteParameterModel::RemoteParameterModel(EvtSrv::EventPortManager* manager, const RemoteModelSpec& spec)
    : CustomModelRoot(manager)
    , modelSpec(spec)
{
}

RemoteParameterModel::~RemoteParameterModel() = default;

void RemoteParameterModel::initialize(bool force)
{
    common.initialize(force);
    for (std::uint16_t i = 0; i < controllers.getElementCount(); ++i)
        controllers[i].initialize(force);
}

void RemoteParameterModel::enableUpdate(bool on)
{
    common.param8.enableUpdate(on);
    for (std::uint16_t i = 0; i < controllers.getElementCount(); ++i)
        controllers[i].param8.enableUpdate(on);
}

void RemoteParameterModel::enableReflect(bool on)
{
    common.param8.setForwardOnly(on);
    for (std::uint16_t i = 0; i < controllers.getElementCount(); ++i)
        controllers[i].param8.setForwardOnly(on);
}

} // namespace CMA
