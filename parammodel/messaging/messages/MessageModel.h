#pragma once

// Message channels: a tiny model that carries one 16-bit message
// identifier from a writer to any number of listeners.
//
//   MessageModel           the model: "MessageID".
//   MessageModelInterface  serves the model under a name, or shares the
//                          one of that name, or (none yet) works on a
//                          private model that nobody else reaches; setId
//                          writes with force, so a repeated identifier is
//                          heard again.
//   MessageReceiver        joins the model and hears every identifier set
//                          after it attached (updateMessageId).
//
// One thread at a time: the thread of the event-port manager.

#include "modeltree/ModelLeaf.h"
#include "modeltree/ModelRoot.h"
#include "modeltree/ModelUpdater.h"
#include "parammodel/cvlcma_export.h"

#include <cstdint>

namespace EvtSrv {
class EventPortManager;
}

namespace CMA {

namespace BDA {
inline constexpr const char* ModelName = "Model_BDAMessage";
}
namespace SMP {
inline constexpr const char* ModelName = "Model_SMPMessage";
}

class CVLCMA_API MessageModel : public ModelSrv::ModelRoot {
public:
    explicit MessageModel(EvtSrv::EventPortManager* manager);
    ~MessageModel() override;

    ModelSrv::ModelLeaf<std::uint16_t> messageId{this, "MessageID"};
};

class CVLCMA_API MessageModelInterface {
public:
    MessageModelInterface(EvtSrv::EventPortManager* manager, const char* name, bool server);
    virtual ~MessageModelInterface();
    MessageModelInterface(const MessageModelInterface&) = delete;
    MessageModelInterface& operator=(const MessageModelInterface&) = delete;

    std::uint32_t setId(std::uint16_t id);
    MessageModel* getModel() const { return model; }

protected:
    MessageModel* model = nullptr;
};

class CVLCMA_API MessageReceiver : public MessageModelInterface {
public:
    MessageReceiver(EvtSrv::EventPortManager* manager, const char* name);
    ~MessageReceiver() override;

    // An identifier was set: does nothing here; listeners override it.
    virtual void updateMessageId(std::uint16_t id);

    class CVLCMA_API MessageIdUpdater : public ModelSrv::ModelUpdater<std::uint16_t> {
    public:
        explicit MessageIdUpdater(MessageReceiver* receiver)
            : receiver(receiver)
        {
        }
        void update(ModelSrv::ModelPart* part, const std::uint16_t& value, std::uint16_t index) override;

    private:
        MessageReceiver* receiver;
    };

private:
    MessageIdUpdater updater{this};
};

} // namespace CMA
