#pragma once

// The editor connection: one per editor document. It owns the generic
// editor component (and through it the document's memory and the add-ons)
// and the page that shows the editor in a host's window, and it is where
// the plug-in's processor and controller meet the memory. The plug-in sees
// it as VstIEditorConnect, the memory as VstIVstConnect.
//
// Threads: the host's audio thread enters only through sendMidiFromHost
// and setParamFromHost, which only store the note or value in the host
// inbox (no lock, no allocation, no system call); its worker thread passes
// them to the memory in the order of the host's blocks.
// Everything else runs on the host's UI thread, the Qt GUI thread.

#include "bridge/VstBridgeApi.h"
#include "bridge/vstserver_export.h"

#include <QByteArray>
#include <QRecursiveMutex>

#include <atomic>
#include <cstdint>
#include <memory>

class CObserverManager;
class CUserVoiceSendBulk;
class CVSTObserverManager;
class CompIMPInitialise;
class CompIPropertyPage;
class HostInbox;
class N4VIMemAPI;
class QWidget;

class VSTSERVER_API CVSTEditorConnect final : public VstIEditorConnect, public VstIVstConnect {
public:
    CVSTEditorConnect();
    CVSTEditorConnect(const CVSTEditorConnect&) = delete;
    CVSTEditorConnect& operator=(const CVSTEditorConnect&) = delete;

    // VstIEditorConnect
    void destroy() override;
    std::int32_t connectEditor() override;
    std::int32_t activate() override;
    std::int32_t deactivate() override;
    std::int32_t createPage() override;
    std::int32_t getPageRect(Rect* out) override;
    std::int32_t openPage(WId parent, const Rect* rect) override;
    std::int32_t closePage() override;
    std::int32_t showPage() override;
    void addObserver(VstIObserver* observer) override;
    void removeObserver(VstIObserver* observer) override;
    void refreshObservers() override;
    std::int32_t getParamRange(ParamID id) override;
    void setParamFromHost(ParamID id, double normalized) override;
    std::int32_t getParamValue(ParamID id) override;
    std::int32_t getParamMin(ParamID id) override;
    std::int32_t getParamMax(ParamID id) override;
    void getParamValueText(ParamID id, std::int32_t value, QByteArray& out) override;
    void setState(const std::uint8_t* bytes, std::int32_t length) override;
    const QByteArray* getState() override;
    void sendMidiFromHost(const std::uint8_t* bytes, std::int32_t length) override;
    const VoiceNameTable* getVoiceNames() override;
    std::int32_t getMainCategoryName(std::int32_t index, char out[30]) override;
    std::int32_t getSubCategoryName(std::int32_t main, std::int32_t sub, char out[30]) override;
    std::int32_t selectVoice(std::int32_t bank, std::int32_t number) override;
    std::int32_t getVoiceName(std::int32_t bank, std::int32_t number, char out[30]) override;
    std::int32_t findParamAt(std::int32_t x, std::int32_t y, ParamID& out) override;
    void setEditorPortsOpen(bool open) override;
    void startupSync() override;
    void selectPart(std::int32_t part) override;
    const QByteArray* getUserVoiceData(std::int32_t bank, std::int32_t number) override;
    void setUserVoiceData(std::int32_t bank, std::int32_t number, const char* bytes, std::int32_t length) override;
    void setEffect(VstIEffectInterface* effect) override;
    void setController(VstIControllerInterface* controller) override;
    void setPagePosition(std::int32_t x, std::int32_t y) override;
    std::int32_t getLatencyPreference() override;
    std::int32_t getInstanceCount() override;
    bool isInstrumentAudioPort(const char* name) override;
    void applyModePreference() override;
    bool matchPattern(const char* pattern, const char* text) override;
    void setFocus(bool focused) override;
    bool keyDown(char16_t key, std::int16_t keyCode, std::int16_t modifiers) override;
    bool keyUp(char16_t key, std::int16_t keyCode, std::int16_t modifiers) override;
    bool wheel(float distance) override;
    std::int32_t openDocument(const char16_t* path) override;
    void setHostMode(std::int32_t mode) override;
    std::int32_t getHostMode() override;

    // VstIVstConnect (the memory calls these)
    void sendMidiToHost(const std::uint8_t* bytes, std::int32_t length) override;
    HostPortList* getAudioInputPorts() override;
    void setAudioInputPorts(const char* const ids[4]) override;
    HostPortList* getMidiOutputPorts() override;
    void setMidiOutputPort(const char* id) override;
    void selectHostChannel(std::int32_t midiChannel) override;
    void saveVoicePreset(std::int32_t bank, std::int32_t number) override;
    void editGesture(std::int32_t eventType, std::uint32_t id) override;
    void parameterChanged(std::uint32_t id) override;
    void restartLatency() override;
    bool isLegacyHost() override;

    // For the bridge's own suites: what the connection holds.
    CompIMPInitialise* component() const { return m_component; }
    CompIPropertyPage* page() const { return m_page; }
    N4VIMemAPI* memory() const { return m_memory; }
    bool isActive() const { return m_active; }
    bool isFresh() const { return m_fresh; }
    CVSTObserverManager* observerManager() const { return m_observerManager; }
    // Waits until the notes and values the host's audio thread handed over
    // so far have reached the memory. True when they did.
    bool flushHostInput();

private:
    ~CVSTEditorConnect();
    // Clears the editor back to a new document, under the lock.
    void resetEditor();
    bool keyEvent(bool press, char16_t key, std::int16_t keyCode, std::int16_t modifiers);
    // The page's main widget (the container), when it has a parent.
    QWidget* pageWidget() const;
    // A mixing or voice compare, or the instrument's compare, audition or
    // job runs.
    bool memoryComparing() const;
    // The host inbox's worker: a host value as the audio thread gave it.
    void applyHostValue(ParamID id, double normalized);
    // kEditFlag/kVST set to 0 in the editor and in the controller's copy,
    // without a change reaching the host.
    void clearModifiedFlag();
    // The flag and the controller's copy put back to value.
    void restoreModifiedFlag(int value);
    // After a restore or a voice selection: the automatic synchronisation
    // runs, or is offered while the main editor window is open.
    void synchronisationDecision();
    bool mainEditorWindowOpen() const;
    // The host mode, mode and menu checks before a document may open.
    bool documentMayOpen() const;
    // Stops transfers, compare and library work and switches the editor to
    // voice mode with sending suppressed, for a voice the host selects.
    void enterVoiceSelection();
    void leaveVoiceSelection();

    CompIMPInitialise* m_component = nullptr;
    CompIPropertyPage* m_page = nullptr;
    // Null when the memory could not be made.
    CVSTObserverManager* m_observerManager = nullptr;
    VoiceNameTable m_voiceNames;
    N4VIMemAPI* m_memory = nullptr;
    // The memory calls in from its threads: these three are atomic.
    std::atomic<VstIEffectInterface*> m_effect{nullptr};
    std::atomic<VstIControllerInterface*> m_controller{nullptr};
    QByteArray m_stateBytes;
    QByteArray m_userVoiceBytes;
    QRecursiveMutex m_lock;
    // Null when the memory could not be made.
    CUserVoiceSendBulk* m_userVoiceSender = nullptr;
    std::atomic<bool> m_active{true};
    bool m_fresh = true;
    std::atomic<std::int32_t> m_hostMode{2};
    // Null when the memory could not be made.
    std::unique_ptr<HostInbox> m_hostInbox;
};

// The module's exports (looked up by name by the plug-in).
extern "C" VSTSERVER_API VstIEditorConnect* getVSTEditorConnectObject(VstIEditorConnect** out);
extern "C" VSTSERVER_API VstIObserver* getVSTObserverObject(VstIObserver** out, void* context, ParamID id,
                                                            std::int32_t block, std::int32_t param,
                                                            std::int32_t channel, VstPerformEditCallback perform,
                                                            std::int32_t kind, VstBeginEditCallback begin,
                                                            VstEndEditCallback end);
