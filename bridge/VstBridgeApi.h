#pragma once

// The faces between the plug-in modules and the editor bridge. Header only:
// the plug-in compiles against it and reaches the bridge through its two
// exports, which it looks up by name; it never links the bridge. The tables
// carry no reference count and no virtual destructor: each object is ended
// by its own destroy, by whoever the rules below name. The order of the
// operations in each table is the contract.

#include "core/memory/VstIVstConnect.h"
#include "platform/com/Com.h"
#include "platform/com/Rect.h"

#include <QByteArray>
#include <QMap>
#include <QtGui/qwindowdefs.h>

#include <cstdint>

using ParamID = std::uint32_t;

// Bank index -> voice number -> name (8-bit text).
using VoiceNameTable = QMap<int, QMap<int, QByteArray>>;

class VstIObserver;

// The processor's face, registered with setEffect.
class VstIEffectInterface {
public:
    // Queues MIDI the editor plays for the host (audio thread picks it up).
    virtual void sendMidiToHost(const std::uint8_t* bytes, std::int32_t length) = 0;

protected:
    ~VstIEffectInterface() = default;
};

// The controller's face, registered with setController.
class VstIControllerInterface {
public:
    virtual HostPortList* getAudioInputPorts() = 0;
    // Four identifiers: output 1 left, right, output 2 left, right.
    virtual void setAudioInputPorts(const char* const ids[4]) = 0;
    virtual HostPortList* getMidiOutputPorts() = 0;
    virtual void setMidiOutputPort(const char* id) = 0;
    virtual void selectHostChannel(std::int32_t midiChannel) = 0;
    virtual void saveVoicePreset(std::int32_t bank, std::int32_t number) = 0;
    virtual void restartLatency() = 0;
    virtual bool isLegacyHost() = 0;
    virtual bool hasAudioInputsInUse() = 0;
    virtual void setStateLoaded(bool loaded) = 0;
    virtual bool isHostIntegrationStarted() = 0;
    // A host edit to apply (audio thread): the parameter and its normalised
    // value. True only when the plain value differs from the one held; then
    // *result is the new plain value (0 otherwise).
    virtual bool applyHostParameter(ParamID id, double normalized, std::int32_t* result) = 0;
    // The host-side copy of a parameter, set without an automation event.
    virtual void setParameterValue(ParamID id, std::int32_t value) = 0;

protected:
    ~VstIControllerInterface() = default;
};

// One host parameter's observer; the plug-in that made it ends it.
class VstIObserver {
public:
    virtual void destroy() = 0;
    virtual ParamID getId() = 0;
    virtual std::int32_t getBlock() = 0;
    virtual std::int32_t getParam() = 0;
    virtual std::int32_t getChannel() = 0;
    virtual std::int32_t getKind() = 0;
    // The controller's 50 ms timer.
    virtual void idle() = 0;

protected:
    ~VstIObserver() = default;
};

// The editor connection as the plug-in, the service module and the
// stand-alone host see it. Made by getVSTEditorConnectObject; its holder
// ends it with destroy, once. Buffers it returns stay its own and valid
// until the next call of the same operation.
class VstIEditorConnect {
public:
    virtual void destroy() = 0;
    virtual std::int32_t connectEditor() = 0;
    virtual std::int32_t activate() = 0;
    virtual std::int32_t deactivate() = 0;
    virtual std::int32_t createPage() = 0;
    virtual std::int32_t getPageRect(Rect* out) = 0;
    virtual std::int32_t openPage(WId parent, const Rect* rect) = 0;
    virtual std::int32_t closePage() = 0;
    virtual std::int32_t showPage() = 0;
    virtual void addObserver(VstIObserver* observer) = 0;
    virtual void removeObserver(VstIObserver* observer) = 0;
    virtual void refreshObservers() = 0;
    virtual std::int32_t getParamRange(ParamID id) = 0;
    // Audio thread.
    virtual void setParamFromHost(ParamID id, double normalized) = 0;
    virtual std::int32_t getParamValue(ParamID id) = 0;
    virtual std::int32_t getParamMin(ParamID id) = 0;
    virtual std::int32_t getParamMax(ParamID id) = 0;
    virtual void getParamValueText(ParamID id, std::int32_t value, QByteArray& out) = 0;
    virtual void setState(const std::uint8_t* bytes, std::int32_t length) = 0;
    // Never null.
    virtual const QByteArray* getState() = 0;
    // Audio thread; takes no lock of the connection.
    virtual void sendMidiFromHost(const std::uint8_t* bytes, std::int32_t length) = 0;
    virtual const VoiceNameTable* getVoiceNames() = 0;
    virtual std::int32_t getMainCategoryName(std::int32_t index, char out[30]) = 0;
    virtual std::int32_t getSubCategoryName(std::int32_t main, std::int32_t sub, char out[30]) = 0;
    virtual std::int32_t selectVoice(std::int32_t bank, std::int32_t number) = 0;
    virtual std::int32_t getVoiceName(std::int32_t bank, std::int32_t number, char out[30]) = 0;
    virtual std::int32_t findParamAt(std::int32_t x, std::int32_t y, ParamID& out) = 0;
    virtual void setEditorPortsOpen(bool open) = 0;
    virtual void startupSync() = 0;
    virtual void selectPart(std::int32_t part) = 0;
    virtual const QByteArray* getUserVoiceData(std::int32_t bank, std::int32_t number) = 0;
    virtual void setUserVoiceData(std::int32_t bank, std::int32_t number, const char* bytes, std::int32_t length) = 0;
    virtual void setEffect(VstIEffectInterface* effect) = 0;
    virtual void setController(VstIControllerInterface* controller) = 0;
    virtual void setPagePosition(std::int32_t x, std::int32_t y) = 0;
    virtual std::int32_t getLatencyPreference() = 0;
    virtual std::int32_t getInstanceCount() = 0;
    virtual bool isInstrumentAudioPort(const char* name) = 0;
    virtual void applyModePreference() = 0;
    virtual bool matchPattern(const char* pattern, const char* text) = 0;
    virtual void setFocus(bool focused) = 0;
    // key: a character (low byte used); keyCode: a VST 3 virtual key code
    // (128 and above: an ASCII letter plus 80); modifiers: VST 3 bits.
    virtual bool keyDown(char16_t key, std::int16_t keyCode, std::int16_t modifiers) = 0;
    virtual bool keyUp(char16_t key, std::int16_t keyCode, std::int16_t modifiers) = 0;
    // distance in notches.
    virtual bool wheel(float distance) = 0;
    // A zero-terminated UTF-16 path.
    virtual std::int32_t openDocument(const char16_t* path) = 0;
    virtual void setHostMode(std::int32_t mode) = 0;
    virtual std::int32_t getHostMode() = 0;

protected:
    ~VstIEditorConnect() = default;
};

// The observer callbacks: the controller's performEdit, beginEdit, endEdit.
using VstPerformEditCallback = void (*)(void* context, ParamID id, std::int32_t value);
using VstBeginEditCallback = void (*)(void* context, ParamID id);
using VstEndEditCallback = void (*)(void* context, ParamID id);

// The bridge's exports (C linkage), looked up by these names.
inline constexpr char kGetVSTEditorConnectObject[] = "getVSTEditorConnectObject";
inline constexpr char kGetVSTObserverObject[] = "getVSTObserverObject";
using GetVSTEditorConnectObjectFunction = VstIEditorConnect* (*)(VstIEditorConnect** out);
using GetVSTObserverObjectFunction = VstIObserver* (*)(VstIObserver** out, void* context, ParamID id,
                                                       std::int32_t block, std::int32_t param, std::int32_t channel,
                                                       VstPerformEditCallback perform, std::int32_t kind,
                                                       VstBeginEditCallback begin, VstEndEditCallback end);

// The module's file name inside the plug-in bundle (no "lib" prefix).
inline constexpr char kVstServerModule[] = "vst_tirn6_tirn8_vstserver.so";
