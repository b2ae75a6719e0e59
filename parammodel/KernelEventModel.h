#pragma once

// The kernel-event channel: a model of two on/off flags, served as
// "Model_KernelEvent", through which one party signals events to listeners
// elsewhere in the process.
//
//   KernelEventModel           the model: "param8", two flags of 0..1.
//   KernelEventModelInterface  creates and serves the model, or joins the
//                              one of that name, and writes the flags.
//   KernelEventReceiver        joins the model and hears every write
//                              (param8Update).
//
// One thread at a time: the thread of the event-port manager.

#include "modeltree/ModelLeavesLimit.h"
#include "modeltree/ModelRoot.h"
#include "modeltree/ModelUpdater.h"
#include "parammodel/cvlcma_export.h"

#include <cstdint>

namespace EvtSrv {
class EventPortManager;
}

namespace CMA {

extern CVLCMA_API const ModelSrv::limit_t<std::uint8_t> kernelEventParam8limit[2];

class CVLCMA_API KernelEventModel : public ModelSrv::ModelRoot {
public:
    static constexpr const char* ModelName = "Model_KernelEvent";

    explicit KernelEventModel(EvtSrv::EventPortManager* manager);
    ~KernelEventModel() override;

    ModelSrv::ModelLeavesLimit<std::uint8_t, 2, &kernelEventParam8limit> param8{this, "param8",
                                                                                ModelSrv::ModelLimitPolicy_Limit};
};

class CVLCMA_API KernelEventModelInterface {
public:
    // server: create and serve the model, writing both flags' initial
    // values with force; else share the model of that name in manager, or
    // start a client of it.
    KernelEventModelInterface(EvtSrv::EventPortManager* manager, bool server);
    virtual ~KernelEventModelInterface();
    KernelEventModelInterface(const KernelEventModelInterface&) = delete;
    KernelEventModelInterface& operator=(const KernelEventModelInterface&) = delete;

    // Writes flag index (0 or 1) with force; the value is clamped to 0..1.
    // ModelRes_OutOfRange for another index; the model's error when its
    // server cannot be reached.
    std::uint32_t setParam8(std::uint16_t index, std::uint8_t value);
    KernelEventModel* getModel() const { return model; }

protected:
    KernelEventModel* model = nullptr;
};

class CVLCMA_API KernelEventReceiver : public KernelEventModelInterface {
public:
    explicit KernelEventReceiver(EvtSrv::EventPortManager* manager);
    ~KernelEventReceiver() override;

    // A flag was written: does nothing here; listeners override it.
    virtual void param8Update(std::uint16_t index, std::uint8_t value);

    class CVLCMA_API Param8Updater : public ModelSrv::ModelUpdater<std::uint8_t> {
    public:
        explicit Param8Updater(KernelEventReceiver* receiver)
            : receiver(receiver)
        {
        }
        void update(ModelSrv::ModelPart* part, const std::uint8_t& value, std::uint16_t index) override;

    private:
        KernelEventReceiver* receiver;
    };

private:
    Param8Updater updater{this};
};

} // namespace CMA
