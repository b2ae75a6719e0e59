#pragma once

#include <cstdint>
#include <vector>

#include "addons/effects/framework/JParameterStorage.h"

class JBitmapImp;
class JMatrixMenuImp;
class JMidiEvent;
class JOldMidiEvent;
class JPluginCore;
class JTextEditImp;
class JVuBuffer;

// The host's time record: 88 bytes, of which the framework only looks at
// the flags word in the last four.
struct JTimeInfo {
    std::uint8_t data[84];
    std::uint32_t flags;
};
static_assert(sizeof(JTimeInfo) == 88);

// Command and query numbers between the effect and its GUI editor.
namespace JEffectQuery {
enum : std::int32_t {
    Effect = 0,
    Core = 1,
    Storage = 2,
    VuBuffer = 3,
    MidiEvent = 4,
    SampleRate = 5,
    BlockSize = 6,
    CoreCommand7 = 7,
    CoreCommand8 = 8,
    Active = 9,
    VuDelay = 10,
    TimeInfo = 11,
    ParameterInfo = 12,
    // Commands of the older style arrive as this plus their own number.
    OldCommandBase = 10000,
    // The GUI editor answers this query with itself.
    GuiEditor = 5000,
};
}

// What the effect sees of its user interface.
class JEffectWrapper {
public:
    virtual ~JEffectWrapper();
    virtual bool editorCommand(std::int32_t number, void* data) = 0;
    virtual bool editorQueryInterface(std::int32_t number, void* out) = 0;
    virtual void parameterInfoChanged(std::int32_t index) = 0;
    virtual void fillTimeInfo(JTimeInfo* record) = 0;
};

// What the GUI editor sees of its effect and its host. The three back-end
// objects are handed to the caller, which owns them.
class JEditorWrapper {
public:
    virtual ~JEditorWrapper();
    virtual bool effectCommand(std::int32_t number, void* data) = 0;
    virtual bool effectQueryInterface(std::int32_t number, void* out) = 0;
    // A control produced a new normalised value.
    virtual void parameterChanged(std::int32_t index, float normalised) = 0;
    // The editor's size changed (pixels).
    virtual void hostCall4(std::int32_t width, std::int32_t height) = 0;
    virtual void hostCall5() = 0;
    virtual JBitmapImp* createBitmapImp(std::int32_t identifier) = 0;
    virtual JMatrixMenuImp* createMatrixMenuImp() = 0;
    virtual JTextEditImp* createTextEditImp() = 0;
};

// The centre of an effect editor's framework: owns the parameter storage,
// the plug-in core, a VU buffer and a MIDI event object, keeps the
// processing settings and passes every parameter change to both the storage
// and the core. GUI thread in the effect editors.
class JEffect {
public:
    explicit JEffect(JEffectWrapper* wrapper);
    // Frees the value lists only: the owner calls close first.
    virtual ~JEffect();
    JEffect(const JEffect&) = delete;
    JEffect& operator=(const JEffect&) = delete;

    virtual JEffectWrapper* getWrapper() const;
    virtual void open();
    // Deletes core, storage, VU buffer and MIDI event, in that order.
    virtual void close();
    // Attach the storage before the core, so the core starts from its values.
    virtual void attachCore(JPluginCore* core);
    virtual void attachStorage(JParameterStorageBase* storage, const JParameterDef* parameters,
                               const JProgramDef* programs, std::int32_t programCount, std::int32_t parameterCount);
    virtual void createVuBuffer(std::int32_t channels);
    virtual void deleteVuBuffer();
    virtual void createMidiEvent();
    virtual void deleteMidiEvent();
    virtual bool command(std::int32_t number, void* data);
    // Answers through out for the numbers of JEffectQuery; false for any
    // other number or a null out.
    virtual bool queryInterface(std::int32_t number, void* out);
    virtual bool editorCommand(std::int32_t number, void* data);
    virtual bool editorQueryInterface(std::int32_t number, void* out);
    // One audio block.
    virtual void process(float** inputs, float** outputs, std::int32_t sampleFrames);
    virtual void setChannelCounts(std::int32_t inputs, std::int32_t outputs);
    virtual void putMidi(std::uint8_t status, std::uint8_t data1, std::uint8_t data2, std::int32_t time);
    // A change from outside the GUI (the instrument memory, a program load).
    virtual void setParameterAutomated(std::int32_t index, float normalised);
    virtual float getParameter(std::int32_t index);
    virtual void setProgram(std::int32_t index);
    virtual void setSampleRate(double rate);
    virtual void setBlockSize(std::int32_t frames);
    virtual void setActive(bool active);
    virtual void setVuDelay(std::int32_t samples);
    virtual void coreCommand7();
    virtual void coreCommand8();
    virtual void reserved();
    virtual std::int32_t getCoreValueA();
    virtual std::int32_t getCoreValueB();
    virtual void parameterInfoChanged(std::int32_t index);
    virtual void fillTimeInfo(JTimeInfo* record);
    virtual void onOpen();
    virtual void onClose();
    virtual void setCore(JPluginCore* core);
    virtual void setStorage(JParameterStorageBase* storage);
    virtual void setVuBuffer(JVuBuffer* buffer);
    virtual void setMidiEvent(JMidiEvent* event);
    virtual JVuBuffer* newVuBuffer(std::int32_t channels);
    virtual JMidiEvent* newMidiEvent();
    virtual void applyParameter(std::int32_t index, float normalised);
    virtual float readParameter(std::int32_t index);
    virtual void onProgramChanged(std::int32_t index);
    virtual void onAllParametersSet();
    virtual void setParameter(std::int32_t index, float normalised);
    virtual void setParameterPlain(std::int32_t index, float plain);
    virtual void setParameterSwitch(std::int32_t index, bool on);
    virtual void setParameterPosition(std::int32_t index, std::int32_t position);

    JPluginCore* core() const { return m_core; }
    JParameterStorageBase* storage() const { return m_storage; }
    JVuBuffer* vuBuffer() const { return m_vuBuffer; }
    JMidiEvent* midiEvent() const { return m_midiEvent; }
    double sampleRate() const { return m_sampleRate; }
    std::int32_t blockSize() const { return m_blockSize; }
    bool isActive() const { return m_active; }
    std::int32_t vuDelay() const { return m_vuDelay; }
    bool sequenceFlag() const { return m_sequence; }

private:
    JEffectWrapper* m_wrapper;
    JPluginCore* m_core = nullptr;
    JParameterStorageBase* m_storage = nullptr;
    JVuBuffer* m_vuBuffer = nullptr;
    JMidiEvent* m_midiEvent = nullptr;
    std::vector<float> m_programSnapshot;
    std::vector<float> m_lastValues;
    bool m_sequence = false;
    std::int32_t m_sequenceIndex = 0;
    std::int32_t m_inputs = 1;
    std::int32_t m_outputs = 1;
    double m_sampleRate = 44100.0;
    std::int32_t m_blockSize = 1024;
    bool m_active = false;
    std::int32_t m_vuDelay = 0;
};

// The effect with the accessors of the older interface style; the base of
// every per-effect effect class.
class JOldEffect : public JEffect {
public:
    explicit JOldEffect(JEffectWrapper* wrapper);
    ~JOldEffect() override;

    void setMidiEvent(JMidiEvent* event) override;
    JMidiEvent* newMidiEvent() override;

    virtual JOldMidiEvent* getOldMidiEvent() const;
    virtual void setVuValue(std::int32_t channel, float value);
    virtual void resetVuValue(std::int32_t channel, float value);
    virtual bool editorCommandOld(std::int32_t number, void* data);
    virtual std::int32_t getVuDelay() const;
    virtual JTimeInfo* getTimeInfo();

private:
    JOldMidiEvent* m_oldMidiEvent = nullptr;
    JTimeInfo m_timeInfo{};
};
