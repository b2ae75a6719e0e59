/*
 * Fixes the vtable and struct layouts through which a host drives the audio side of a plug-in. The
 * host finds the interfaces by iid, reads the buses from IComponent, agrees on a block format
 * through IAudioProcessor::setupProcessing and then passes a ProcessData to process for a block of
 * samples. That struct leads on to the sample buffers, parameter queues, event lists and transport
 * state. Host and plug-in are built separately, so a reordered method, a moved field or a changed
 * constant breaks them at run time; the compiler reports just the sizes pinned by the
 * static_asserts.
 */
#pragma once

// The component and audio-processor side of a VST 3 plug-in: buses, process
// data, events and parameter changes, declared for Linux hosts (see
// Vst3Base.h for the binary rules).

#include "platform/vst3/Vst3Base.h"

namespace vst3 {

using MediaType = int32;
using BusDirection = int32;
using BusType = int32;
using IoMode = int32;
using ParamID = uint32;
using ParamValue = double;
using SampleRate = double;
using TSamples = int64;
using TQuarterNotes = double;
using SpeakerArrangement = uint64;
using Sample32 = float;
using Sample64 = double;

// The aliases are all plain int32, so the compiler does not notice swapped arguments:
// getBusCount(kOutput, kAudio) compiles and asks for (1, 0), which is the event inputs.
inline constexpr MediaType kAudio = 0;
inline constexpr MediaType kEvent = 1;
inline constexpr BusDirection kInput = 0;
inline constexpr BusDirection kOutput = 1;
inline constexpr BusType kMain = 0;
inline constexpr BusType kAux = 1;
inline constexpr int32 kSample32 = 0;
inline constexpr int32 kSample64 = 1;
inline constexpr int32 kRealtime = 0;
inline constexpr int32 kPrefetch = 1;
inline constexpr int32 kOffline = 2;

// One bit per speaker, so the channel count of an arrangement is its number of set bits: kStereo
// is 1 | 2 = 3, two channels. The literal 1 is an int, so a speaker at bit 31 or above needs a
// 64-bit literal.
inline constexpr SpeakerArrangement kSpeakerL = 1 << 0;
inline constexpr SpeakerArrangement kSpeakerR = 1 << 1;
inline constexpr SpeakerArrangement kStereo = kSpeakerL | kSpeakerR;

inline constexpr char kVstAudioEffectClass[] = "Audio Module Class";
inline constexpr char kVstComponentControllerClass[] = "Component Controller Class";

// Class flags of PClassInfo2::classFlags.
inline constexpr uint32 kDistributable = 1 << 0;
inline constexpr uint32 kSimpleModeSupported = 1 << 1;

struct BusInfo {
    enum BusFlags : uint32 { kDefaultActive = 1 << 0, kIsControlVoltage = 1 << 1 };
    MediaType mediaType;
    BusDirection direction;
    int32 channelCount;
    String128 name;
    BusType busType;
    uint32 flags;
};

struct RoutingInfo {
    MediaType mediaType;
    int32 busIndex;
    int32 channel;
};

// Five 4-byte fields and 128 UTF-16 units give 20 + 256 = 276 bytes, with no padding.
static_assert(sizeof(BusInfo) == 276);
static_assert(sizeof(RoutingInfo) == 12);

class IComponent : public IPluginBase {
public:
    // ComObject compares a requested id with this one, then follows the Base alias: IComponent,
    // IPluginBase, FUnknown. A wrong Base would leave an inherited interface unanswered.
    static constexpr Uid iid = makeUid(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);
    using Base = IPluginBase;

protected:
    // No destructor slot: a host never deletes through an interface.
    ~IComponent() = default;

public:
    // Declaration order is slot order in the vtable, so these methods must not be reordered or
    // have others put between them. classId arrives as a bare pointer to room for 16 bytes, which
    // the callee fills.
    virtual tresult getControllerClassId(TUID classId) = 0;
    virtual tresult setIoMode(IoMode mode) = 0;
    virtual int32 getBusCount(MediaType type, BusDirection dir) = 0;
    // index counts within one media type and direction, from 0 to getBusCount(type, dir) - 1, so
    // the first audio input and the first event input are both index 0.
    virtual tresult getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) = 0;
    virtual tresult getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) = 0;
    virtual tresult activateBus(MediaType type, BusDirection dir, int32 index, TBool state) = 0;
    virtual tresult setActive(TBool state) = 0;
    virtual tresult setState(IBStream* state) = 0;
    virtual tresult getState(IBStream* state) = 0;
};

// ---- events -----------------------------------------------------------------

struct NoteOnEvent {
    int16 channel;
    int16 pitch;
    float tuning;   // cents
    float velocity; // normalised 0..1
    int32 length;   // samples
    int32 noteId;
};

struct NoteOffEvent {
    int16 channel;
    int16 pitch;
    float velocity;
    int32 noteId;
    float tuning;
};

// Copying the event copies the pointer and not the bytes, so whoever keeps an event beyond the
// call must copy the payload too.
struct DataEvent {
    enum DataTypes : uint32 { kMidiSysEx = 0 };
    uint32 size; // bytes
    uint32 type;
    const uint8* bytes;
};

struct PolyPressureEvent {
    int16 channel;
    int16 pitch;
    float pressure;
    int32 noteId;
};

struct NoteExpressionValueEvent {
    uint32 typeId;
    int32 noteId;
    double value;
};

struct NoteExpressionTextEvent {
    uint32 typeId;
    int32 noteId;
    uint32 textLen;
    const TChar* text;
};

struct ChordEvent {
    int16 root;
    int16 bassNote;
    int16 mask;
    // 16 bits wide here but 32 in NoteExpressionTextEvent, so a length above 65535 would wrap if
    // carried over.
    uint16 textLen;
    const TChar* text;
};

struct ScaleEvent {
    int16 root;
    int16 mask;
    uint16 textLen;
    const TChar* text;
};

struct LegacyMIDICCOutEvent {
    // Unsigned, so it can hold numbers above 127, which the int8 fields beside it cannot.
    uint8 controlNumber;
    int8 channel;
    int8 value;
    int8 value2;
};

struct Event {
    enum EventFlags : uint16 { kIsLive = 1 << 0 };
    enum EventTypes : uint16 {
        kNoteOnEvent = 0,
        kNoteOffEvent = 1,
        kDataEvent = 2,
        kPolyPressureEvent = 3,
        kNoteExpressionValueEvent = 4,
        kNoteExpressionTextEvent = 5,
        kChordEvent = 6,
        kScaleEvent = 7,
        kLegacyMIDICCOutEvent = 65535,
    };
    int32 busIndex;
    int32 sampleOffset; // samples from the start of the block
    TQuarterNotes ppqPosition;
    uint16 flags;
    uint16 type;
    // type says which member is valid; reading another one misreads the same bytes. The union
    // starts at offset 24, because its pointers and double need 8-byte alignment after the two
    // 16-bit fields, and its largest member, noteExpressionText, takes 24 bytes: 48 in total.
    union {
        NoteOnEvent noteOn;
        NoteOffEvent noteOff;
        DataEvent data;
        PolyPressureEvent polyPressure;
        NoteExpressionValueEvent noteExpressionValue;
        NoteExpressionTextEvent noteExpressionText;
        ChordEvent chord;
        ScaleEvent scale;
        LegacyMIDICCOutEvent midiCCOut;
    };
};

static_assert(sizeof(Event) == 48);

class IEventList : public FUnknown {
public:
    static constexpr Uid iid = makeUid(0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44);
    using Base = FUnknown;

protected:
    // No destructor slot: a host never deletes through an interface.
    ~IEventList() = default;

public:
    virtual int32 getEventCount() = 0;
    virtual tresult getEvent(int32 index, Event& e) = 0;
    virtual tresult addEvent(Event& e) = 0;
};

// ---- parameter changes ------------------------------------------------------

class IParamValueQueue : public FUnknown {
public:
    static constexpr Uid iid = makeUid(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);
    using Base = FUnknown;

protected:
    // No destructor slot: a host never deletes through an interface.
    ~IParamValueQueue() = default;

public:
    virtual ParamID getParameterId() = 0;
    virtual int32 getPointCount() = 0;
    // index is the position in the queue, while sampleOffset counts samples from the start of the
    // block; both results come back through the references.
    virtual tresult getPoint(int32 index, int32& sampleOffset, ParamValue& value) = 0;
    virtual tresult addPoint(int32 sampleOffset, ParamValue value, int32& index) = 0;
};

class IParameterChanges : public FUnknown {
public:
    static constexpr Uid iid = makeUid(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);
    using Base = FUnknown;

protected:
    // No destructor slot: a host never deletes through an interface.
    ~IParameterChanges() = default;

public:
    virtual int32 getParameterCount() = 0;
    // index runs from 0 to getParameterCount() - 1 and is not a parameter id; the queue itself
    // names its parameter through getParameterId.
    virtual IParamValueQueue* getParameterData(int32 index) = 0;
    virtual IParamValueQueue* addParameterData(const ParamID& id, int32& index) = 0;
};

// ---- processing -------------------------------------------------------------

struct ProcessSetup {
    int32 processMode;
    int32 symbolicSampleSize;
    int32 maxSamplesPerBlock;
    SampleRate sampleRate; // Hz
};

struct AudioBusBuffers {
    int32 numChannels;
    uint64 silenceFlags; // bit n set: channel n is silent
    // Both members share one pointer. ProcessData::symbolicSampleSize decides which to use:
    // channelBuffers32 for kSample32, channelBuffers64 for kSample64.
    union {
        Sample32** channelBuffers32;
        Sample64** channelBuffers64;
    };
};

struct Chord {
    uint8 keyNote;
    uint8 rootNote;
    int16 chordMask;
};

struct FrameRate {
    uint32 framesPerSecond;
    uint32 flags;
};

struct ProcessContext {
    uint32 state;
    double sampleRate;
    TSamples projectTimeSamples;
    int64 systemTime;
    TSamples continousTimeSamples;
    TQuarterNotes projectTimeMusic;
    TQuarterNotes barPositionMusic;
    TQuarterNotes cycleStartMusic;
    TQuarterNotes cycleEndMusic;
    double tempo;
    int32 timeSigNumerator;
    int32 timeSigDenominator;
    Chord chord;
    int32 smpteOffsetSubframes;
    FrameRate frameRate;
    int32 samplesToNextClock;
};

struct ProcessData {
    int32 processMode;
    int32 symbolicSampleSize;
    // May be 0 when a host calls process just to deliver parameter changes, so code must not count
    // on samples or buffers being there.
    int32 numSamples;
    int32 numInputs;
    int32 numOutputs;
    // Points to numInputs entries, as outputs does to numOutputs; the channel count stands in each
    // entry.
    AudioBusBuffers* inputs;
    AudioBusBuffers* outputs;
    IParameterChanges* inputParameterChanges;
    IParameterChanges* outputParameterChanges;
    IEventList* inputEvents;
    IEventList* outputEvents;
    ProcessContext* processContext;
};

// Alignment padding is part of these sizes: ProcessData has five int32 (20 bytes), 4 bytes of
// padding and seven pointers (56 bytes), 80 in all on a 64-bit build.
static_assert(sizeof(ProcessSetup) == 24);
static_assert(sizeof(AudioBusBuffers) == 24);
static_assert(sizeof(ProcessContext) == 112);
static_assert(sizeof(ProcessData) == 80);

class IAudioProcessor : public FUnknown {
public:
    static constexpr Uid iid = makeUid(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);
    using Base = FUnknown;

protected:
    // No destructor slot: a host never deletes through an interface.
    ~IAudioProcessor() = default;

public:
    virtual tresult setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                       int32 numOuts) = 0;
    virtual tresult getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) = 0;
    virtual tresult canProcessSampleSize(int32 symbolicSampleSize) = 0;
    virtual uint32 getLatencySamples() = 0;
    // Comes before the component is set active; its maxSamplesPerBlock is the upper bound for
    // numSamples in later process calls, so buffers can be sized here and not on the audio thread.
    virtual tresult setupProcessing(ProcessSetup& setup) = 0;
    virtual tresult setProcessing(TBool state) = 0;
    virtual tresult process(ProcessData& data) = 0;
    virtual uint32 getTailSamples() = 0;
};

} // namespace vst3
