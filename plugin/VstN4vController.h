#pragma once

// The plug-in's edit controller. It gets the editor connection (from the
// service module when a host offers one, else by loading the editor bridge
// beside the plug-in), tells it the host, hands its address to the
// processor, and delivers the editor's parameter edits to the host: at once
// on the GUI thread of a host whose texts are UTF-16, otherwise from its
// 50 ms idle step.
//
// Threads: everything on the host's UI thread, which is the editor's Qt GUI
// thread; deliverEdit() from any thread.

#include "bridge/VstBridgeApi.h"
#include "platform/vst3/EditController.h"
#include "platform/vst3/FLock.h"
#include "platform/vst3/QtEditorPump.h"
#include "plugin/EditorParameter.h"
#include "plugin/kit/HostKit.h"

#include <QByteArray>
#include <QList>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

class QTimer;

namespace tirnplugin {

class VstN4vController : public vst3::EditController,
                         public vst3::IUnitInfo,
                         public IExternalEffectUsingHXA,
                         public VstIControllerInterface,
                         public IExternalPlugin {
public:
    static constexpr int kIdleIntervalMs = 50;
    // More than any user voice; a preset claiming more is ignored.
    static constexpr vst3::int32 kMaxUserVoiceBytes = 1 << 20;
    enum EditKind { kBeginEdit = 0, kEndEdit = 1, kPerformEdit = 2 };

    static vst3::FUnknown* create();

    // FUnknown, for every face.
    vst3::tresult queryInterface(const vst3::TUID id, void** obj) override;
    vst3::uint32 addRef() override;
    vst3::uint32 release() override;

    vst3::tresult initialize(vst3::FUnknown* context) override;
    vst3::tresult terminate() override;
    vst3::tresult connect(vst3::IConnectionPoint* other) override;
    vst3::tresult disconnect(vst3::IConnectionPoint* other) override;
    vst3::tresult notify(vst3::IMessage* message) override;
    // The controller has no state of its own: the document travels with the
    // processor.
    vst3::tresult setComponentState(vst3::IBStream* state) override;
    vst3::tresult getState(vst3::IBStream* state) override;
    // A preset's controller chunk; always kResultOk.
    vst3::tresult setState(vst3::IBStream* state) override;
    // "editor" gives the editor view; any other name null.
    vst3::IPlugView* createView(vst3::FIDString name) override;
    // The host mixer's objects this controller watches changed.
    void update(vst3::FUnknown* changedUnknown, vst3::int32 message) override;

    // IUnitInfo: the parts as 17 units; no program lists.
    vst3::int32 getUnitCount() override;
    vst3::tresult getUnitInfo(vst3::int32 unitIndex, vst3::UnitInfo& info) override;
    vst3::int32 getProgramListCount() override;
    vst3::tresult getProgramListInfo(vst3::int32 listIndex, vst3::ProgramListInfo& info) override;
    vst3::tresult getProgramName(vst3::ProgramListID listId, vst3::int32 programIndex, vst3::String128 name) override;
    vst3::tresult getProgramInfo(vst3::ProgramListID listId, vst3::int32 programIndex, vst3::CString attributeId,
                                 vst3::String128 attributeValue) override;
    vst3::tresult hasProgramPitchNames(vst3::ProgramListID listId, vst3::int32 programIndex) override;
    vst3::tresult getProgramPitchName(vst3::ProgramListID listId, vst3::int32 programIndex, vst3::int16 midiPitch,
                                      vst3::String128 name) override;
    vst3::UnitID getSelectedUnit() override;
    vst3::tresult selectUnit(vst3::UnitID unitId) override;
    vst3::tresult getUnitByBus(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 busIndex, vst3::int32 channel,
                               vst3::UnitID& unitId) override;
    vst3::tresult setUnitProgramData(vst3::int32 listOrUnitId, vst3::int32 programIndex, vst3::IBStream* data) override;

    // IExternalEffectUsingHXA. The first call with a connection opens the
    // editor's ports and starts its synchronisation; later calls do nothing.
    // In a host without identification the first successful connect makes
    // that call itself.
    vst3::tresult startHostIntegration() override;
    vst3::tresult getValue(float* value) override;

    // VstIControllerInterface.
    HostPortList* getAudioInputPorts() override;
    void setAudioInputPorts(const char* const ids[4]) override;
    HostPortList* getMidiOutputPorts() override;
    void setMidiOutputPort(const char* id) override;
    void selectHostChannel(std::int32_t midiChannel) override;
    void saveVoicePreset(std::int32_t bank, std::int32_t number) override;
    void restartLatency() override;
    bool isLegacyHost() override;
    bool hasAudioInputsInUse() override;
    void setStateLoaded(bool loaded) override;
    bool isHostIntegrationStarted() override;
    bool applyHostParameter(ParamID id, double normalized, std::int32_t* result) override;
    void setParameterValue(ParamID id, std::int32_t value) override;

    // IExternalPlugin: the service module hands over its connection.
    vst3::tresult setEditorConnection(VstIEditorConnect* connection, void* module) override;

    // An edit for the host (kind: EditKind; value normalised 0..1). Any
    // thread: delivered at once only on the GUI thread of a host whose texts
    // are UTF-16, else queued for the idle step.
    void deliverEdit(int kind, ParamID id, double value);
    // The 50 ms step: the observers' idle, then the queued edits.
    void idleStep();

    // The editor's report of a parameter's new value (perform) and of the
    // gesture around it (begin, end). context is the controller. Any thread.
    static void performCallback(void* context, ParamID id, std::int32_t value);
    static void performModifiedCallback(void* context, ParamID id, std::int32_t value);
    static void beginCallback(void* context, ParamID id);
    static void endCallback(void* context, ParamID id);

    // Null for an id that is not published.
    EditorParameter* editorParameter(ParamID id) const;
    vst3::FUnknown* context() const { return hostContext(); }

    // What the controller holds, for its suites.
    VstIEditorConnect* connection() const { return connection_; }
    std::size_t observerCount() const { return observers_.size(); }
    bool isShared() const { return shared_ == 1; }
    bool unicodeHost() const { return unicodeHost_; }
    bool instrumentChannelsAccepted() const { return instrumentChannels_; }
    std::size_t queuedEdits();
    bool idleTimerRunning() const;

protected:
    ~VstN4vController() override;

private:
    VstN4vController();

    struct Edit {
        int kind;
        ParamID id;
        double value;
    };
    void deliverNow(const Edit& edit);
    bool onGuiThread() const;
    // The shared path: the service module's connection through the kit.
    void tryServicePath(vst3::FUnknown* context);
    bool sendConnectionMessage(const char* id, const char* attribute);
    void shutDown();
    // The host parameters and their observers, from the editor's state now.
    void publishParameters();
    // Each parameter takes the editor's value again.
    void refreshParameters();
    void addObserver(GetVSTObserverObjectFunction make, const EditorParameter& parameter, std::int32_t block,
                     std::int32_t param, std::int32_t channel, std::int32_t kind, VstPerformEditCallback perform);

    // The host integration kit (empty without one).
    template <class I> vst3::Ref<I> kit() const;
    std::string hostText(const vst3::char16* text) const;
    std::optional<std::string> portIdentifier(IHostKitPort* port) const;
    vst3::Ref<IHostKitRouting> routing() const;
    void subscribe();
    void assignInstrumentPorts();
    void unsubscribe();
    bool qualifies(IHostKitMixerObject* channel) const;
    bool routesHere(IHostKitMixerObject* channel, IHostKitMixerObject* output) const;
    void watch(IHostKitMixerObject*& slot, IHostKitMixerObject* channel, const char* name);
    void drop(IHostKitMixerObject*& slot);
    void follow();
    bool sameObject(vst3::FUnknown* a, vst3::FUnknown* b) const;

    VstIEditorConnect* connection_ = nullptr;
    void* bridgeModule_ = nullptr;
    int shared_ = 1;
    IExtensionVSTService* service_ = nullptr; // one reference while held
    std::vector<VstIObserver*> observers_;
    // Built in initialize, read from any thread afterwards, cleared once no
    // processor can reach the controller; the container owns the parameters.
    std::unordered_map<ParamID, EditorParameter*> editorParameters_;

    vst3::FLock guiEventLocker_{"GuiEventLocker"}; // guards edits_
    std::deque<Edit> edits_;
    std::unique_ptr<QTimer> timer_;
    bool suppressEdits_ = false;
    bool unicodeHost_ = false;
    bool instrumentChannels_ = false;
    bool stateLoaded_ = false;
    bool integrationStarted_ = false;
    bool connectedOnce_ = false;
    bool initialized_ = false;
    std::thread::id guiThread_;
    vst3::QtEditorPump qt_{""};
    HostPortList audioPorts_;
    HostPortList midiPorts_;
    vst3::Ref<IHostKitRoot> root_;
    std::vector<std::string> routed_;      // port identifiers held, in insertion order
    IHostKitMixerObject* mixer_ = nullptr; // one reference each while held
    IHostKitMixerObject* selected_ = nullptr;
    IHostKitMixerObject* watchedOutput_ = nullptr;
    IHostKitMixerObject* watchedChannel_ = nullptr;
    vst3::int32 mixerCount_ = 0;
};

} // namespace tirnplugin
