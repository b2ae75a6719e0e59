#pragma once

// CMA::RemoteParameterUpdater: sends every change of the remote-control
// template (its names, its common settings and per controller its name,
// identifier and settings) as system-exclusive parameter changes to the
// remote area, on the instrument's second port. Its updaters stay silent
// while a waveform transfer (action-state bit 2) runs, as well as under
// bit 1.

#include "parammodel/cvlcma_export.h"
#include "parammodel/messaging/messages/MessageSpecInterfaces.h"
#include "parammodel/messaging/updaters/ConvertUpdaters.h"
#include "parammodel/messaging/updaters/ModelUpdaterSet.h"

namespace CMA {

class RemoteParameterModel;
class SendMessageTools;

class CVLCMA_API RemoteParameterUpdater : public ModelUpdaterSet {
public:
    // Only the system-exclusive buffer is used of the buffers and tools.
    RemoteParameterUpdater(Assistant* assistant, TGInterfaceBuffer* tgBuffer, SysExMessageBuffer* sysExBuffer,
                           SendMessageTools* tools);
    ~RemoteParameterUpdater() override;

private:
    RemoteTemplateNameSysExSpecIfTable templateNameSpec;
    RemoteVSTiNameSysExSpecIfTable vstiNameSpec;
    MIDIMeassageSpecInterface<std::uint8_t> commonSpec;
    RemoteControllerNameSysExSpecIfTable controllerNameSpec;
    RemoteControllerIdSysExSpecIfTable controllerIdSpec;
    RemoteControllerParamSysExSpecIfTable controllerSpec;
    RemoteParameterModel* model;
    RemoteTemplateNameConvertUpdater* templateName = nullptr;
    RemoteVSTiNameConvertUpdater* vstiName = nullptr;
    RemoteCommonParam8ConvertUpdater* common8 = nullptr;
    RemoteControllerNameConvertUpdater* controllerName = nullptr;
    RemoteControllerIdConvertUpdater* controllerId = nullptr;
    RemoteControllerParam8ConvertUpdater* controller8 = nullptr;
};

} // namespace CMA
