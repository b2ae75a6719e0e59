#pragma once

// CMA::ContentsWork: the engine's client of the content server, connected
// as ContSrv::cmsName. The jobs reach contents through it (JobTools::getWork);
// the server's notices to the engine arrive here and bring the models and
// the jobs up to date: a loaded system file is reflected and its power-on
// mode applied, loaded waveforms are reloaded into the parts, loaded user
// arpeggios are sent again, and a mixing store is completed once its
// voices are copied. It also applies the system's "Power on Mode" whenever
// the editor asks for it (the editor state's "Power On Mode Trigger"), and
// tells the server the current mixing number while in Multi.
//
// Threads: the notices arrive on the server's worker holding the port
// manager's lock, like every other entry into the engine.

#include "content/Work.h"
#include "modeltree/ModelUpdater.h"
#include "parammodel/cvlcma_export.h"

#include <cstdint>
#include <string>

namespace EvtSrv {
class EventPortManager;
} // namespace EvtSrv

namespace CMA {

class CoreModel;
class GeneralStateManagementTool;
class JobReceiver;

class CVLCMA_API ContentsWork : public ContSrv::Work {
public:
    // Connects to the server of manager under name; without a server the
    // work stays unconnected and its content operations fail.
    ContentsWork(EvtSrv::EventPortManager* manager, const char* name);
    ~ContentsWork() override;

    // Stores each argument whose place is still empty (null arguments leave
    // it empty): the general state, the core model set, and the jobs that
    // reflect a loaded system file (EvtTyp_ReflectOfSystem), reload the
    // waveforms (EvtTyp_UserWaveformReload) and complete a mixing store
    // (EvtTyp_StoreOfMix). The first core model set also gets the two
    // watchers attached to its editor state.
    void setUp(GeneralStateManagementTool* general, CoreModel* core, JobReceiver* systemReflect,
               JobReceiver* waveformReload, JobReceiver* mixStore);
    // Forgets the jobs before their owner deletes them; the notices then do
    // only what needs no job.
    void forgetJobs();

    JobReceiver* systemReflectJob() const { return systemReflect; }
    JobReceiver* waveformReloadJob() const { return waveformReload; }
    JobReceiver* mixStoreJob() const { return mixStore; }

    // Brings the editor into the system's "Power on Mode": a voice, the
    // performance or master mode. With apply, a mode already in force has
    // its selection written again (with force); without, it is left alone.
    void applyPowerOnMode(bool apply);

    // ---- the server's notices
    void postCopyVoiceInMultiStore() override;
    void postLoadSystem(const std::string& path, std::uint32_t loadSystemType) override;
    void postLoadWaveform() override;
    void postLoadArpeggio() override;

private:
    // Applies the power-on mode (without apply) when the editor state's
    // trigger is written.
    class PowerOnModeProsecutor : public ModelSrv::ModelUpdater<std::uint8_t> {
    public:
        explicit PowerOnModeProsecutor(ContentsWork* work)
            : work(work)
        {
        }
        void update(ModelSrv::ModelPart* part, const std::uint8_t& value, std::uint16_t index) override;

    private:
        ContentsWork* work;
    };
    // Tells the server the mixing the editor state's "Current Number" names,
    // while in Multi.
    class CurrentMultiNumberSetter : public ModelSrv::ModelUpdater<std::uint8_t> {
    public:
        explicit CurrentMultiNumberSetter(ContentsWork* work)
            : work(work)
        {
        }
        void update(ModelSrv::ModelPart* part, const std::uint8_t& value, std::uint16_t index) override;

    private:
        ContentsWork* work;
    };

    void attachWatchers();
    void detachWatchers();
    // The editor state after a system load: selections, backups and bypass
    // switches at their defaults, master updates on, the remote template
    // at its default.
    void resetEditorSelections();

    GeneralStateManagementTool* general = nullptr;
    CoreModel* core = nullptr;
    JobReceiver* systemReflect = nullptr;
    JobReceiver* waveformReload = nullptr;
    JobReceiver* mixStore = nullptr;
    PowerOnModeProsecutor powerOnModeProsecutor{this};
    CurrentMultiNumberSetter currentMultiNumberSetter{this};
};

} // namespace CMA
