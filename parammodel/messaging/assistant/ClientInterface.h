#pragma once

// CMA::ClientInterface: how a client of the parameter engine asks it for
// whole-area jobs (store, recall, initialise, copy, compare, category
// search, reflect, bulk transfer) and reaches its models.
//
// The interface is an event port connected to the engine's port. Each
// request packs its arguments into a job request buffer (cell 0 the
// sub-operation, then one 4-byte cell per value) and sends it as one event
// whose code names the job; with only the direct carrier active the job runs
// in the caller's thread before the call returns.
//
// Results: a request that waits answers the job's result from the reply's
// first cell when the event was delivered, else the delivery code; one that
// does not wait answers the delivery code only (EvtRes_Success when a job
// took it, EvtRes_DoNothing when none did or there is no engine). Argument
// checks of the interface itself answer JOB::Result_ArgumentError and send
// nothing.
//
// Models: each create operation shares the model the engine already serves
// under the kind's name in the same port manager, or else builds a client
// copy sized by the engine's information event and connects it to the
// served model. The cached getters keep one model of each kind (and one
// voice model per part) until the interface is destroyed.
//
// No lock: one thread uses one interface at a time.

#include "eventports/EventPort.h"
#include "parammodel/cvlcma_export.h"

#include <cstdint>
#include <map>
#include <vector>

namespace EvtSrv {
class EventPortManager;
class MemoryHolder;
} // namespace EvtSrv

namespace CMA {

class AdditionalParameterModel;
class ArpeggioParameterModel;
class MasterParameterModel;
class MultiParameterModel;
class RemoteParameterModel;
class SystemParameterModel;
class VoiceParameterModel;
class WaveParameterModel;

enum CreateResult : std::uint32_t {
    // A new client copy sized by the engine's answer (or the defaults).
    CreateResult_NewWithSpec = 0,
    // The model already served in the manager, with one more reference.
    CreateResult_Existing = 1,
    // A new client copy of a kind that needs no sizes.
    CreateResult_New = 2,
};

class CVLCMA_API ClientInterface : public EvtSrv::EventPort {
public:
    // Joins manager and connects to the engine's port; location is not
    // used (the engine is found among the ports of the same manager). A
    // failed connection is not an error here: every request then answers
    // EvtRes_DoNothing.
    ClientInterface(EvtSrv::EventPortManager* manager, const char* location);
    ~ClientInterface() override;

    // ---- voice
    std::uint32_t storeVoice(std::uint8_t bankMsb, std::uint8_t bankLsb, std::uint8_t program, bool flag);
    // bank 0 to 15
    std::uint32_t storeVoice(std::uint8_t bank, std::uint8_t program, bool flag);
    std::uint32_t jobVoiceRecall();
    std::uint32_t jobVoiceInitNormal();
    std::uint32_t jobVoiceInitNormal(bool f1, bool f2, bool f3, bool f4, bool f5, bool f6, bool f7, bool f8, bool f9,
                                     bool f10);
    std::uint32_t jobVoiceInitDrum();
    std::uint32_t jobVoiceInitDrum(bool f1, bool f2, bool f3, std::uint8_t value);
    std::uint32_t beginComparisonOfVoice(std::uint16_t part);
    std::uint32_t endComparisonOfVoice(std::uint16_t part);
    std::uint32_t reflectVoiceForComparison(std::uint8_t bankMsb, std::uint8_t bankLsb, std::uint8_t program,
                                            std::uint16_t part);
    std::uint32_t beginCategorySearch(bool f);
    std::uint32_t endCategorySearch(bool f1, bool f2);
    // The normal or drum voice bulk, after part 0's voice type;
    // JOB::Result_VoiceTypeError for any other type.
    std::uint32_t jobVoiceBulk();

    // ---- mix (multi)
    std::uint32_t storeMix(std::uint8_t number, bool flag);
    std::uint32_t storeMixVoice(std::uint16_t part, std::uint8_t bankMsb, std::uint8_t bankLsb, std::uint8_t program,
                                bool flag);
    // bank 0 to 16 (16: the mixing voices)
    std::uint32_t storeMixVoice(std::uint16_t part, std::uint8_t bank, std::uint8_t program, bool flag);
    std::uint32_t jobMixRecall();
    std::uint32_t jobMixBulk();
    std::uint32_t beginComparisonOfMixCopyPart();
    std::uint32_t endComparisonOfMixCopyPart();
    std::uint32_t jobMixCopyPart(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d);
    std::uint32_t beginComparisonOfMixCopyVoice();
    std::uint32_t endComparisonOfMixCopyVoice();
    std::uint32_t jobMixCopyVoice(std::uint8_t a, std::uint8_t b, bool f1, bool f2, bool f3, bool f4);
    std::uint32_t beginComparisonOfMixCopyPerf();
    std::uint32_t endComparisonOfMixCopyPerf();
    std::uint32_t jobMixCopyPerf(std::uint8_t a, std::uint8_t b, bool f1, bool f2, bool f3, bool f4, bool f5, bool f6,
                                 std::uint16_t value);
    std::uint32_t jobMixInit();
    std::uint32_t jobMixInit(bool f1, bool f2, bool f3, bool f4, bool f5, bool f6, bool f7, bool f8, bool f9, bool f10,
                             bool f11, bool f12, bool f13, bool f14, bool f15, bool f16, bool f17, bool f18);
    // on 1 begins, 0 ends; any other value: JOB::Result_ArgumentError.
    std::uint32_t changeComparisonOfMulti(std::uint8_t on, bool wait);
    std::uint32_t reflectMultiForComparison(std::uint8_t number);
    std::uint32_t beginCategorySearchOfMixVoice(std::uint16_t part, bool f);
    std::uint32_t endCategorySearchOfMixVoice(std::uint16_t part, bool f1, bool f2);
    std::uint32_t reflectMixVoiceForCategorySearch(std::uint8_t bankMsb, std::uint8_t bankLsb, std::uint8_t program,
                                                   std::uint16_t part);

    // ---- performance
    std::uint32_t storePerf(std::uint8_t bankMsb, std::uint8_t bankLsb, std::uint8_t program, bool flag);
    // bank 0 to 3
    std::uint32_t storePerf(std::uint8_t bank, std::uint8_t program, bool flag);
    std::uint32_t jobPerfRecall();
    std::uint32_t jobPerfBulk();
    std::uint32_t beginComparisonOfPerfCopyPart();
    std::uint32_t endComparisonOfPerfCopyPart();
    std::uint32_t jobPerfCopyPartCurrent(std::uint8_t a, std::uint8_t b);
    std::uint32_t jobPerfCopyPartUser(std::uint8_t bankMsb, std::uint8_t bankLsb, std::uint8_t c, std::uint8_t d,
                                      std::uint8_t e);
    // bank 0 to 3
    std::uint32_t jobPerfCopyPartUser(std::uint8_t bank, std::uint8_t c, std::uint8_t d, std::uint8_t e);
    std::uint32_t beginComparisonOfPerfCopyVoice();
    std::uint32_t endComparisonOfPerfCopyVoice();
    std::uint32_t jobPerfCopyVoice(std::uint8_t bankMsb, std::uint8_t bankLsb, std::uint8_t program, bool f1, bool f2,
                                   bool f3, bool f4);
    // bank 0 to 15
    std::uint32_t jobPerfCopyVoice(std::uint8_t bank, std::uint8_t program, bool f1, bool f2, bool f3, bool f4);
    std::uint32_t jobPerfInit();
    std::uint32_t jobPerfInit(bool f1, bool f2, bool f3, bool f4, bool f5, bool f6);
    // on 1 begins, 0 ends; any other value: JOB::Result_ArgumentError.
    std::uint32_t changeComparisonOfPerf(std::uint8_t on, bool wait);
    std::uint32_t reflectPerfForComparison(std::uint8_t bankMsb, std::uint8_t bankLsb, std::uint8_t program);
    std::uint32_t beginCategorySearchOfPerf(bool f);
    std::uint32_t endCategorySearchOfPerf(bool f1, bool f2);
    // current goes out as the last cell and comes back as the editor
    // state's current part.
    std::uint32_t beginCategorySearchOfPerfVoice(std::uint16_t part, std::uint8_t& current, std::uint8_t b,
                                                 std::uint8_t c);
    std::uint32_t endCategorySearchOfPerfVoice(bool f);
    std::uint32_t reflectPerfVoiceForCategorySearch(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d,
                                                    std::uint8_t e);

    // ---- master, remote, system, waveform, all
    std::uint32_t storeMaster(std::uint8_t number, bool flag);
    std::uint32_t jobMasterBulk();
    std::uint32_t jobMasterInit();
    std::uint32_t jobMasterInit(bool f1, bool f2, std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d);
    std::uint32_t changeLockStateOfMasterModel(bool lock, bool wait);
    std::uint32_t storeRemote(std::uint8_t number);
    std::uint32_t storeUtility();
    std::uint32_t reloadUserWaveform();
    std::uint32_t jobAllBulk();

    // ---- look-ups and reflects
    // contentNumber: the reply's second cell, 0xFFFFFFFF when the event
    // was not delivered.
    std::uint32_t getVoiceContentsNumber(std::uint32_t a, std::uint16_t number, std::uint32_t& contentNumber);
    std::uint32_t reflectMulti(std::uint32_t number, bool wait);
    std::uint32_t reflectPresetMulti(std::uint16_t number, bool wait);
    std::uint32_t reflectInitialMulti(std::uint16_t number, bool wait);
    std::uint32_t reflectMultiCommon(std::uint32_t number, bool f, bool wait);
    std::uint32_t reflectMultiPart(std::uint8_t part, bool f, bool wait);
    std::uint32_t reflectDemoCommon(std::uint32_t number, bool wait);
    std::uint32_t reflectDemoPart(std::uint8_t part, bool wait);
    std::uint32_t reflectPerformanceCommon(std::uint8_t bankMsb, std::uint8_t bankLsb, std::uint8_t program, bool f,
                                           bool wait);
    std::uint32_t reflectPerformancePart(std::uint8_t part, bool f, bool wait);
    // Forwards a voice reflect packed by another party: a 32-bit event code
    // (it must be EvtTyp_ReflectOfVoice, else JOB::Result_Void and nothing
    // is sent), the 32-bit content number, the 16-bit part and a flag byte.
    // JOB::Result_NoneArgumentBufferError without data; a request too short
    // for its cells: JOB::Result_ArgumentError.
    std::uint32_t reflect(EvtSrv::MemoryHolder* request);
    // Sends nothing: JOB::Result_Void.
    std::uint32_t reflectUtility();

    // ---- models
    std::uint32_t createClientVoiceParameterModel(VoiceParameterModel*& out, std::uint16_t part);
    std::uint32_t createClientMultiParameterModel(MultiParameterModel*& out);
    std::uint32_t createClientWaveParameterModel(WaveParameterModel*& out);
    std::uint32_t createClientMasterParameterModel(MasterParameterModel*& out);
    std::uint32_t createClientRemoteParameterModel(RemoteParameterModel*& out);
    std::uint32_t createClientSystemParameterModel(SystemParameterModel*& out);
    std::uint32_t createClientArpeggioParameterModel(ArpeggioParameterModel*& out);
    std::uint32_t createClientAdditionalParameterModel(AdditionalParameterModel*& out);
    VoiceParameterModel* createClientVoiceParameterModel(std::uint16_t part);
    MultiParameterModel* createClientMultiParameterModel();
    WaveParameterModel* createClientWaveParameterModel();
    MasterParameterModel* createClientMasterParameterModel();
    RemoteParameterModel* createClientRemoteParameterModel();
    SystemParameterModel* createClientSystemParameterModel();
    ArpeggioParameterModel* createClientArpeggioParameterModel();
    AdditionalParameterModel* createClientAdditionalParameterModel();
    VoiceParameterModel* createClientMetronomeParameterModel();
    // Fills models with parts 0 to min(count, 16) - 1 (releasing what it
    // held first); answers how many.
    std::uint16_t createClientVoiceParameterModel(std::vector<VoiceParameterModel*>& models, std::uint16_t count);

    // Each releases one reference; the last one stops and deletes the
    // model.
    void destroyClientVoiceParameterModel(VoiceParameterModel* model, std::uint16_t part);
    void destroyClientVoiceParameterModel(std::vector<VoiceParameterModel*>& models);
    void destroyClientMultiParameterModel(MultiParameterModel* model);
    void destroyClientWaveParameterModel(WaveParameterModel* model);
    void destroyClientMasterParameterModel(MasterParameterModel* model);
    void destroyClientRemoteParameterModel(RemoteParameterModel* model);
    void destroyClientSystemParameterModel(SystemParameterModel* model);
    void destroyClientArpeggioParameterModel(ArpeggioParameterModel* model);
    void destroyClientAdditionalParameterModel(AdditionalParameterModel* model);
    void destroyClientMetronomeParameterModel(VoiceParameterModel* model);

    // Cached: created on first use, released by the destructor.
    AdditionalParameterModel* getAddModel();
    SystemParameterModel* getSysModel();
    MultiParameterModel* getMltModel();
    ArpeggioParameterModel* getArpModel();
    MasterParameterModel* getMstModel();
    RemoteParameterModel* getRmtModel();
    WaveParameterModel* getWvfModel();
    VoiceParameterModel* getMtrModel();
    VoiceParameterModel* getVceModel(std::uint16_t part);

    // ---- editor-state selections (written straight into the models)
    std::uint32_t reflectVoice(std::uint8_t bankMsb, std::uint8_t bankLsb, std::uint8_t program);
    std::uint32_t reflectVoice(std::uint8_t bank, std::uint8_t program);
    std::uint32_t reflectPerf(std::uint8_t bankMsb, std::uint8_t bankLsb, std::uint8_t program);
    std::uint32_t reflectPerf(std::uint8_t bank, std::uint8_t program);
    std::uint32_t reflectMix(std::uint8_t number);
    std::uint32_t reflectMaster(std::uint8_t number);
    std::uint32_t reflectRemote(std::uint8_t number);
    std::uint32_t reflectMixVoice(std::uint16_t part, std::uint8_t bankMsb, std::uint8_t bankLsb, std::uint8_t program);
    std::uint32_t reflectMixVoice(std::uint16_t part, std::uint8_t bank, std::uint8_t program);
    std::uint32_t reflectPerfVoice(std::uint16_t part, std::uint8_t bankMsb, std::uint8_t bankLsb,
                                   std::uint8_t program);
    std::uint32_t reflectPerfVoice(std::uint16_t part, std::uint8_t bank, std::uint8_t program);
    std::uint32_t beginComparisonOfMulti();
    std::uint32_t endComparisonOfMulti();
    std::uint32_t beginComparisonOfPerf();
    std::uint32_t endComparisonOfPerf();
    bool checkModeCompare();
    bool checkSequencerPlay();

protected:
    // Sends request (a fresh request of sub-operation 1 when null and
    // waiting) to the engine; see the header comment for the result.
    std::uint32_t sendEvent(bool wait, std::uint32_t eventType, EvtSrv::MemoryHolder* request);

    // One value of a request: a byte, 16 or 32 bits, each in its own cell.
    struct Cell {
        enum Width : std::uint8_t { U8, U16, U32 } width;
        std::uint32_t value;
    };
    static Cell u8(std::uint32_t value) { return {Cell::U8, value}; }
    static Cell u16(std::uint32_t value) { return {Cell::U16, value}; }
    static Cell u32(std::uint32_t value) { return {Cell::U32, value}; }
    // Builds the request (subOperation, then cells) and sends it.
    std::uint32_t request(bool wait, std::uint32_t eventType, std::uint8_t subOperation,
                          std::initializer_list<Cell> cells);

private:
    template <class Model, class Spec>
    std::uint32_t createWithSpec(Model*& out, const char* name, std::uint32_t infoEvent, Spec spec, std::uint16_t part);
    std::uint32_t comparisonLeaf(bool begin, bool performance);

    AdditionalParameterModel* additionalModel = nullptr;
    SystemParameterModel* systemModel = nullptr;
    MultiParameterModel* multiModel = nullptr;
    ArpeggioParameterModel* arpeggioModel = nullptr;
    MasterParameterModel* masterModel = nullptr;
    RemoteParameterModel* remoteModel = nullptr;
    WaveParameterModel* waveformModel = nullptr;
    VoiceParameterModel* metronomeModel = nullptr;
    std::map<std::uint16_t, VoiceParameterModel*> voiceModels;
};

// The editor core's interface: the packed forms of three requests.
class CVLCMA_API ModelInterface : public ClientInterface {
public:
    ModelInterface(EvtSrv::EventPortManager* manager, const char* location);
    ~ModelInterface() override;

    using ClientInterface::jobMixInit;
    using ClientInterface::jobVoiceInitDrum;
    using ClientInterface::jobVoiceInitNormal;

    // all != 0: the form without arguments; else f1, f2 and the bits 0 to
    // 7 of mask as f3 to f10.
    std::uint32_t jobVoiceInitNormal(std::uint8_t all, std::uint8_t f1, std::uint8_t f2, std::uint8_t mask);
    std::uint32_t jobVoiceInitDrum(std::uint8_t all, std::uint8_t f1, std::uint8_t f2, std::uint8_t f3,
                                   std::uint8_t value);
    // Cells a, b, c, the 16-bit part mask and the audio-input part mask.
    std::uint32_t jobMixInit(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint16_t partMask,
                             std::uint8_t audioPartMask);
};

} // namespace CMA
