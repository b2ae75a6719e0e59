/*
 * Ties one effect's core, parameter storage, VU buffer and MIDI event together and passes
 * settings, parameter changes and audio blocks between them. Each of these objects has a setter
 * that deletes the old one, stores the new one and reports it to the editor through the wrapper.
 * Settings are kept here as well as sent on, so a core attached later can catch up. A normalised
 * parameter change goes to the storage first, and the core then gets the plain value read back
 * from it.
 */
#include "addons/effects/framework/JEffect.h"

#include "addons/effects/framework/JPluginCore.h"
#include "addons/effects/framework/JRingBuffers.h"

#include <cstring>
#include <limits>

JEffectWrapper::~JEffectWrapper() = default;
JEditorWrapper::~JEditorWrapper() = default;

JEffect::JEffect(JEffectWrapper* wrapper)
    : m_wrapper(wrapper)
{
}

JEffect::~JEffect() = default;

JEffectWrapper* JEffect::getWrapper() const
{
    return m_wrapper;
}

void JEffect::open()
{
    onOpen();
}

// The hook runs first, while the objects still exist. The core goes before the buffers because it
// was handed pointers to them; with m_core already null, the later setters have no core to notify.
void JEffect::close()
{
    onClose();
    setCore(nullptr);
    setStorage(nullptr);
    setVuBuffer(nullptr);
    setMidiEvent(nullptr);
}

void JEffect::attachCore(JPluginCore* core)
{
    if (core == m_core) {
        return;
    }
    setCore(core);
    if (core == nullptr) {
        return;
    }
    // Settings made before this core came were only kept in the fields, so they are replayed here,
    // such as 44100.0 and 1024 if nothing changed them. The program goes before the parameters so
    // that the stored values are the last the core receives.
    core->setVuBuffer(m_vuBuffer);
    core->setMidiEvent(m_midiEvent);
    core->setChannelCounts(m_inputs, m_outputs);
    core->setSampleRate(m_sampleRate);
    core->setBlockSize(m_blockSize);
    core->setActive(m_active);
    if (m_storage != nullptr) {
        core->setProgram(m_storage->getCurrentProgram());
        for (std::int32_t i = 0; i < m_storage->getParameterCount(); ++i) {
            core->setParameter(i, m_storage->getPlainValue(i));
        }
    }
}

// The order matters: initialise comes before the values are copied, and setStorage before
// setProgram, which works on m_storage. The size m_lastValues gets here also limits which indexes
// setParameterAutomated records.
void JEffect::attachStorage(JParameterStorageBase* storage, const JParameterDef* parameters,
                            const JProgramDef* programs, std::int32_t programCount, std::int32_t parameterCount)
{
    if (storage == m_storage) {
        return;
    }
    if (storage != nullptr) {
        storage->initialise(parameters, programs, programCount, parameterCount);
        storage->copyValues(m_programSnapshot);
        storage->copyValues(m_lastValues);
    }
    setStorage(storage);
    setProgram(0);
}

void JEffect::createVuBuffer(std::int32_t channels)
{
    setVuBuffer(newVuBuffer(channels));
}

void JEffect::deleteVuBuffer()
{
    setVuBuffer(nullptr);
}

void JEffect::createMidiEvent()
{
    setMidiEvent(newMidiEvent());
}

void JEffect::deleteMidiEvent()
{
    setMidiEvent(nullptr);
}

bool JEffect::command(std::int32_t, void*)
{
    return false;
}

namespace {
// Writes exactly the bytes of T, so out must point to a variable of that same type.
template <typename T> bool answer(void* out, T value)
{
    std::memcpy(out, &value, sizeof value);
    return true;
}
} // namespace

// An object that is not set is answered with true and a null pointer, so callers must test the
// pointer too.
bool JEffect::queryInterface(std::int32_t number, void* out)
{
    if (out == nullptr) {
        return false;
    }
    switch (number) {
    case JEffectQuery::Effect:
        return answer<JEffect*>(out, this);
    case JEffectQuery::Core:
        return answer<JPluginCore*>(out, m_core);
    case JEffectQuery::Storage:
        return answer<JParameterStorageBase*>(out, m_storage);
    case JEffectQuery::VuBuffer:
        return answer<JVuBuffer*>(out, m_vuBuffer);
    case JEffectQuery::MidiEvent:
        return answer<JMidiEvent*>(out, m_midiEvent);
    case JEffectQuery::SampleRate:
        return answer<double>(out, m_sampleRate);
    case JEffectQuery::BlockSize:
        return answer<std::int32_t>(out, m_blockSize);
    case JEffectQuery::Active:
        return answer<std::uint8_t>(out, m_active ? 1 : 0);
    case JEffectQuery::VuDelay:
        return answer<std::int32_t>(out, m_vuDelay);
    case JEffectQuery::TimeInfo:
        // Here out is the record itself, not a place for a pointer, and needs room for a whole
        // JTimeInfo.
        fillTimeInfo(static_cast<JTimeInfo*>(out));
        return true;
    default:
        return false;
    }
}

bool JEffect::editorCommand(std::int32_t number, void* data)
{
    return m_wrapper != nullptr && m_wrapper->editorCommand(number, data);
}

bool JEffect::editorQueryInterface(std::int32_t number, void* out)
{
    return m_wrapper != nullptr && m_wrapper->editorQueryInterface(number, out);
}

// The VU base is set and the MIDI block begun before the core runs, because the core holds both
// objects; advancing and ending wait until it has finished. Without a core the VU buffer still
// moves on by sampleFrames.
void JEffect::process(float** inputs, float** outputs, std::int32_t sampleFrames)
{
    if (m_vuBuffer != nullptr) {
        m_vuBuffer->setBase(m_vuDelay);
    }
    if (m_midiEvent != nullptr) {
        m_midiEvent->beginBlock();
    }
    if (m_core != nullptr) {
        m_core->process(inputs, outputs, sampleFrames);
    }
    if (m_vuBuffer != nullptr) {
        m_vuBuffer->advance(sampleFrames);
    }
    if (m_midiEvent != nullptr) {
        m_midiEvent->endBlock();
    }
}

void JEffect::setChannelCounts(std::int32_t inputs, std::int32_t outputs)
{
    if (inputs == m_inputs && outputs == m_outputs) {
        return;
    }
    if (m_core != nullptr) {
        m_core->setChannelCounts(inputs, outputs);
    }
    m_inputs = inputs;
    m_outputs = outputs;
}

void JEffect::putMidi(std::uint8_t status, std::uint8_t data1, std::uint8_t data2, std::int32_t time)
{
    if (m_midiEvent != nullptr) {
        m_midiEvent->put(status, data1, data2, time);
    }
}

// Also detects a complete run over the parameters in rising order. With three parameters, 0, 1, 2
// ends in onAllParametersSet, while 0, 2 or 0, 1, 1, 2 does not, since each index must be the
// previous one plus 1. After a break, only index 0 starts a new run.
void JEffect::setParameterAutomated(std::int32_t index, float normalised)
{
    if (index >= 0 && static_cast<std::size_t>(index) < m_lastValues.size()) {
        m_lastValues[static_cast<std::size_t>(index)] = normalised;
    }
    applyParameter(index, normalised);
    if (m_storage == nullptr) {
        return;
    }
    if (index == 0) {
        m_sequence = true;
        m_sequenceIndex = 0;
        return;
    }
    if (index != m_sequenceIndex + 1) {
        m_sequence = false;
    }
    m_sequenceIndex = index;
    if (m_sequence && index == m_storage->getParameterCount() - 1) {
        onAllParametersSet();
        m_sequence = false;
    }
}

float JEffect::getParameter(std::int32_t index)
{
    return readParameter(index);
}

// The values are copied to a snapshot because the replay writes to the storage itself. Going
// through setParameterAutomated from index 0 upwards sends each value to the core and counts as a
// run there, so onAllParametersSet can fire before onProgramChanged.
void JEffect::setProgram(std::int32_t index)
{
    if (m_core != nullptr) {
        m_core->setProgram(index);
    }
    if (m_storage != nullptr) {
        m_storage->setCurrentProgram(index);
        m_storage->copyValues(m_programSnapshot);
        for (std::size_t i = 0; i < m_programSnapshot.size(); ++i) {
            setParameterAutomated(static_cast<std::int32_t>(i), m_programSnapshot[i]);
        }
    }
    onProgramChanged(index);
}

// The field is set before the editor is told because the command carries its address. setBlockSize
// and setActive follow the same order.
void JEffect::setSampleRate(double rate)
{
    if (m_core != nullptr) {
        m_core->setSampleRate(rate);
    }
    m_sampleRate = rate;
    editorCommand(JEffectQuery::SampleRate, &m_sampleRate);
}

void JEffect::setBlockSize(std::int32_t frames)
{
    if (m_core != nullptr) {
        m_core->setBlockSize(frames);
    }
    m_blockSize = frames;
    editorCommand(JEffectQuery::BlockSize, &m_blockSize);
}

void JEffect::setActive(bool active)
{
    if (m_core != nullptr) {
        m_core->setActive(active);
    }
    m_active = active;
    editorCommand(JEffectQuery::Active, &m_active);
}

// Takes effect with the next block, when process hands it to the VU buffer as its base.
void JEffect::setVuDelay(std::int32_t samples)
{
    m_vuDelay = samples;
}

void JEffect::coreCommand7()
{
    if (m_core != nullptr) {
        m_core->onCommand7();
    }
    editorCommand(JEffectQuery::CoreCommand7, nullptr);
}

void JEffect::coreCommand8()
{
    if (m_core != nullptr) {
        m_core->onCommand8();
    }
    editorCommand(JEffectQuery::CoreCommand8, nullptr);
}

void JEffect::reserved()
{
}

std::int32_t JEffect::getCoreValueA()
{
    return m_core != nullptr ? m_core->getValueA() : 0;
}

std::int32_t JEffect::getCoreValueB()
{
    return m_core != nullptr ? m_core->getValueB() : 0;
}

// The editor gets the address of a local variable, so it must copy the index during the call, as
// JGuiEditor does.
void JEffect::parameterInfoChanged(std::int32_t index)
{
    if (m_wrapper != nullptr) {
        m_wrapper->parameterInfoChanged(index);
    }
    editorCommand(JEffectQuery::ParameterInfo, &index);
}

void JEffect::fillTimeInfo(JTimeInfo* record)
{
    if (m_wrapper != nullptr && record != nullptr) {
        m_wrapper->fillTimeInfo(record);
    }
}

void JEffect::onOpen()
{
}
void JEffect::onClose()
{
}

// Takes ownership of the core. The check for the same pointer keeps the stored object from being
// deleted; unlike attachCore, no settings are sent.
void JEffect::setCore(JPluginCore* core)
{
    if (core == m_core) {
        return;
    }
    delete m_core;
    m_core = core;
    editorCommand(JEffectQuery::Core, core);
}

void JEffect::setStorage(JParameterStorageBase* storage)
{
    if (storage == m_storage) {
        return;
    }
    delete m_storage;
    m_storage = storage;
    editorCommand(JEffectQuery::Storage, storage);
}

// The core keeps its own pointer to the buffer, so it has to be told of each replacement,
// including null.
void JEffect::setVuBuffer(JVuBuffer* buffer)
{
    if (buffer == m_vuBuffer) {
        return;
    }
    delete m_vuBuffer;
    m_vuBuffer = buffer;
    editorCommand(JEffectQuery::VuBuffer, buffer);
    if (m_core != nullptr) {
        m_core->setVuBuffer(buffer);
    }
}

void JEffect::setMidiEvent(JMidiEvent* event)
{
    if (event == m_midiEvent) {
        return;
    }
    delete m_midiEvent;
    m_midiEvent = event;
    editorCommand(JEffectQuery::MidiEvent, event);
    if (m_core != nullptr) {
        m_core->setMidiEvent(event);
    }
}

JVuBuffer* JEffect::newVuBuffer(std::int32_t channels)
{
    return new JVuBuffer(channels, 0.0f);
}

JMidiEvent* JEffect::newMidiEvent()
{
    return new JMidiEvent;
}

void JEffect::applyParameter(std::int32_t index, float normalised)
{
    setParameter(index, normalised);
}

float JEffect::readParameter(std::int32_t index)
{
    return m_storage != nullptr ? m_storage->getValue(index) : 0.0f;
}

void JEffect::onProgramChanged(std::int32_t)
{
}
void JEffect::onAllParametersSet()
{
}

// Without a storage nothing reaches the core, because the storage does the conversion to a plain
// value. The editor is not told here either; it notices the change when it next polls the storage.
void JEffect::setParameter(std::int32_t index, float normalised)
{
    if (m_storage == nullptr) {
        return;
    }
    m_storage->setValue(index, normalised);
    if (m_core != nullptr) {
        m_core->setParameter(index, m_storage->getPlainValue(index));
    }
}

// The core gets the caller's plain value directly, so this works without a storage as well.
void JEffect::setParameterPlain(std::int32_t index, float plain)
{
    if (m_storage != nullptr) {
        m_storage->setPlainValue(index, plain);
    }
    if (m_core != nullptr) {
        m_core->setParameter(index, plain);
    }
}

void JEffect::setParameterSwitch(std::int32_t index, bool on)
{
    if (m_storage != nullptr) {
        m_storage->setSwitch(index, on);
    }
    if (m_core != nullptr) {
        m_core->setParameter(index, on ? 1.0f : 0.0f);
    }
}

void JEffect::setParameterPosition(std::int32_t index, std::int32_t position)
{
    if (m_storage != nullptr) {
        m_storage->setPosition(index, position);
    }
    if (m_core != nullptr) {
        m_core->setParameter(index, static_cast<float>(position));
    }
}

// ---- JOldEffect

JOldEffect::JOldEffect(JEffectWrapper* wrapper)
    : JEffect(wrapper)
{
}

JOldEffect::~JOldEffect() = default;

// Keeps a typed pointer beside the base's one. It becomes null when the event is null or of
// another type, so it must be renewed on each change.
void JOldEffect::setMidiEvent(JMidiEvent* event)
{
    JEffect::setMidiEvent(event);
    m_oldMidiEvent = dynamic_cast<JOldMidiEvent*>(midiEvent());
}

JMidiEvent* JOldEffect::newMidiEvent()
{
    return new JOldMidiEvent;
}

JOldMidiEvent* JOldEffect::getOldMidiEvent() const
{
    return m_oldMidiEvent;
}

void JOldEffect::setVuValue(std::int32_t channel, float value)
{
    if (vuBuffer() != nullptr) {
        vuBuffer()->push(channel, value, 0);
    }
}

void JOldEffect::resetVuValue(std::int32_t channel, float value)
{
    if (vuBuffer() != nullptr) {
        vuBuffer()->reset(channel, value);
    }
}

// Shifts the number into the older commands' own range: 3 is sent as 10003. The check comes first
// because adding 10000 to a number above 2147473647 would overflow.
bool JOldEffect::editorCommandOld(std::int32_t number, void* data)
{
    if (number > std::numeric_limits<std::int32_t>::max() - JEffectQuery::OldCommandBase) {
        return false;
    }
    return editorCommand(number + JEffectQuery::OldCommandBase, data);
}

std::int32_t JOldEffect::getVuDelay() const
{
    return vuDelay();
}

// The pointer stays valid as long as the effect, but the next call overwrites the record. Without
// a wrapper it keeps its former contents, zeros at first.
JTimeInfo* JOldEffect::getTimeInfo()
{
    fillTimeInfo(&m_timeInfo);
    return &m_timeInfo;
}
