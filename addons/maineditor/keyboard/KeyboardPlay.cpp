// The keyboard panel's notes: keys played to the instrument (or the host),
// the notes the window's monitor shows, and the drum-key initialise.
#include "addons/maineditor/MainEditorIEditorExtensions.h"
#include "addons/maineditor/keyboard/Keyboard.h"
#include "core/memory/N4VIMemAPI.h"
#include "platform/memapi/IPrefsQuery.h"

#include <algorithm>
#include <array>

namespace {

constexpr int kFixedVelocityOn = 530;
constexpr int kFixedVelocity = 531;

constexpr std::uint8_t kNoteOn = 0x90;
constexpr std::uint8_t kNoteOff = 0x80;

// (block, parameter) of the settings the note channel comes from.
constexpr int kSystemBlock = 1;
constexpr int kBasicReceiveChannelParam = 5;
constexpr int kEditorStateBlock = 202;
constexpr int kSelectPartParam = 8;
constexpr int kMultiPartBlock = 37;
constexpr int kReceiveChannelParam = 2;

} // namespace

int Keyboard::playVelocity(int velocity) const
{
    const IPrefsQuery* prefs = m_memory != nullptr ? m_memory->MAPI_prefs() : nullptr;
    if (prefs != nullptr && prefs->value(kFixedVelocityOn).toInt() != 0)
        return prefs->value(kFixedVelocity).toInt();
    return velocity;
}

int Keyboard::noteChannel() const
{
    int channel = 0;
    if (m_voiceMode) {
        channel = readParam(kSystemBlock, kBasicReceiveChannelParam, 0);
    } else {
        const int selected = readParam(kEditorStateBlock, kSelectPartParam, 0);
        channel = readParam(kMultiPartBlock, kReceiveChannelParam, selected);
    }
    // Settings beyond the sixteen MIDI channels (all, off) play on the first.
    return channel >= 0 && channel < 16 ? channel : 0;
}

void Keyboard::sendNote(std::uint8_t status, int key, int velocity)
{
    // Data bytes stay below 0x80 whatever the preferences hold.
    const std::array<std::uint8_t, 3> bytes{status, static_cast<std::uint8_t>(key & 0x7F),
                                            static_cast<std::uint8_t>(velocity)};
    m_memory->MAPI_sendMIDI(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

void Keyboard::keyboardOn(int key, int velocity)
{
    if (m_memory == nullptr)
        return;
    if (m_keyHeld)
        keyboardOff(m_heldKey, velocity);
    // A note-on of velocity 0 would be a note-off.
    const int played = std::clamp(playVelocity(velocity), 1, 127);
    const int channel = noteChannel();
    sendNote(static_cast<std::uint8_t>(kNoteOn | (channel & 0x0F)), key, played);
    m_keyHeld = true;
    m_heldChannel = channel;
    m_heldKey = key;
}

void Keyboard::keyboardOff(int key, int velocity)
{
    if (m_memory == nullptr)
        return;
    if (m_keyHeld && key != m_heldKey)
        keyboardOff(m_heldKey, 0);
    const int released = std::clamp(playVelocity(velocity), 0, 127);
    // A held note ends on the channel it started on; a stray release goes
    // where a note would go now.
    const int channel = m_keyHeld ? m_heldChannel : noteChannel();
    sendNote(static_cast<std::uint8_t>(kNoteOff | (channel & 0x0F)), key, released);
    m_keyHeld = false;
}

void Keyboard::receiveNoteOn(int channel, int note, int velocity)
{
    keyboardInstrument->receiveNoteOn(channel, note, velocity);
}

void Keyboard::receiveNoteOff(int channel, int note, int velocity)
{
    keyboardInstrument->receiveNoteOff(channel, note, velocity);
}

void Keyboard::allNoteOff()
{
    keyboardInstrument->allNoteOff();
}

bool Keyboard::canDrumInitialize(const QPoint& global)
{
    if (m_memory == nullptr)
        return false;
    const int key = keyboardInstrument->getKeyFromPosCalcWidthArea(keyboardInstrument->mapFromGlobal(global));
    if (!m_drumVoice || m_mainWindow == nullptr || !m_mainWindow->canVoiceInitialize() ||
        !keyboardInstrument->checkElementRange(key))
        return false;
    keyboardInstrument->setMouseElement(key);
    return true;
}

void Keyboard::initializeDrumKey(bool withWave)
{
    if (m_core == nullptr || !m_drumVoice)
        return;
    const int index = keyboardInstrument->convertNoteToElement(keyboardInstrument->getSelectElementValue());
    std::array<char, kDrumKeys> mask{};
    if (index >= 0 && index < kDrumKeys)
        mask[static_cast<std::size_t>(index)] = 1;
    m_core->initializeDrumVoice(static_cast<std::uint32_t>(m_part), 0, withWave ? 1 : 0, 0, mask.data());
}
