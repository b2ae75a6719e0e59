/*
 * Binds each interface object to one model for its whole life: the constructor picks the served,
 * shared or private model, and the destructor releases that same pointer. A receiver hooks its
 * updater in between, and each reported value reaches the virtual updateMessageId through it.
 */
#include "parammodel/messaging/messages/MessageModel.h"

namespace CMA {

MessageModel::MessageModel(EvtSrv::EventPortManager* manager)
    : ModelSrv::ModelRoot(manager)
{
}

MessageModel::~MessageModel() = default;

MessageModelInterface::MessageModelInterface(EvtSrv::EventPortManager* manager, const char* name, bool server)
{
    if (server) {
        model = new MessageModel(manager);
        model->startAsServer(name, true, nullptr);
        return;
    }
    ModelSrv::ModelRoot* shared = ModelSrv::ModelRoot::getModelClientProxy(manager, name);
    // The cast yields null both when no model was returned and when the root is of another type,
    // so both cases end in the private model below.
    model = dynamic_cast<MessageModel*>(shared);
    if (model == nullptr) {
        // A port of that name that is no message model is not shared.
        ModelSrv::ModelRoot::releaseModel(shared);
        model = new MessageModel(manager);
        model->start(false);
    }
}

MessageModelInterface::~MessageModelInterface()
{
    ModelSrv::ModelRoot::releaseModel(model);
}

std::uint32_t MessageModelInterface::setId(std::uint16_t id)
{
    return model->messageId.writeValue(id, true);
}

MessageReceiver::MessageReceiver(EvtSrv::EventPortManager* manager, const char* name)
    : MessageModelInterface(manager, name, false)
{
    model->messageId.addUpdater(&updater, false, ModelSrv::ModelPartIndex_All);
}

// Runs before the base destructor, so the model is still held while the updater is detached.
MessageReceiver::~MessageReceiver()
{
    // The updater is a member: detached, never deleted by the model.
    model->messageId.removeUpdater(&updater, false);
}

void MessageReceiver::updateMessageId(std::uint16_t)
{
}

void MessageReceiver::MessageIdUpdater::update(ModelSrv::ModelPart*, const std::uint16_t& value, std::uint16_t)
{
    receiver->updateMessageId(value);
}

} // namespace CMA
