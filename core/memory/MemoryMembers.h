#pragma once

#include "platform/memapi/IMemAPI.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>

#include <cstdint>

class CMidiPortNameManager;
class QObject;

namespace N4VMemory {

inline constexpr int kParts = 16;

// A note monitor: called with its receiver and the note's three values.
using NoteCallback = void (*)(QObject* receiver, int channel, int note, int velocity);

// The multi mode's edit, kept while the editor is in voice mode.
struct SavedMultiModeState {
    QByteArray multi;
    QByteArray arpeggio;
    QByteArray partVoices[kParts];
    // kEditFlag/kVoice of each part as multi mode left it.
    std::int32_t voiceFlags[kParts] = {};
    bool saved = false;
};

// The voice mode's edit, kept while the editor is in multi mode.
struct SavedVoiceModeState {
    QByteArray multi;
    QByteArray arpeggio;
    QByteArray voice;
    // kEditFlag/kVoice of part 0 as voice mode left it.
    std::int32_t voiceFlag = 0;
    bool saved = false;
};

// Compare: its switches, the mode it was switched on in, the baselines of
// voice compare and the edit held while a baseline is shown (the multi-mode
// baseline is the memory's m_compareMulti, m_compareArpeggio and
// m_compareVoices). At most one of the switches is on.
struct CompareState {
    bool multiOn = false;
    bool voiceOn = false;
    // kEditorState/kMode when compare was switched on.
    std::int32_t startMode = 0;
    // Multi compare's edit store.
    QByteArray editMulti;
    QByteArray editArpeggio;
    QByteArray editVoices[kParts];
    std::int32_t editVoiceFlags[kParts] = {};
    // Voice compare in multi mode: each part's baseline and edit store.
    QByteArray partBaselines[kParts];
    QByteArray partEdits[kParts];
    std::int32_t partEditFlags[kParts] = {};
    // Voice compare in voice mode: part 0's voice with the multi and
    // arpeggio data, as baseline and as edit store.
    QByteArray voiceBaseline;
    QByteArray voiceBaselineMulti;
    QByteArray voiceBaselineArpeggio;
    QByteArray voiceEdit;
    QByteArray voiceEditMulti;
    QByteArray voiceEditArpeggio;
    std::int32_t voiceEditFlag = 0;
};

// Working copies of the compare and part-data operations.
struct WorkingBlocks {
    QByteArray pair[2];
    QByteArray perPart[3][kParts];
    QByteArray further[6];
    // Working values of the saved-state operations.
    std::int64_t words[8] = {};
    std::int32_t word = 0;
};

// The MIDI and sync objects the memory owns; the teardown deletes them in
// its steps 4, 5 and 7.
struct OwnedObjects {
    QObject* midiReceive = nullptr;
    QObject* receiveThread = nullptr;
    QObject* preReceiveThread = nullptr;
    QObject* bulkSender = nullptr;
    CMidiPortNameManager* portNameManager = nullptr;
    QObject* identityRequest = nullptr;
    QObject* autoSyncManager = nullptr;
    QObject* dataSyncManager = nullptr;
    QObject* totalRecall = nullptr;
};

// One part's side of the voice-change handshake, guarded by the memory's
// per-part wait mutex. Times are on the timing record's clock; -1: not
// running.
struct PartVoiceChange {
    // A selection was sent (or the instrument announced a change) and no
    // confirmation came yet; it counts only for the voice-change wait after
    // pendingSince.
    bool pending = false;
    std::int64_t pendingSince = -1;
    // Restarted when the arpeggio follow looks at the part.
    std::int64_t clockStart = -1;
    // Confirmations so far: a wait ends when this moves on.
    std::uint64_t confirmations = 0;
    // How the last wait ended: by a confirmation (true) or the time-out.
    bool lastWaitConfirmed = false;
};

// A receiver slot told before an effect type changes.
struct TypeChangeWatcher {
    QPointer<QObject> receiver;
    QByteArray slot;
};

// The memory's nine lookup tables: the host-parameter publication tables,
// the effect-type tables, the voice-mode twins and the type-change
// watchers. Host-parameter numbers and packed addresses are the keys.
struct LookupTables {
    // Host-parameter number -> model value, and -> inside-value address.
    QHash<std::uint32_t, TMemLeaf> hostModels;
    QHash<std::uint32_t, IMemAPI::TSingleBaseAddress> hostInsides;
    // Host-parameter numbers presented as value positions, and written
    // even when unchanged.
    QHash<std::uint32_t, bool> hostIndexUsed;
    QHash<std::uint32_t, bool> hostForceUpdate;
    // Packed address (block, param, channel) -> the node holding an effect
    // type; and each such node -> the value index of its type.
    QHash<quint64, void*> typeOfAddress;
    QHash<void*, int> typeLeaves;
    // Voice-mode twins by (node, value index): multi side -> voice side.
    QHash<QPair<void*, int>, QPair<void*, int>> voiceTwins;
    // Voice-side node -> (value index -> multi-side twin). Its keys are
    // also every leaf the memory handed to the model bridge's addUpdater
    // (with no twins when the leaf has none): the teardown takes those
    // updaters off again.
    QHash<void*, QHash<int, QPair<void*, int>>> multiTwins;
    // Leaf -> the part whose voice model holds it (-1: none), found once
    // per leaf: every edit of the leaf raises that part's voice edit flag.
    QHash<void*, int> voiceOwners;
    // Proxy key -> receivers told before its effect type changes.
    QHash<quint64, QList<TypeChangeWatcher>> typeChangeWatchers;
};

} // namespace N4VMemory
