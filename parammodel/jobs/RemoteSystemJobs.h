#pragma once

// The remote-template and system-settings jobs.
//
// A remote template content is the common node's record, the controller
// count and that many controller records. The system settings are, in
// order, the records of the system node, each audio-input part, the A/D
// insertion, the master EQ, the master effect, each micro tuning, the
// sequencer, each quick setup and the remote node; the counts are the live
// system model's own and are not stored, so data laid out with other
// counts meets a record of the wrong length and is refused.
//
// The jobs run one at a time on the engine's thread (the system reflect on
// the thread of the contents work's call, under the port manager's lock)
// and take no lock.

#include "parammodel/cvlcma_export.h"
#include "parammodel/jobs/JobReceiver.h"

#include <cstdint>

namespace ContSrv {
class Data;
}

namespace CMA {

class CVLCMA_API RemoteReflect : public JobReceiver {
public:
    explicit RemoteReflect(JobTools* tools, std::uint32_t eventType = EvtTyp_ReflectOfRemote);
    ~RemoteReflect() override;

    // One item: the template number; runs reflect.
    std::uint32_t execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;

    // Loads the stored template into the remote model (a missing or corrupt
    // one initialises the model and gives Result_OpenContentsError), then
    // clears the remote "Mode Edit".
    std::uint32_t reflect(std::uint8_t number);

    // As MasterReflect::loadMasterContentData, for remote templates.
    std::uint32_t loadRemoteContentData(std::uint32_t number, ContSrv::Data* data, bool build);
    // Reads remote data from its position into the live remote model: the
    // common record and at most as many controllers as the model has.
    // Result_OpenContentsError when a record does not fit.
    std::uint32_t deserializeRemoteData(ContSrv::Data* data);
};

class CVLCMA_API JobRemoteStore : public JobReceiver {
public:
    explicit JobRemoteStore(JobTools* tools, std::uint32_t eventType = EvtTyp_StoreOfRemote);
    ~JobRemoteStore() override;

    // Items: template number, select flag.
    std::uint32_t execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;
};

class CVLCMA_API SystemStore : public JobReceiver {
public:
    explicit SystemStore(JobTools* tools, std::uint32_t eventType = EvtTyp_StoreOfSystem);
    ~SystemStore() override;

    // Writes the system settings; the request is not read.
    std::uint32_t execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply) override;

    // The system settings of the live model into data.
    void serializeSystemData(ContSrv::Data* data);
};

// Its main operation is the base's (Result_Void): the settings arrive
// through reflectWithMetronome.
class CVLCMA_API SystemReflect : public JobReceiver {
public:
    explicit SystemReflect(JobTools* tools, std::uint32_t eventType = EvtTyp_ReflectOfSystem);
    ~SystemReflect() override;

    // Loads the system file at path into the system model (a missing or
    // unreadable file initialises the model and is reported on the debug
    // output), clears the utility "Mode Edit" and loads the click voice of
    // the sequencer's "Click Type" into the metronome voice. Answers the
    // load's result.
    std::uint32_t reflectWithMetronome(const char* path);

    // Reads system settings from data's position into the live system
    // model. Result_OpenContentsError when a record does not fit.
    std::uint32_t deserializeSystemData(ContSrv::Data* data);
};

} // namespace CMA
