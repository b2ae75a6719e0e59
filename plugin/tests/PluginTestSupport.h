/*
 * Builds fake host objects whose answers a test sets in advance, and recorders whose contents it
 * reads back afterwards. A test fills in the public fields, hands the object to the plug-in code,
 * then compares what was recorded. The ComObject types are reference counted, and holders such as
 * the test context, the peer and the parameter list release in their destructors what they hold.
 * The handler and the editor connection lock their logs and return copies, as calls may come from
 * other threads; the peer returns its unlocked record by reference. Where results arrive through
 * Qt, ensureApplication comes first and waitFor then pumps events until they show.
 */
#pragma once

// What the plug-in's suites play the host with: a host context with or
// without identification, a recording peer, event lists and parameter
// queues, a recording component handler, and a recording editor connection.

#include "bridge/VstBridgeApi.h"
#include "platform/vst3/HostApplication.h"
#include "platform/vst3/HostIdentification.h"
#include "platform/vst3/HostMessage.h"
#include "platform/vst3/MemoryStream.h"
#include "platform/vst3/Vst3Controller.h"
#include "platform/vst3/Vst3Object.h"
#include "platform/vst3/Vst3Text.h"

#include <QApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace plugintest {

using namespace vst3;

// Creates the one QApplication on the first call; later calls find the instance and do nothing, so
// each test can call it without regard to order. The object is never deleted here and lives until
// the process ends.
inline void ensureApplication()
{
    if (QApplication::instance() == nullptr) {
        // QApplication keeps references to argc and argv for its whole life, so they are static;
        // locals would dangle once this function returned.
        static int argc = 1;
        static char name[] = "plugin_tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
}

// Runs Qt's events until done() answers true, at most about ten seconds:
// what the host's audio thread hands the editor reaches it on a worker.
template <class Done> bool waitFor(Done done)
{
    // The steady clock keeps the limit unaffected by changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // done() is asked before the deadline is looked at, so a condition that already holds returns
    // true at once, without any event being processed.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // Queued calls from other threads are delivered to this thread's objects here; the one
        // millisecond sleep then leaves the worker time to run instead of spinning.
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The identification a context answers.
struct Identity {
    std::u16string name;
    std::u16string version;
    // Selects the form in which the strings are handed out: true for UTF-16, false for UTF-8
    // bytes.
    bool unicode = true;
};

// Answers the identification query from strings it owns. The pointers it returns stay valid only
// as long as this object does, so a caller that needs them longer must copy the text.
class IdentifiedHost : public ComObject<IHostApplicationW> {
public:
    // The 8-bit copies are made from identity_, not from the parameter, which has been moved from
    // by then. This relies on identity_ being declared before name8_ and version8_, since members
    // are initialised in declaration order.
    explicit IdentifiedHost(Identity identity)
        : identity_(std::move(identity))
        , name8_(utf16ToUtf8(identity_.name))
        , version8_(utf16ToUtf8(identity_.version))
    {
    }
    const char16* getHostName() override
    {
        // For a non-Unicode host the pointer has the type char16 but leads to single bytes ending
        // in one zero byte. The caller has to ask isNonUnicodeHost() first and cast back; read as
        // UTF-16, "AB" would become one wrong character.
        return identity_.unicode ? identity_.name.c_str() : reinterpret_cast<const char16*>(name8_.c_str());
    }
    const char16* getHostVersion() override
    {
        return identity_.unicode ? identity_.version.c_str() : reinterpret_cast<const char16*>(version8_.c_str());
    }
    const char16* getHostBuild() override { return u"Build 1"; }
    int32 getApplicationPath(char16 path[128]) override
    {
        // Reports an empty path; only the terminator is written, the rest of the buffer is left as
        // it was.
        path[0] = 0;
        return 0;
    }
    // The sense is inverted against the field: unicode true answers 0, false answers 1.
    int32 isNonUnicodeHost() override { return identity_.unicode ? 0 : 1; }

private:
    Identity identity_;
    std::string name8_;
    std::string version8_;
};

// IHostApplication (messages) plus, when given, IHostApplicationW or the
// older identification id.
class TestContext : public HostApplication {
public:
    TestContext()
        : HostApplication("Test Host")
    {
    }
    explicit TestContext(Identity identity)
        : HostApplication("Test Host")
        , identified_(new IdentifiedHost(std::move(identity)))
    {
    }
    // Read at the time of each query, so it must be set before the plug-in is given the context.
    // It works independently of the identity passed to the constructor.
    bool legacyIdentification = false;
    // Messages allocated through the context.
    std::atomic<int> messagesMade{0};

    tresult createInstance(TUID cid, TUID id, void** obj) override
    {
        const tresult r = HostApplication::createInstance(cid, id, obj);
        // Failed requests are not counted, so a test can compare the number with the messages it
        // saw arrive.
        if (r == kResultOk)
            ++messagesMade;
        return r;
    }

protected:
    ~TestContext() override
    {
        // Gives back the reference held since construction. The identified host survives if the
        // plug-in still holds one of its own.
        if (identified_)
            identified_->release();
    }
    tresult queryExtra(const TUID id, void** obj) override
    {
        // The identification lives in a separate object, so the reference is added to that object
        // and not to the context. Without an identity the query falls through, as on a host that
        // does not offer the interface.
        if (identified_ != nullptr && uidEqual(id, IHostApplicationW::iid)) {
            *obj = static_cast<IHostApplicationW*>(identified_);
            identified_->addRef();
            return kResultOk;
        }
        // Here the context answers for itself, as a plain FUnknown: the caller learns that the id
        // is supported, but gets no name or version from it.
        if (legacyIdentification && uidEqual(id, kLegacyHostIdentificationIid)) {
            *obj = static_cast<FUnknown*>(static_cast<IHostApplication*>(this));
            addRef();
            return kResultOk;
        }
        return kNoInterface;
    }

private:
    IdentifiedHost* identified_ = nullptr;
};

// One message as it arrived.
struct SeenMessage {
    // Serves for comparing identity, for instance with the address carried in another message's
    // binary attribute.
    const void* object;
    std::string id;
    std::vector<char> binary; // of the message's binary attribute, when one was named
    // Stays -1 when the message has no such integer attribute, which keeps a sent 0
    // distinguishable from nothing sent.
    std::int64_t integer = -1;
};

// A connection point that records the messages it is sent and passes them
// on to a target, as a host's proxy does.
class RecordingPeer : public ComObject<IConnectionPoint> {
public:
    // The target is borrowed: no reference is taken, so it must outlive the peer or at least the
    // last notify(). With no target the peer only records and answers kResultOk.
    explicit RecordingPeer(IConnectionPoint* target = nullptr)
        : target_(target)
    {
    }
    tresult connect(IConnectionPoint*) override { return kResultOk; }
    tresult disconnect(IConnectionPoint*) override { return kResultOk; }
    ~RecordingPeer() override
    {
        for (IMessage* m : kept_)
            m->release();
    }
    tresult notify(IMessage* message) override
    {
        // Kept alive, so two messages never share an address.
        message->addRef();
        kept_.push_back(message);
        // A message without an id is stored with an empty string, since std::string cannot be
        // built from null.
        SeenMessage seen{message, message->getMessageID() ? message->getMessageID() : "", {}, -1};
        IAttributeList* a = message->getAttributes();
        const void* data = nullptr;
        uint32 size = 0;
        // Either name fills the same field; if a message carried both, the disconnect data would
        // replace the connect data.
        for (const char* name : {"VST_CONNECT_BINARY_ID", "VST_DISCONNECT_BINARY_ID"})
            if (a != nullptr && a->getBinary(name, data, size) == kResultOk)
                seen.binary.assign(static_cast<const char*>(data), static_cast<const char*>(data) + size);
        int64 value = 0;
        if (a != nullptr && a->getInt("VST_ISUNICODE_HOST_BINARY_ID", value) == kResultOk)
            seen.integer = value;
        // Recorded before forwarding, so if the target sends another message through this peer in
        // reply, the log still shows the outer one first.
        seen_.push_back(seen);
        return target_ != nullptr ? target_->notify(message) : kResultOk;
    }
    // Refers to the live record: another notify() may move its elements, so references to single
    // entries should not be kept across one.
    const std::vector<SeenMessage>& seen() const { return seen_; }

private:
    IConnectionPoint* target_;
    std::vector<SeenMessage> seen_;
    std::vector<IMessage*> kept_;
};

// A message carrying a binary attribute of any size.
inline Ref<IMessage> message(const char* id, const char* attribute = nullptr, const void* data = nullptr,
                             uint32 size = 0)
{
    // adopt() takes over the reference that came with the new object, so the message is freed when
    // the last Ref goes.
    Ref<IMessage> m = Ref<IMessage>::adopt(new HostMessage());
    m->setMessageID(id);
    // With no attribute name the result is a message that has only its id.
    if (attribute != nullptr)
        m->getAttributes()->setBinary(attribute, data, size);
    return m;
}

// The attribute holds the eight bytes of the pointer value itself, hence &address, and not the
// data it points to. This presumes 64-bit pointers.
inline Ref<IMessage> connectMessage(const void* address)
{
    return message("VST_CONNECT_MESSAGE_ID", "VST_CONNECT_BINARY_ID", &address, 8);
}

// Sends the value as an integer attribute; RecordingPeer reads the same attribute into
// SeenMessage::integer.
inline Ref<IMessage> unicodeMessage(int64 value)
{
    Ref<IMessage> m = Ref<IMessage>::adopt(new HostMessage());
    m->setMessageID("VST_ISUNICODE_HOST_MESSAGE_ID");
    m->getAttributes()->setInt("VST_ISUNICODE_HOST_BINARY_ID", value);
    return m;
}

// Serves as input, with events filled directly by the test, and as output, filled by the plug-in
// through addEvent().
class EventList : public ComObject<IEventList> {
public:
    std::vector<Event> events;
    // Lower it to play a host whose list is full: with 2, the third addEvent() gets kResultFalse
    // and is not stored. Direct pushes into events bypass the limit.
    int capacity = 1 << 20;
    int32 getEventCount() override { return static_cast<int32>(events.size()); }
    tresult getEvent(int32 index, Event& e) override
    {
        if (index < 0 || static_cast<std::size_t>(index) >= events.size())
            return kInvalidArgument;
        e = events[static_cast<std::size_t>(index)];
        return kResultOk;
    }
    tresult addEvent(Event& e) override
    {
        if (static_cast<int>(events.size()) >= capacity)
            return kResultFalse;
        events.push_back(e);
        return kResultOk;
    }
};

// One parameter's changes within a block, read-only to the plug-in: addPoint() refuses.
class ParamQueue : public ComObject<IParamValueQueue> {
public:
    ParamQueue(ParamID id, std::vector<double> values)
        : id_(id)
        , values_(std::move(values))
    {
    }
    ParamID getParameterId() override { return id_; }
    int32 getPointCount() override { return static_cast<int32>(values_.size()); }
    tresult getPoint(int32 index, int32& offset, ParamValue& value) override
    {
        if (index < 0 || static_cast<std::size_t>(index) >= values_.size())
            return kResultFalse;
        // The position doubles as sample offset, so values {0.2, 0.7} are seen as 0.2 at sample 0
        // and 0.7 at sample 1. A block must have at least as many samples as there are values.
        offset = index;
        value = values_[static_cast<std::size_t>(index)];
        return kResultOk;
    }
    tresult addPoint(int32, ParamValue, int32&) override { return kResultFalse; }

private:
    ParamID id_;
    std::vector<double> values_;
};

// Holds one reference for each entry in queues and releases it on destruction. A test pushes a
// newly made queue and does not release it itself.
class ParameterChanges : public ComObject<IParameterChanges> {
public:
    ~ParameterChanges() override
    {
        for (ParamQueue* q : queues)
            q->release();
    }
    std::vector<ParamQueue*> queues;
    int32 getParameterCount() override { return static_cast<int32>(queues.size()); }
    IParamValueQueue* getParameterData(int32 index) override
    {
        // The queue is lent without an added reference, so the caller must not release it. An
        // index out of range yields null.
        return index >= 0 && static_cast<std::size_t>(index) < queues.size() ? queues[static_cast<std::size_t>(index)]
                                                                             : nullptr;
    }
    IParamValueQueue* addParameterData(const ParamID&, int32&) override { return nullptr; }
};

// Fields not set here keep their value-initialised state. The velocity is passed through
// unchanged, and even 0 remains a note-on event.
inline Event noteOn(int channel, int pitch, float velocity)
{
    Event e{};
    e.type = Event::kNoteOnEvent;
    e.noteOn.channel = static_cast<int16>(channel);
    e.noteOn.pitch = static_cast<int16>(pitch);
    e.noteOn.velocity = velocity;
    return e;
}

// Sets channel and pitch only; the release velocity keeps its initial value.
inline Event noteOff(int channel, int pitch)
{
    Event e{};
    e.type = Event::kNoteOffEvent;
    e.noteOff.channel = static_cast<int16>(channel);
    e.noteOff.pitch = static_cast<int16>(pitch);
    return e;
}

// The host's component handler: what reached it, on which thread.
class RecordingHandler : public ComObject<IComponentHandler> {
public:
    struct Call {
        std::string what;
        ParamID id;
        double value;
        std::thread::id thread;
    };
    tresult beginEdit(ParamID id) override { return add("begin", id, 0); }
    tresult performEdit(ParamID id, ParamValue value) override { return add("perform", id, value); }
    tresult endEdit(ParamID id) override { return add("end", id, 0); }
    // The flags travel in the value field with id 0; a double holds any int32 exactly.
    tresult restartComponent(int32 flags) override { return add("restart", 0, flags); }
    // Returns a copy taken under the lock, so the test can walk it while other threads go on
    // adding calls.
    std::vector<Call> calls()
    {
        std::lock_guard<std::mutex> g(lock_);
        return calls_;
    }

private:
    tresult add(const char* what, ParamID id, double value)
    {
        std::lock_guard<std::mutex> g(lock_);
        calls_.push_back({what, id, value, std::this_thread::get_id()});
        return kResultOk;
    }
    std::mutex lock_;
    std::vector<Call> calls_;
};

// An editor connection that records what the plug-in asks of it. Calls
// from process() arrive on the audio thread; the record is locked.
class RecordingConnection : public VstIEditorConnect {
public:
    virtual ~RecordingConnection() = default;

public:
    // Only logs the request. The object is not deleted, so the test that made it still owns it and
    // can read the log afterwards.
    void destroy() override { record("destroy"); }
    std::int32_t connectEditor() override { return record("connectEditor"), 0; }
    std::int32_t activate() override { return 0; }
    std::int32_t deactivate() override { return 0; }
    std::int32_t createPage() override { return 0; }
    std::int32_t getPageRect(Rect*) override { return 0; }
    std::int32_t openPage(WId, const Rect*) override { return 0; }
    std::int32_t closePage() override { return 0; }
    std::int32_t showPage() override { return 0; }
    void addObserver(VstIObserver*) override {}
    void removeObserver(VstIObserver*) override {}
    void refreshObservers() override { record("refreshObservers"); }
    std::int32_t getParamRange(ParamID) override { return 0; }
    // Kept in params rather than in the call log, so paramsSeen() shows values in arrival order
    // and log() is not flooded by automation.
    void setParamFromHost(ParamID id, double value) override
    {
        std::lock_guard<std::mutex> g(lock_);
        params.emplace_back(id, value);
    }
    std::int32_t getParamValue(ParamID) override { return 0; }
    std::int32_t getParamMin(ParamID) override { return 0; }
    std::int32_t getParamMax(ParamID) override { return 0; }
    void getParamValueText(ParamID, std::int32_t, QByteArray&) override {}
    // Only the latest state is kept, while setStateCalls tells how many arrived. The length is
    // used, so zero bytes inside the state survive.
    void setState(const std::uint8_t* bytes, std::int32_t length) override
    {
        std::lock_guard<std::mutex> g(lock_);
        stateSet.assign(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
        ++setStateCalls;
    }
    // Hands out the address of the public field, so the test fills document before the plug-in
    // asks and leaves it unchanged while the pointer is in use.
    const QByteArray* getState() override { return &document; }
    void sendMidiFromHost(const std::uint8_t* bytes, std::int32_t length) override
    {
        std::lock_guard<std::mutex> g(lock_);
        // Each call becomes one entry, which lets a test check how the bytes were split into
        // messages as well as their content.
        midi.emplace_back(bytes, bytes + length);
    }
    const VoiceNameTable* getVoiceNames() override { return &names_; }
    std::int32_t getMainCategoryName(std::int32_t, char out[30]) override { return give(mainCategory, out); }
    std::int32_t getSubCategoryName(std::int32_t, std::int32_t, char out[30]) override
    {
        return give(subCategory, out);
    }
    std::int32_t selectVoice(std::int32_t bank, std::int32_t number) override
    {
        record("selectVoice " + std::to_string(bank) + " " + std::to_string(number));
        return 0;
    }
    std::int32_t getVoiceName(std::int32_t, std::int32_t, char out[30]) override { return give(voiceText, out); }
    // Reports that no parameter is at the position and leaves the output untouched.
    std::int32_t findParamAt(std::int32_t, std::int32_t, ParamID&) override { return -1; }
    void setEditorPortsOpen(bool open) override { record(open ? "setEditorPortsOpen 1" : "setEditorPortsOpen 0"); }
    void startupSync() override { record("startupSync"); }
    void selectPart(std::int32_t part) override { record("selectPart " + std::to_string(part)); }
    const QByteArray* getUserVoiceData(std::int32_t, std::int32_t) override { return &userVoice; }
    void setUserVoiceData(std::int32_t bank, std::int32_t number, const char* bytes, std::int32_t length) override
    {
        // The payload is appended as raw bytes: bank 1, number 2 and the bytes "ab" give
        // "setUserVoiceData 1 2 ab".
        record("setUserVoiceData " + std::to_string(bank) + " " + std::to_string(number) + " " +
               std::string(bytes, static_cast<std::size_t>(length)));
    }
    void setEffect(VstIEffectInterface* e) override
    {
        // Stored before the call is logged, so a test that finds "setEffect" in log() also finds
        // the pointer in place.
        effect = e;
        record(e != nullptr ? "setEffect" : "setEffect null");
    }
    void setController(VstIControllerInterface*) override {}
    void setPagePosition(std::int32_t, std::int32_t) override {}
    std::int32_t getLatencyPreference() override { return latencyPreference; }
    std::int32_t getInstanceCount() override { return 1; }
    bool isInstrumentAudioPort(const char* name) override
    {
        return name != nullptr && std::string(name).find("TIRN6/TIRN8") != std::string::npos;
    }
    void applyModePreference() override { record("applyModePreference"); }
    bool matchPattern(const char* pattern, const char* text) override
    {
        // regex_match demands that the whole text fits: "a.c" accepts "abc" but not "xabc". A null
        // on either side counts as no match.
        return pattern != nullptr && text != nullptr && std::regex_match(text, std::regex(pattern));
    }
    void setFocus(bool) override {}
    bool keyDown(char16_t, std::int16_t, std::int16_t) override { return false; }
    bool keyUp(char16_t, std::int16_t, std::int16_t) override { return false; }
    bool wheel(float) override { return false; }
    std::int32_t openDocument(const char16_t* path) override
    {
        std::lock_guard<std::mutex> g(lock_);
        // The path is noted even when openResult is set to a failure, so tests can check both.
        opened = path;
        return openResult;
    }
    void setHostMode(std::int32_t mode) override { hostMode = mode; }
    std::int32_t getHostMode() override { return hostMode; }

    // Copies under the lock, so it can be polled from waitFor() while the plug-in is still
    // calling.
    std::vector<std::string> log()
    {
        std::lock_guard<std::mutex> g(lock_);
        return calls;
    }
    std::vector<std::vector<std::uint8_t>> midiSeen()
    {
        std::lock_guard<std::mutex> g(lock_);
        return midi;
    }
    std::vector<std::pair<ParamID, double>> paramsSeen()
    {
        std::lock_guard<std::mutex> g(lock_);
        return params;
    }

    // Drops every call, note, parameter and state recorded so far (a fuzz
    // harness keeps nothing from one input to the next).
    void forget()
    {
        // Clears what was recorded but leaves the prepared answers, effect, opened and hostMode,
        // so a harness using those resets them itself.
        std::lock_guard<std::mutex> g(lock_);
        calls.clear();
        midi.clear();
        params.clear();
        stateSet.clear();
        setStateCalls = 0;
    }

    // The fields from here to openResult are answers the test prepares; effect, opened, stateSet
    // and setStateCalls are results. Apart from the atomic effect, reading them directly takes no
    // lock, so do it when no call can be writing them.
    QByteArray document;
    QByteArray userVoice;
    std::string voiceText; // "<category>:...:<name>"; empty: the call fails
    std::string mainCategory;
    std::string subCategory;
    std::int32_t latencyPreference = 0;
    std::int32_t hostMode = 2;
    std::int32_t openResult = 0;
    std::atomic<VstIEffectInterface*> effect{nullptr};
    std::u16string opened;
    std::string stateSet;
    int setStateCalls = 0;

private:
    void record(const std::string& what)
    {
        // The mutex is not recursive: a method that already holds lock_ must not call record(), or
        // it would deadlock.
        std::lock_guard<std::mutex> g(lock_);
        calls.push_back(what);
    }
    static std::int32_t give(const std::string& text, char out[30])
    {
        // An empty text means failure, and out is then left unwritten.
        if (text.empty())
            return -1;
        // The buffer holds 30 chars and one is needed for the terminator. A text of 35 is cut to
        // 29 with the zero at out[29]; one of 5 gets its zero at out[5].
        const std::size_t n = std::min<std::size_t>(text.size(), 29);
        std::memcpy(out, text.data(), n);
        out[n] = 0;
        return 0;
    }
    std::mutex lock_;
    std::vector<std::string> calls;
    std::vector<std::vector<std::uint8_t>> midi;
    std::vector<std::pair<ParamID, double>> params;
    VoiceNameTable names_;
};

} // namespace plugintest
