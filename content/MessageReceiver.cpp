/*
 * Ties the model's message id to an overridable callback: construction registers the updater, each
 * update is forwarded to updateMessageId, and destruction unregisters it; both steps are skipped
 * when there is no model.
 */
#include "content/MessageReceiver.h"

namespace ContSrv {

void MessageReceiver::MessageIdUpdater::update(ModelSrv::ModelPart*, const unsigned short& value, std::uint16_t)
{
    m_receiver->updateMessageId(value);
}

MessageReceiver::MessageReceiver(EvtSrv::EventPortManager* manager)
    : Interface(manager, nullptr)
{
    if (model != nullptr)
        model->messageId.addUpdater(&messageIdUpdater, false, ModelSrv::ModelPartIndex_All);
}

MessageReceiver::~MessageReceiver()
{
    if (model != nullptr)
        model->messageId.removeUpdater(&messageIdUpdater, false);
}

void MessageReceiver::updateMessageId(std::uint16_t)
{
}

} // namespace ContSrv
