#pragma once

// ContSrv::MessageReceiver: a client port of the content server that
// follows the contents model's message id, which the server sets when
// something happened that a user interface should show (1 or 2 when the
// storage devices changed). Every change of the id calls updateMessageId;
// the value at construction is not reported, nor is a set that repeats the
// current id.
//
// updateMessageId runs on the thread that delivered the model update: with
// the direct carrier, the thread that set the id.

#include "content/Interface.h"
#include "content/cvlcontsrv_export.h"
#include "modeltree/ModelUpdater.h"

#include <cstdint>

namespace ContSrv {

class CVLCONTSRV_API MessageReceiver : public Interface {
public:
    class CVLCONTSRV_API MessageIdUpdater : public ModelSrv::ModelUpdater<unsigned short> {
    public:
        explicit MessageIdUpdater(MessageReceiver* receiver)
            : m_receiver(receiver)
        {
        }
        void update(ModelSrv::ModelPart* part, const unsigned short& value, std::uint16_t index) override;
        using ModelSrv::ModelUpdater<unsigned short>::update;

    private:
        MessageReceiver* m_receiver;
    };

    explicit MessageReceiver(EvtSrv::EventPortManager* manager);
    ~MessageReceiver() override;

    // Does nothing here; a user interface overrides it.
    virtual void updateMessageId(std::uint16_t id);

private:
    MessageIdUpdater messageIdUpdater{this};
};

} // namespace ContSrv
