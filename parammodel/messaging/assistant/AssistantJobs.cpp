// The Assistant's side of the jobs: the toolbox, the receiver lists and the
// dispatch of the events that reach its port.

#include "eventports/MemoryHolder.h"
#include "eventports/ResultCodes.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/jobs/CompareJobs.h"
#include "parammodel/jobs/CopyJobs.h"
#include "parammodel/jobs/JobReceiver.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/jobs/JobTools.h"
#include "parammodel/jobs/MasterJobs.h"
#include "parammodel/jobs/MixingJobs.h"
#include "parammodel/jobs/MultiJobs.h"
#include "parammodel/jobs/PerformanceCreatorJobs.h"
#include "parammodel/jobs/PerformanceJobs.h"
#include "parammodel/jobs/RemoteSystemJobs.h"
#include "parammodel/jobs/VoiceCompareJobs.h"
#include "parammodel/messaging/assistant/Assistant.h"
#include "parammodel/messaging/updaters/MultiParameterUpdater.h"
#include "platform/byteorder/ByteOrder.h"
#include "platform/cvljstd/JDebug.h"

#include <cassert>
#include <cstring>

namespace CMA {

namespace {

// "Execute" of the editor state's dialog result: 0 running, 1 done, 2
// failed.
constexpr std::uint16_t dialogExecute = 0;
constexpr std::uint8_t executeRunning = 0;
constexpr std::uint8_t executeDone = 1;
constexpr std::uint8_t executeFailed = 2;

// The first receiver of list that takes the event, or Result_DoNothing.
std::uint32_t offer(const std::vector<JobReceiver*>& list, std::uint32_t eventType, EvtSrv::MemoryHolder* request,
                    EvtSrv::MemoryHolder* reply)
{
    // The list order is the priority: the first receiver whose answer differs from
    // Result_DoNothing ends the walk, even when that answer is an error, and the ones after it
    // never see the event. An empty list answers Result_DoNothing.
    for (JobReceiver* receiver : list) {
        if (receiver == nullptr)
            continue;
        const std::uint32_t result = receiver->receiveEvent(eventType, request, reply);
        if (result != JOB::Result_DoNothing)
            return result;
    }
    return JOB::Result_DoNothing;
}

// Looks up by registered event type without running anything. With two receivers for one type the
// earlier entry wins, and a type nobody registered gives null, which callers have to check.
JobReceiver* findIn(const std::vector<JobReceiver*>& list, std::uint32_t eventType)
{
    for (JobReceiver* receiver : list)
        if (receiver != nullptr && receiver->eventType() == eventType)
            return receiver;
    return nullptr;
}

// The reply's result cell, reserved at the start of the dispatch.
class ResultCell {
public:
    // Must be built before any receiver runs, so that the four bytes come ahead of whatever the
    // receivers write to the reply. The cell starts as Result_Void and is overwritten once a
    // result is known.
    explicit ResultCell(EvtSrv::MemoryHolder* reply)
        : reply(reply)
        , offset(reply != nullptr ? reply->getCurrentOffset(4) : 0)
    {
        set(JOB::Result_Void);
    }
    void set(std::uint32_t result)
    {
        // Without a reply the dispatch still runs and the result is simply dropped. With one, the
        // value is stored low byte first: 0x00000102 becomes 02 01 00 00.
        if (reply != nullptr)
            ByteOrder::storeLE(reply->convertToPointer(offset), result, 4);
    }

private:
    EvtSrv::MemoryHolder* reply;
    // An offset is kept, not a pointer; set() resolves it anew at each store and so does not rely
    // on an address taken before the receivers filled the reply.
    std::uint32_t offset;
};

} // namespace

// Has to run before createJobs, which passes the raw jobTools pointer to the jobs it builds.
// Replacing the tools while those jobs exist would destroy the object they were given.
void Assistant::createJobTools(EvtSrv::EventPortManager* manager)
{
    jobTools = std::make_unique<JobTools>(&coreModel, &sendTools, &generalState, &actionState, &groupIds,
                                          &receivedControl, &contentsWork, manager);
}

void Assistant::createJobs()
{
    JobTools* tools = jobTools.get();
    // Ownership moves from the unique_ptr to the list here; from then on deleteJobs is what frees
    // the receiver.
    auto add = [this](std::unique_ptr<JobReceiver> job) { reflectReceivers.push_back(job.release()); };
    // Like add, but returns the stored pointer so that the caller can also wire the job as a
    // sub-receiver. The holder still owns it.
    auto hold = [this](std::unique_ptr<JobReceiver> job) {
        jobReceiveHolder.push_back(job.release());
        return jobReceiveHolder.back();
    };
    // The reflect receivers, in their order (rows not built yet are left
    // out).
    add(std::make_unique<WaveformReflect>(tools, EvtTyp_ReflectOfWaveform));
    add(std::make_unique<UserWaveformReload>(tools, EvtTyp_UserWaveformReload));
    add(std::make_unique<VoiceReflect>(tools, EvtTyp_ReflectOfVoice));
    add(std::make_unique<MultiReflect>(tools, EvtTyp_ReflectOfMulti));
    add(std::make_unique<MultiCommonReflect>(tools, EvtTyp_ReflectOfMultiCommonBlock));
    add(std::make_unique<MultiPartReflect>(tools, EvtTyp_ReflectOfMultiPartBlock));
    add(std::make_unique<MetronomeReflect>(tools, EvtTyp_ReflectOfMetronome));
    add(std::make_unique<VoiceTryComparison>(tools, EvtTyp_TryComparisonOfVoice));
    add(std::make_unique<VoiceTryComparisonOfCtgrySrch>(tools, EvtTyp_TryComparisonOfVoiceCtgrySrch));
    add(std::make_unique<PerfTryComparison>(tools, EvtTyp_TryComparisonOfPerf));
    add(std::make_unique<PerfTryComparisonOfCtgrySrch>(tools, EvtTyp_TryComparisonOfPerfCtgrySrch));
    add(std::make_unique<PerfTryComparisonOfVoiceCtgrySrch>(tools, EvtTyp_TryComparisonOfPerfVceCtgrySrch));
    add(std::make_unique<MultiTryComparison>(tools, EvtTyp_TryComparisonOfMulti));
    add(std::make_unique<MultiTryComparisonOfVoiceCtgrySrch>(tools, EvtTyp_TryComparisonOfMultiVceCtgrySrch));
    // The performance reflects.
    add(std::make_unique<PerformanceReflect>(tools, EvtTyp_ReflectOfPerf));
    add(std::make_unique<PerformanceCommonReflect>(tools, EvtTyp_ReflectOfPerfCommonBlock));
    add(std::make_unique<PerformancePartReflect>(tools, EvtTyp_ReflectOfPerfPartBlock));
    add(std::make_unique<DemoCommonReflect>(tools, EvtTyp_ReflectOfDemoCommonBlock));
    add(std::make_unique<DemoPartReflect>(tools, EvtTyp_ReflectOfDemoPartBlock));
    add(std::make_unique<MultiReflectAtPreStore>(tools, EvtTyp_ReflectOfMultiAtPreStore));
    add(std::make_unique<GetVceContNumberFromMltCont>(tools, EvtTyp_GetProgramNumberForAppointPart));
    add(std::make_unique<ExecInsEffAllOff>(tools, EvtTyp_ExecInsEffAllOff));
    add(std::make_unique<ExecArpSwAllOff>(tools, EvtTyp_ExecArpSwAllOff));
    add(std::make_unique<GetMultiModelInfo>(tools, EvtTyp_GetInfoFromMultiModel));
    add(std::make_unique<GetVoiceModelInfo>(tools, EvtTyp_GetInfoFromVoiceModel));
    add(std::make_unique<GetWaveModelInfo>(tools, EvtTyp_GetInfoFromWaveModel));
    add(std::make_unique<GetSystemModelInfo>(tools, EvtTyp_GetInfoFromSystemModel));
    add(std::make_unique<GetMasterModelInfo>(tools, EvtTyp_GetInfoFromMasterModel));
    add(std::make_unique<GetRemoteModelInfo>(tools, EvtTyp_GetInfoFromRemoteModel));
    add(std::make_unique<VoiceRecallCompare>(tools, EvtTyp_RecallCompareOfVoice));
    add(std::make_unique<MixRecallCompare>(tools, EvtTyp_RecallCompareOfMulti));
    add(std::make_unique<PerformanceRecallCompare>(tools, EvtTyp_RecallCompareOfPerf));
    add(std::make_unique<JobVoiceInitNormal>(tools, EvtTyp_JobVoiceInit_Normal));
    add(std::make_unique<JobVoiceInitDrum>(tools, EvtTyp_JobVoiceInit_Drum));

    // The job-receive holder's receivers, in their order.
    hold(std::make_unique<JobVoiceStore>(tools, EvtTyp_StoreOfVoice));
    hold(std::make_unique<JobVoiceRecall>(tools, EvtTyp_JobVoiceRecall));
    hold(std::make_unique<JobMixVoiceStore>(tools, EvtTyp_StoreOfMixVoice));

    // Sub-receivers: the edit recall runs before a voice reflect and around
    // a category search.
    JobReceiver* recall = findIn(jobReceiveHolder, EvtTyp_JobVoiceRecall);
    // One JobVoiceRecall object serves both receivers as well as the holder, so it has to be in
    // the holder before this lookup. A missing reflect or recall just leaves that link out.
    for (std::uint32_t code : {EvtTyp_ReflectOfVoice, EvtTyp_TryComparisonOfVoiceCtgrySrch})
        if (JobReceiver* job = findIn(reflectReceivers, code); job != nullptr && recall != nullptr)
            job->push_back(recall);

    // The mixing and performance jobs of the holder.
    hold(std::make_unique<JobMixInit>(tools, EvtTyp_JobMixInit));
    hold(std::make_unique<JobMixStore>(tools, EvtTyp_StoreOfMix));
    hold(std::make_unique<JobMixCopyPart>(tools, EvtTyp_JobMixCopy_Part));
    hold(std::make_unique<JobMixCopyVoice>(tools, EvtTyp_JobMixCopy_Voice));
    hold(std::make_unique<JobMixCopyPerf>(tools, EvtTyp_JobMixCopy_Perf));
    JobReceiver* mixRecall = hold(std::make_unique<JobMixRecall>(tools, EvtTyp_JobMixRecall));
    // The mix recall goes under the whole-multi and common-block reflects but not under the
    // part-block reflect. No null test on mixRecall is needed, because hold has just returned the
    // object it stored.
    for (std::uint32_t reflect : {EvtTyp_ReflectOfMulti, EvtTyp_ReflectOfMultiCommonBlock})
        if (JobReceiver* job = findIn(reflectReceivers, reflect))
            job->push_back(mixRecall);
    hold(std::make_unique<JobPerformanceInit>(tools, EvtTyp_JobPerfInit));
    hold(std::make_unique<JobPerformanceStore>(tools, EvtTyp_JobPerformanceStore));
    hold(std::make_unique<JobPerformanceCopyPart>(tools, EvtTyp_JobPerfCopy_Part));
    hold(std::make_unique<JobPerformanceCopyVoice>(tools, EvtTyp_JobPerfCopy_Voice));
    JobReceiver* perfRecall = hold(std::make_unique<JobPerformanceRecall>(tools, EvtTyp_JobPerfRecall));
    // The performance recall is also linked to the category search comparison, as the voice recall
    // is; the mix recall above has no such link.
    for (std::uint32_t reflect :
         {EvtTyp_ReflectOfPerf, EvtTyp_ReflectOfPerfCommonBlock, EvtTyp_TryComparisonOfPerfCtgrySrch})
        if (JobReceiver* job = findIn(reflectReceivers, reflect))
            job->push_back(perfRecall);
    createMasterRemoteSystemJobs();
}

// Called at the end of createJobs, so these receivers come after the others in both lists. The
// master and remote reflects must be registered before createChangeUpdaters, which looks them up
// by event type.
void Assistant::createMasterRemoteSystemJobs()
{
    JobTools* tools = jobTools.get();
    reflectReceivers.push_back(new SystemReflect(tools));
    reflectReceivers.push_back(new MasterReflect(tools));
    reflectReceivers.push_back(new RemoteReflect(tools));
    reflectReceivers.push_back(new LockStateOfMasterModel(tools));
    jobReceiveHolder.push_back(new SystemStore(tools));
    jobReceiveHolder.push_back(new JobMasterInit(tools));
    jobReceiveHolder.push_back(new JobMasterStore(tools));
    jobReceiveHolder.push_back(new JobRemoteStore(tools));
}

// Needs createJobs to have run: the updaters made here are given receivers found in the reflect
// list, and before that the lookups would yield null.
void Assistant::createChangeUpdaters()
{
    // Gives null for an unregistered type. A dynamic_cast of null is null again, so the loop below
    // passes over a reflect that is missing or is not a MultiReflect without a separate test.
    auto reflect = [this](std::uint32_t eventType) { return findIn(reflectReceivers, eventType); };
    // The part-related reflects hold the part-voice updater off while they
    // read a content; the updater sets exist by now.
    if (auto* multi = dynamic_cast<MultiParameterUpdater*>(updaterSet(Updater_Multi)))
        for (std::uint32_t eventType :
             {EvtTyp_ReflectOfMulti, EvtTyp_ReflectOfMultiCommonBlock, EvtTyp_ReflectOfMultiPartBlock,
              EvtTyp_ReflectOfPerf, EvtTyp_ReflectOfPerfCommonBlock, EvtTyp_ReflectOfPerfPartBlock,
              EvtTyp_ReflectOfDemoCommonBlock, EvtTyp_ReflectOfDemoPartBlock})
            if (auto* job = dynamic_cast<MultiReflect*>(reflect(eventType)))
                job->setPartVoiceUpdater(multi->getPartVoiceUpdater());
    coreModel.createCorrectUpdaters(&generalState, &groupIds);
    coreModel.createProgramChangeUpdaters(reflect(EvtTyp_ReflectOfVoice), &generalState);
    // Both waveform updaters share this one receiver. If the registered receiver were of another
    // class the cast would give null, and null would be handed to both.
    auto* waveform = dynamic_cast<WaveformReflect*>(reflect(EvtTyp_ReflectOfWaveform));
    coreModel.createWaveSelectChangeUpdater(waveform);
    coreModel.createWaveNumberChangeUpdater(waveform);
    coreModel.createMetronomeChangeUpdater(dynamic_cast<VoiceRecallBase*>(reflect(EvtTyp_ReflectOfMetronome)));
    coreModel.createMasterChangeUpdaters(reflect(EvtTyp_ReflectOfMaster), &generalState);
    coreModel.createRemoteChangeUpdater(reflect(EvtTyp_ReflectOfRemote), &generalState);
}

// Keeps the members, the model and the job tools in agreement about the sequencer connection. A
// null port with index 0 means there is none; index 0 alone does not, so test the port and not the
// index.
void Assistant::handSequencerPort(EvtSrv::EventPort* port, std::uint32_t clientIndex)
{
    sequencerPort = port;
    sequencerClientIndex = clientIndex;
    coreModel.setProgramChangeClientPort(port, clientIndex);
    // Before createJobTools and after deleteJobs there are no tools to tell; then only the members
    // and the model take the change.
    if (jobTools)
        jobTools->initMmsEventPort(port, clientIndex);
}

std::uint32_t Assistant::receiveConnection(const char* clientName, EvtSrv::MemoryHolder* request,
                                           EvtSrv::MemoryHolder* reply)
{
    // The base class handles the connection first, because the index lookup below asks it for the
    // client by name. Its result is returned unchanged whether or not the client is the sequencer.
    const std::uint32_t result = EventPort::receiveConnection(clientName, request, reply);
    if (sequencerPort != nullptr || clientName == nullptr || std::strcmp(clientName, CmaToMmsEventPortName) != 0)
        return result;
    // Reached only for the sequencer's exact client name while no sequencer port is held, so a
    // further connection under that name does not replace the first. EvtPortIndex_Max means the
    // name was not found.
    const std::uint32_t index = getClientPortIndex(clientName);
    if (index != EvtSrv::EvtPortIndex_Max)
        handSequencerPort(this, index);
    return result;
}

void Assistant::receiveDisconnection(const char* clientName, EvtSrv::MemoryHolder* holder)
{
    EventPort::receiveDisconnection(clientName, holder);
    if (sequencerPort == nullptr)
        return;
    // The lookup is repeated after any client leaves, since the remaining index may differ. With a
    // stored index of 2, a lookup of 1 hands over the port again with 1, a lookup of 2 changes
    // nothing, and EvtPortIndex_Max clears the port.
    const std::uint32_t index = getClientPortIndex(CmaToMmsEventPortName);
    if (index == EvtSrv::EvtPortIndex_Max)
        handSequencerPort(nullptr, 0);
    else if (index != sequencerClientIndex)
        handSequencerPort(this, index);
}

void Assistant::deleteJobs()
{
    // The holder goes first, and with it the recalls that were pushed into reflect receivers. A
    // reflect receiver's destructor therefore must not touch its sub-receivers.
    for (JobReceiver* job : jobReceiveHolder)
        delete job;
    jobReceiveHolder.clear();
    for (JobReceiver* job : reflectReceivers)
        delete job;
    reflectReceivers.clear();
    // Bulk receivers are only forgotten here, not deleted, unlike the entries of the two lists
    // above.
    bulkReceivers.clear();
    // The tools go last because the jobs were constructed with a pointer to them.
    jobTools.reset();
}

// Appends at most one receiver and does not clear found, so a caller can collect several types in
// one vector. On false the vector is untouched. The holder is searched before the bulk list,
// whereas receiveMain offers events to the bulk list first.
bool Assistant::getJobReceiver(std::uint32_t eventType, std::vector<JobReceiver*>& found)
{
    for (const std::vector<JobReceiver*>* list : {&reflectReceivers, &jobReceiveHolder, &bulkReceivers}) {
        if (JobReceiver* receiver = findIn(*list, eventType)) {
            found.push_back(receiver);
            return true;
        }
    }
    return false;
}

namespace {

// What a job must leave as it found it: the status bits and the output
// group with its stack. Checked in debug builds.
class JobFrame {
public:
    JobFrame(const ActionStateManagementTool& status, const GroupIdManagementTool& groups)
        : status(status)
        , groups(groups)
        , bits(status.status())
        , group(groups.currentGroupId())
        , depth(groups.stackDepth())
    {
    }
    // Runs on whichever return receiveMain takes. With NDEBUG defined the asserts vanish and the
    // destructor checks nothing.
    ~JobFrame()
    {
        assert(status.status() == bits && "a job left a status bit changed");
        // The id alone is not enough: a job that suspends the group without resuming it could end
        // with the same id, and only the stack depth would show it.
        assert(groups.currentGroupId() == group && groups.stackDepth() == depth &&
               "a job left the output group changed");
    }
    JobFrame(const JobFrame&) = delete;
    JobFrame& operator=(const JobFrame&) = delete;

private:
    const ActionStateManagementTool& status;
    const GroupIdManagementTool& groups;
    std::uint32_t bits;
    std::uint16_t group;
    std::size_t depth;
};

} // namespace

// Works in two stages. Reflect and bulk receivers are asked first and answer without touching the
// dialog result; only an event they leave goes to the jobs of the holder, whose progress is shown
// through the editor state's Execute value.
std::uint32_t Assistant::receiveMain(const char*, std::uint32_t eventType, EvtSrv::MemoryHolder* request,
                                     EvtSrv::MemoryHolder* reply)
{
    ResultCell cell(reply);
    const JobFrame frame(actionState, groupIds);

    for (const std::vector<JobReceiver*>* list : {&reflectReceivers, &bulkReceivers}) {
        const std::uint32_t result = offer(*list, eventType, request, reply);
        if (result != JOB::Result_DoNothing) {
            cell.set(result);
            // The port reports success as soon as a receiver took the event, even if it failed.
            // The receiver's own result travels only in the reply's cell.
            return EvtSrv::EvtRes_Success;
        }
    }

    AdditionalParameterModel* editorState = coreModel.getAdditionalModel();
    auto setExecute = [editorState](std::uint8_t value) {
        editorState->dialogResult.param8.writeValue(&value, dialogExecute, true);
    };
    setExecute(executeRunning);
    // Flushed before the job starts, so that the running state goes out ahead of the outcome. A
    // successful job thus sends 0 and then 1, a failing one 0 and then 2.
    editorState->flush(0);

    const std::uint32_t job = offer(jobReceiveHolder, eventType, request, reply);
    cell.set(job);
    // DoNothing goes back to the port only when no receiver took the event. A failed job still
    // counts as delivered, with its error code in the cell.
    const std::uint32_t result = job != JOB::Result_DoNothing ? EvtSrv::EvtRes_Success : EvtSrv::EvtRes_DoNothing;
    if (job == JOB::Result_Success) {
        setExecute(executeDone);
    } else if (JOB::isError(job)) {
        JSTD::JDebug::dumpError("%s:%d Assistant::receiveMain event 0x%X\n", __FILE__, __LINE__, eventType);
        JSTD::JDebug::dumpError("The event(job) Unknown error. \n");
        setExecute(executeFailed);
    } else {
        // A result that is neither Result_Success nor an error by isError ends here: Execute keeps
        // the running value and there is no second flush.
        return result;
    }
    editorState->flush(0);
    return result;
}

} // namespace CMA
