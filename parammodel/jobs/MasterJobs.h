#pragma once

// The master jobs: reflect a stored master into the master model, store
// it, initialise it with a ready-made zone layout, and lock the model.
//
// A master content is the common node's record, the zone count (4 when
// written) and that many zone records. Only the master reflect keeps state:
// its first reflect after construction (or after the engine enters master
// mode again) takes the mode it compares with from the general state.
//
// The jobs run one at a time on the engine's thread and take no lock.

#include "parammodel/cvlcma_export.h"
#include "parammodel/jobs/JobReceiver.h"

#include <cstdint>

namespace ContSrv {
class Data;
}

namespace CMA {

class CVLCMA_API MasterReflect : public JobReceiver {
public:
    explicit MasterReflect(JobTools* tools, std::uint32_t eventType = EvtTyp_ReflectOfMaster);
    ~MasterReflect() override;

    // Master state only; one item: the master number.
    std::uint32_t execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;

    // Copies the stored master of that number (with its open mode) into
    // data. A missing content gives, with build, an initialised master's
    // data and success; without build Result_OpenContentsError, as does a
    // content whose data cannot be taken.
    std::uint32_t loadMasterContentData(std::uint32_t number, ContSrv::Data* data, bool build);
    // Reads master data from its position into the live master model: the
    // common record with master program changes off, then at most four
    // zones. Result_OpenContentsError when a record does not fit.
    std::uint32_t deserializeMasterData(ContSrv::Data* data);

    // Makes the master updaters send the current selection: a forced set of
    // "Program Number" when "Mode Change" still equals oldMode, otherwise
    // of "Mode Change".
    static void resendSelection(MasterParameterModel& master, std::uint8_t oldMode);

    // 1: the next reflect compares with the general state's mode.
    void setFirstReflect(std::uint8_t flag) { firstReflect = flag; }
    std::uint8_t getFirstReflect() const { return firstReflect; }

private:
    std::uint8_t firstReflect = 1;
};

class CVLCMA_API JobMasterStore : public JobReceiver {
public:
    explicit JobMasterStore(JobTools* tools, std::uint32_t eventType = EvtTyp_StoreOfMaster);
    ~JobMasterStore() override;

    // Master state only; items: master number, select flag.
    std::uint32_t execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;
};

class CVLCMA_API JobMasterInit : public JobReceiver {
public:
    // The zone layouts of the zones flag; any other value lays two zones
    // over each other.
    static constexpr std::uint8_t LayoutSplit = 0;
    static constexpr std::uint8_t LayoutFourWay = 1;

    explicit JobMasterInit(JobTools* tools, std::uint32_t eventType = EvtTyp_JobMasterInit);
    ~JobMasterInit() override;

    // Items: all flag, common flag, zones flag, zone layout, channel A,
    // channel B, split note.
    std::uint32_t execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;
};

class CVLCMA_API LockStateOfMasterModel : public JobReceiver {
public:
    explicit LockStateOfMasterModel(JobTools* tools, std::uint32_t eventType = EvtTyp_ChangeLockStateOfMasterModel);
    ~LockStateOfMasterModel() override;

    // One item: the lock flag. While locked, writes to the master model and
    // to the editor state's master node are dropped: nothing is kept and no
    // updater hears them, so nothing reaches the instrument.
    std::uint32_t execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;
};

} // namespace CMA
