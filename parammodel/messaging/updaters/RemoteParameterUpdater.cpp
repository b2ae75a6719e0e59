/*
 * Connects the remote model's blocks with six convert updaters and disconnects them again when it
 * is destroyed. The constructor hands each updater the address of a message description held as a
 * member here, then registers it with its block. From then on the model calls the updaters
 * directly when a value is written, and no code here runs until the destructor. The remote model
 * must therefore outlive this object.
 */
#include "parammodel/messaging/updaters/RemoteParameterUpdater.h"

#include "parammodel/RemoteParameterModel.h"
#include "parammodel/messaging/messages/SysExAddressTables.h"

namespace CMA {

RemoteParameterUpdater::RemoteParameterUpdater(Assistant* assistant, TGInterfaceBuffer*,
                                               SysExMessageBuffer* sysExBuffer, SendMessageTools*)
    : commonSpec(2, SysExTable(sysExRemoteCommonParam8AddrTable, sysExRemoteCommonParam8SpecTable))
    , model(assistant->getRemoteModel())
    , templateName(new RemoteTemplateNameConvertUpdater(&templateNameSpec, assistant, sysExBuffer))
    , vstiName(new RemoteVSTiNameConvertUpdater(&vstiNameSpec, assistant, sysExBuffer))
    , common8(new RemoteCommonParam8ConvertUpdater(&commonSpec, assistant, sysExBuffer))
    , controllerName(new RemoteControllerNameConvertUpdater(&controllerNameSpec, assistant, sysExBuffer))
    , controllerId(new RemoteControllerIdConvertUpdater(&controllerIdSpec, assistant, sysExBuffer))
    , controller8(new RemoteControllerParam8ConvertUpdater(&controllerSpec, assistant, sysExBuffer))
{
    constexpr std::uint16_t all = ModelSrv::ModelPartIndex_All;
    // Ownership stays here: the blocks only hold pointers to the updaters, which the destructor
    // deletes itself.
    model->common.templateName.addUpdater(templateName, false, all);
    model->common.vstiName.addUpdater(vstiName, false, all);
    model->common.param8.addUpdater(common8, false, all);
    // One set of three updaters serves all controllers, so an updater can tell them apart only by
    // the part it is passed.
    for (std::uint16_t c = 0; c < model->getControllerSum(); ++c) {
        RemoteParameterModel::ControllerNode& controller = model->controllers[c];
        controller.parameterName.addUpdater(controllerName, false, all);
        controller.parameterId.addUpdater(controllerId, false, all);
        controller.param8.addUpdater(controller8, false, all);
    }
}

RemoteParameterUpdater::~RemoteParameterUpdater()
{
    // Detaching has to come before the deletes below; a block still holding a pointer would call a
    // destroyed updater on its next change.
    model->common.templateName.removeUpdater(templateName, false);
    model->common.vstiName.removeUpdater(vstiName, false);
    model->common.param8.removeUpdater(common8, false);
    for (std::uint16_t c = 0; c < model->getControllerSum(); ++c) {
        RemoteParameterModel::ControllerNode& controller = model->controllers[c];
        controller.parameterName.removeUpdater(controllerName, false);
        controller.parameterId.removeUpdater(controllerId, false);
        controller.param8.removeUpdater(controller8, false);
    }
    delete templateName;
    delete vstiName;
    delete common8;
    delete controllerName;
    delete controllerId;
    delete controller8;
}

} // namespace CMA
