/*
 * Connects the master model to the system-exclusive buffer through three convert updaters, one
 * each for the name, the common block and the zones. The constructor attaches them and the
 * destructor detaches them through the same model pointer, so the model has to outlive this
 * object.
 */
#include "parammodel/messaging/updaters/MasterParameterUpdater.h"

#include "parammodel/MasterParameterModel.h"

namespace CMA {

MasterParameterUpdater::MasterParameterUpdater(Assistant* assistant, TGInterfaceBuffer*,
                                               SysExMessageBuffer* sysExBuffer, SendMessageTools*)
    : model(assistant->getMasterModel())
{
    nameUpdater = new MasterCommonNameConvertUpdater(&nameSpec, assistant, sysExBuffer);
    model->common.name.addUpdater(nameUpdater, false, ModelSrv::ModelPartIndex_All);
    commonUpdater = new MasterCommonParam8ConvertUpdater(&commonSpec, assistant, sysExBuffer);
    model->common.param8.addUpdater(commonUpdater, false, ModelSrv::ModelPartIndex_All);
    zoneUpdater = new MasterZoneParam8ConvertUpdater(&zoneSpec, assistant, sysExBuffer);
    for (std::uint16_t zone = 0; zone < model->getZoneSum(); ++zone)
        model->zone[zone].param8.addUpdater(zoneUpdater, false, ModelSrv::ModelPartIndex_All);
}

MasterParameterUpdater::~MasterParameterUpdater()
{
    // True leaves the deletion to the block, which suits an updater attached just once, so no
    // delete follows for these two.
    model->common.name.removeUpdater(nameUpdater, true);
    model->common.param8.removeUpdater(commonUpdater, true);
    // The zones share one updater: detach it everywhere, then delete it once.
    for (std::uint16_t zone = 0; zone < model->getZoneSum(); ++zone)
        model->zone[zone].param8.removeUpdater(zoneUpdater, false);
    delete zoneUpdater;
}

} // namespace CMA
