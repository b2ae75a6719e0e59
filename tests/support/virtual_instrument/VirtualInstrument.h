#pragma once

// A stand-in for the instrument behind the editor's MIDI ports: it speaks
// the system-exclusive dialect, keeps its own parameter memory and answers
// as the instrument does, journalling every message both ways. Tests drive
// it directly (connect and fromEditor) or put it behind two loopback
// devices of the multimedia-MIDI layer (attach).
//
// Threading: every call may come from any thread. One lock guards the
// state and the journal; messages to the editor leave outside it, in
// order, from one queue. Each has a due time: an answer replyLatency after
// the message that caused it, each further block of a dump bulkInterval
// after the one before, an event of the instrument's own at once (a Delay
// fault adds to it). What is due leaves on the thread that queued it, what
// is not yet due on the instrument's worker thread, which also sends the
// unsolicited heart beats. With both delays 0 and step mode off an answer
// leaves before fromEditor returns, unless another thread is delivering at
// that moment (then it leaves right after, from that thread).

#include "tests/support/virtual_instrument/BlockTable.h"
#include "tests/support/virtual_instrument/Codec.h"
#include "tests/support/virtual_instrument/Config.h"
#include "tests/support/virtual_instrument/Fault.h"
#include "tests/support/virtual_instrument/Journal.h"
#include "tests/support/virtual_instrument/Memory.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace WinMM {
class LoopbackDevice;
namespace testing {
class FakeSequencer;
}
} // namespace WinMM

namespace vi {

class VirtualInstrument {
public:
    // The editor port carries every system-exclusive message; the normal
    // port carries notes.
    static constexpr int kNormalPort = 1;
    static constexpr int kEditorPort = 4;

    using ToEditor = std::function<void(std::span<const std::uint8_t> bytes, int port)>;

    // The names under which attach() plugs the instrument in; a second
    // instrument of the same client name is numbered by the layer.
    struct PortNames {
        std::string client = "Corvel TIRN6/TIRN8";
        std::string port1 = "Corvel TIRN6/TIRN8 Port1";
        std::string port4 = "Corvel TIRN6/TIRN8 Port4";

        // The Mac driver's names, listed as they stand; a second instrument
        // of the client's name is listed "Corvel TIRN6/TIRN8 2 Port4".
        static PortNames mac() { return {}; }
        // Ports whose names do not begin with their client's, listed
        // "client: port" ("Corvel TIRN6/TIRN8: Port4").
        static PortNames clientAndPort() { return {"Corvel TIRN6/TIRN8", "Port1", "Port4"}; }
        // The Windows driver's names "Corvel TIRN6/TIRN8-1" and "-4".
        static PortNames wdm() { return {"Corvel TIRN6/TIRN8", "Corvel TIRN6/TIRN8-1", "Corvel TIRN6/TIRN8-4"}; }
    };

    explicit VirtualInstrument(Config config = {});
    ~VirtualInstrument();
    VirtualInstrument(const VirtualInstrument&) = delete;
    VirtualInstrument& operator=(const VirtualInstrument&) = delete;

    // Direct use: where the instrument's messages go, and one whole message
    // from the editor. While attached, messages go to the devices instead.
    void connect(ToEditor toEditor);
    void fromEditor(std::span<const std::uint8_t> bytes, int port = kEditorPort);
    // One piece of system-exclusive data as the layer hands it over: pieces
    // are joined from F0 to F7, and each whole message is taken as by
    // fromEditor. A piece that continues nothing is dropped, and so is an
    // unfinished message when the next begins.
    void fromEditorChunk(std::span<const std::uint8_t> chunk, int port = kEditorPort);

    // Plugs in two loopback devices of one client ("... Port1", "... Port4")
    // and unplugs them; system-exclusive chunks from the editor are joined
    // from F0 to F7. detach waits for a delivery in progress.
    void attach();
    void attach(const PortNames& names);
    // Plugs the instrument in as client `client` of a fake sequencer, with
    // ports 0 ("... Port1") and 3 ("... Port4"): the MIDI ports of a kernel
    // client (hardware: what the instrument sends reaches the program at
    // wire speed, and what reaches its wire from the program is answered)
    // or the ports of another program (software). detach removes the
    // client; the sequencer must outlive the attachment.
    void attach(WinMM::testing::FakeSequencer& sequencer, int client, const PortNames& names, bool hardware);
    void detach();
    bool attached() const;

    // Step mode holds every outgoing message, due or not, until flush (all
    // of them) or releaseNext (the next count; returns how many left).
    // Released messages leave on the calling thread, which must not be
    // inside a delivery of this instrument (flush waits for one to end).
    void setStepMode(bool on);
    void flush();
    std::size_t releaseNext(std::size_t count);
    // Messages waiting to leave.
    std::size_t queued() const;
    // Nothing waiting to leave and nothing leaving: whatever was sent
    // before has reached the other side.
    bool idle() const;

    // Configuration and memory. memory() is for tests that hold no traffic;
    // withMemory runs under the instrument's lock.
    // configure returns once a heart beat the worker had begun has left:
    // with the interval set to 0 nothing beats after it.
    Config config() const;
    void configure(const std::function<void(Config&)>& change);
    Memory& memory() { return m_memory; }
    void withMemory(const std::function<void(Memory&)>& use);

    // Registers, read, and changed silently (nothing is sent).
    std::uint8_t mode() const;
    std::uint8_t currentPart() const;
    bool compare() const;
    std::uint8_t quickSetup() const;
    std::uint8_t tempoSource() const;
    std::uint16_t tempo() const;
    std::array<std::uint8_t, 3> voiceSelection() const; // MSB, LSB, program
    std::uint8_t mute(std::size_t part) const;
    std::uint8_t solo() const;
    std::uint8_t selectedPart() const;
    std::uint8_t multiNumber() const;
    std::uint8_t bypass() const;
    std::uint8_t assignableSwitches(std::size_t part) const;
    std::uint8_t remoteTemplate() const;
    void setModeSilently(std::uint8_t mode);
    void setCurrentPartSilently(std::uint8_t part);
    void setCompareSilently(bool on);

    // What the instrument does on its own (each sends its messages).
    // panelEdit writes a parameter (false: unknown, closed here, or a data
    // byte above 7F); a voice parameter in a multi mode goes after
    // 0D 00 00 with the current part.
    bool panelEdit(Address address, std::span<const std::uint8_t> data);
    void reportMode(std::uint8_t mode);
    void setCompare(bool on);
    void selectPartVoice(std::uint8_t part, std::uint8_t msb, std::uint8_t lsb, std::uint8_t program,
                         bool notice = false);
    void selectVoiceModeVoice(std::uint8_t msb, std::uint8_t lsb, std::uint8_t program, bool notice = false);
    bool reportVoiceStored(std::uint8_t part, std::uint8_t bankLsb, std::uint8_t program);
    void reportMultiStored();
    void reportMixChanged();
    void reportVoiceChanged();
    void reportMixVoiceChanged(std::uint8_t slot);
    void storeMultiNumber(std::uint8_t number);
    void storeSystem();
    void storeRemote(std::uint8_t number);
    void requestOffline();
    void selectQuickSetup(std::uint8_t setup);
    void setTempoSource(std::uint8_t source);
    void sendHeartBeat(bool alternateAddress = false);
    bool sendFavouriteFlag(std::uint8_t bankCode, std::uint8_t slot, std::uint8_t flag);
    // A part parameter turned fast: 37 pp 0E v for each value, with no gap.
    void sendBurst(std::uint8_t part, std::span<const std::uint8_t> values);
    void requestParameter(Address address);
    // Sends, unasked, the dump that answers a bulk request for address (a
    // header, a system, name or favourite block), without the mode check;
    // false when that request would be refused.
    bool sendDump(Address request);
    // The messages that would answer a bulk request for address now, header
    // to footer, sent nowhere and journalled nowhere (no mode check, no
    // faults); empty when the request would be refused or asks for a part
    // whose bank has no voice blocks.
    std::vector<std::vector<std::uint8_t>> dumpOf(Address request) const;
    // The voice of multi part pp as a dump, 0E 30 pp ... 0F 30 pp.
    bool sendPartVoiceDump(std::uint8_t part);
    // A bulk request to the editor (2n).
    void requestBulk(Address address);
    void playNote(std::uint8_t channel, std::uint8_t key, std::uint8_t velocity);
    void sendUniversal(std::span<const std::uint8_t> bytes);
    void sendRaw(std::span<const std::uint8_t> bytes, int port = kEditorPort);

    // Faults (see Fault.h), matched in the order injected.
    void inject(FaultRule rule);
    void clearFaults();

    // The journal.
    std::vector<Entry> journal() const;
    void clearJournal();
    // True once an entry satisfies match (entries journalled before the
    // call count too); false after timeout.
    bool waitFor(const std::function<bool(const Entry&)>& match, std::chrono::milliseconds timeout) const;
    std::size_t count(Kind kind, Direction dir = Direction::In) const;
    std::size_t count(Outcome outcome) const;

private:
    using Clock = std::chrono::steady_clock;
    struct Outgoing {
        std::vector<std::uint8_t> bytes;
        int port;
        Clock::duration gap{};   // after the message before it in its outbox
        Clock::duration delay{}; // added by a fault
        std::optional<std::size_t> detachAfter;
    };
    using Outbox = std::vector<Outgoing>;
    struct Scheduled {
        Outgoing message;
        Clock::time_point due;
    };
    struct Resolution;
    enum class Origin { Editor, Panel };

    // A dump from the editor being received: the header's target and a
    // copy of its image that the data blocks change until the footer
    // commits it.
    struct Staging {
        Address header;
        Target target;
        DumpKind kind = DumpKind::NormalVoice;
        Blocks image;
    };

    // All of these run under m_lock.
    void handle(std::span<const std::uint8_t> bytes, int port, Outbox& out);
    void handleBulkRequest(const Parsed& parsed, Entry& entry, Outbox& out);
    void handleBulkDump(const Parsed& parsed, Entry& entry, Outbox& out);
    void receiveHeader(const Parsed& parsed, Entry& entry);
    void receiveFooter(const Parsed& parsed, Entry& entry, Outbox& out);
    void receiveStandalone(const Parsed& parsed, Entry& entry, Outbox& out);
    void commit(const Staging& staging, std::string& note);
    void reloadChangedParts(const Blocks& before);
    void abortStaging(Entry& entry, const std::string& why);
    std::string modeProblem(const Target& target, DumpKind kind) const;
    std::optional<DumpKind> dumpKindOf(const Target& target) const;
    Blocks imageOf(const Target& target, DumpKind kind) const;
    std::vector<std::uint8_t> standaloneData(Address block) const;
    bool answerBulk(Address request, std::string& note, Outbox& out);
    // The answer's messages; none when refused (note says why), an empty
    // list when the part's bank has no voice blocks.
    std::optional<std::vector<std::vector<std::uint8_t>>> dumpMessages(Address request, std::string& note) const;
    void acknowledge(Outbox& out);
    bool fires(std::size_t rule, const Parsed& parsed, Direction dir);
    void handleParameter(const Parsed& parsed, Entry& entry, Outbox& out);
    Resolution resolve(Address address) const;
    bool applyRegister(const Resolution& where, Address address, std::span<const std::uint8_t> data, std::string& note);
    void applyBlock(const Resolution& where, Address address, std::span<const std::uint8_t> data);
    bool answerRegister(const Resolution& where, Address address, int onlyPart, Outbox& out);
    bool storeVoice(std::uint8_t part, std::uint8_t bankLsb, std::uint8_t program, std::string& note);
    void loadPartVoice(std::uint8_t part);
    void loadVoiceModeVoice();
    void sendModeReport(Outbox& out);
    void sendChange(Address address, std::span<const std::uint8_t> data, Outbox& out);
    void sendVoiceSelection(Address first, std::span<const std::uint8_t, 3> values, Outbox& out);
    void send(std::vector<std::uint8_t> bytes, int port, Outbox& out, Clock::duration gap = {});
    bool deviceAccepts(std::uint8_t nibble) const;
    bool sendsNothing() const;
    std::uint8_t sendNibble() const;
    Context voiceContext() const;

    // Outside m_lock. emit queues an outbox (answer: replyLatency first)
    // and delivers what is due; drain delivers from the queue's front unless
    // another thread is delivering (force: whatever is due or not, step mode
    // or not, up to limit messages).
    // Qt's headers make 'emit' a macro: a file (or a unity batch) that
    // included them before this header still declares the member.
#pragma push_macro("emit")
#undef emit
    void emit(Outbox& out, bool answer = false);
#pragma pop_macro("emit")
    std::size_t drain(bool force, std::size_t limit);
    // With m_queueLock held and m_delivering set by the caller; returns
    // with the lock released and m_delivering cleared.
    std::size_t deliverFromQueue(std::unique_lock<std::mutex>& guard, bool force, std::size_t limit);
    void deliver(const Outgoing& message);
    Clock::time_point readyAt(const Scheduled& scheduled) const; // m_queueLock held
    void work();
    void unplug();
    void joinChunk(std::span<const std::uint8_t> bytes, int port, Outbox& out);
    template <typename Change> void event(Change change);
    void sendCommand(Address address, std::uint8_t value);
    template <typename T> T locked(const T& value) const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return value;
    }

    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    Config m_config;
    Memory m_memory;
    Journal m_journal;
    ToEditor m_toEditor;

    // Registers.
    std::uint8_t m_mode = 3;
    std::uint8_t m_currentPart = 0;
    bool m_compare = false;
    std::uint8_t m_quickSetup = 0;
    std::uint8_t m_tempoSource = 0;
    std::uint16_t m_tempo = 0;
    std::array<std::uint8_t, 3> m_voiceSelection{0x3F, 0x00, 0x00};
    std::array<std::uint8_t, Memory::kParts> m_mute{};
    std::uint8_t m_solo = 0;
    std::uint8_t m_selectedPart = 0;
    std::uint8_t m_multiNumber = 0;
    std::uint8_t m_bypass = 0;
    std::array<std::uint8_t, Memory::kParts> m_assignable{};
    std::uint8_t m_remoteTemplate = 0;

    std::optional<Staging> m_staging;
    std::vector<FaultRule> m_faults;
    std::vector<unsigned> m_faultHits;

    // Unfinished system-exclusive messages from the editor, per port.
    std::array<std::vector<std::uint8_t>, 2> m_pending;

    // The devices while attached; m_outLock is taken before a device's own.
    mutable std::mutex m_outLock;
    std::unique_ptr<WinMM::LoopbackDevice> m_port1;
    std::unique_ptr<WinMM::LoopbackDevice> m_port4;
    struct SequencerLink {
        WinMM::testing::FakeSequencer* sequencer = nullptr;
        int client = 0;
        bool hardware = false;
        Clock::time_point wireFree{}; // when the wire has sent all so far
    };
    std::optional<SequencerLink> m_sequencer;
    // Unplugs taken the devices out but not yet through with them: until
    // the devices are gone the instrument still counts as attached, so one
    // who waits for it to go finds its ports gone too.
    int m_unplugging = 0;

    // A mode change refused, or its echo kept back, by a fault, while its
    // message is handled.
    bool m_refuseMode = false;
    bool m_silenceEcho = false;

    // The outgoing queue and the worker; m_queueLock is never held while
    // m_lock is taken, nor during a delivery.
    mutable std::mutex m_queueLock;
    std::condition_variable m_queueChanged;
    std::deque<Scheduled> m_queue;
    Clock::time_point m_lastDue{};
    Clock::time_point m_lastDelivered{}; // when the last delivery ended
    bool m_delivering = false;
    bool m_stepMode = false;
    bool m_unplugged = false; // cut off by a fault: nothing more leaves
    bool m_unplugDue = false; // the worker is to take the ports away
    bool m_stop = false;
    bool m_beating = false; // the worker is sending a heart beat
    Clock::duration m_heartBeatInterval{};
    Clock::time_point m_nextHeartBeat{};
    std::thread m_worker;
};

} // namespace vi
