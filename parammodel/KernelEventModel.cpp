/*
 * Creates or joins a two-flag model and carries flag writes to a listener. The server side starts
 * its model before writing the initial values; the other side shares a model found under the name
 * or starts a client. A receiver takes the second way and hangs its updater on param8, which
 * forwards to the virtual param8Update.
 */
#include "parammodel/KernelEventModel.h"

#include <iterator>

namespace CMA {

const ModelSrv::limit_t<std::uint8_t> kernelEventParam8limit[] = {{0, 1, 0}, {0, 1, 0}};
static_assert(std::size(kernelEventParam8limit) == 2);

KernelEventModel::KernelEventModel(EvtSrv::EventPortManager* manager)
    : ModelSrv::ModelRoot(manager)
{
}

KernelEventModel::~KernelEventModel() = default;

KernelEventModelInterface::KernelEventModelInterface(EvtSrv::EventPortManager* manager, bool server)
{
    if (server) {
        model = new KernelEventModel(manager);
        model->startAsServer(KernelEventModel::ModelName, true, nullptr);
        for (std::uint16_t i = 0; i < 2; ++i)
            model->param8.writeValue(&kernelEventParam8limit[i].init, i, true);
        return;
    }
    ModelSrv::ModelRoot* shared = ModelSrv::ModelRoot::getModelClientProxy(manager, KernelEventModel::ModelName);
    // A null shared also casts to null, so it takes the same branch as a model of another type.
    model = dynamic_cast<KernelEventModel*>(shared);
    if (model == nullptr) {
        // A port of that name that is no kernel-event model is not shared.
        ModelSrv::ModelRoot::releaseModel(shared);
        model = new KernelEventModel(manager);
        model->startAsClient(KernelEventModel::ModelName, ModelSrv::ModelRoot::CachePeriod_Stop,
                             EvtSrv::ConBehave_Void);
    }
}

KernelEventModelInterface::~KernelEventModelInterface()
{
    // Created or shared, the model is given up the same way.
    ModelSrv::ModelRoot::releaseModel(model);
}

std::uint32_t KernelEventModelInterface::setParam8(std::uint16_t index, std::uint8_t value)
{
    // Index 2 is turned back before the model is touched.
    if (index > 1)
        return ModelSrv::ModelRes_OutOfRange;
    return model->param8.writeValue(&value, index, true);
}

KernelEventReceiver::KernelEventReceiver(EvtSrv::EventPortManager* manager)
    : KernelEventModelInterface(manager, false)
{
    model->param8.addUpdater(&updater, false, ModelSrv::ModelPartIndex_All);
}

// This body runs before updater is destroyed and before the base destructor releases the model, so
// both still exist while they are parted.
KernelEventReceiver::~KernelEventReceiver()
{
    // The updater is a member: detached, never deleted by the model.
    model->param8.removeUpdater(&updater, false);
}

void KernelEventReceiver::param8Update(std::uint16_t, std::uint8_t)
{
}

void KernelEventReceiver::Param8Updater::update(ModelSrv::ModelPart*, const std::uint8_t& value, std::uint16_t index)
{
    receiver->param8Update(index, value);
}

} // namespace CMA
