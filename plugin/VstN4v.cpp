#include "plugin/VstN4v.h"

#include "plugin/PluginIds.h"
#include "plugin/common/StreamRead.h"

#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace vst3;

namespace tirnplugin {

FUnknown* VstN4v::create()
{
    return static_cast<IComponent*>(new VstN4v());
}

VstN4v::VstN4v()
{
    setControllerClass(kControllerUid);
}

VstN4v::~VstN4v()
{
    // First: the registry must not call a processor that is going away.
    ConnectionRegistry::instance().unlink(this);
    if (VstIEditorConnect* c = connection_.exchange(nullptr))
        c->setEffect(nullptr);
}

tresult VstN4v::initialize(FUnknown* context)
{
    const tresult result = AudioEffect::initialize(context);
    if (result != kResultOk)
        return result;
    const std::string model(kModelName);
    addAudioOutput(model + " 1", kStereo);
    addAudioOutput(model + " 2", kStereo);
    addEventInput("Midi In", 16);
    addEventOutput("Midi Out", 16);
    return result;
}

tresult VstN4v::setActive(TBool state)
{
    active_ = state != 0;
    return AudioEffect::setActive(state);
}

tresult VstN4v::setupProcessing(ProcessSetup& setup)
{
    {
        FGuard guard(sampleRateFlag_);
        sampleRate_ = setup.sampleRate;
    }
    return AudioEffect::setupProcessing(setup);
}

tresult VstN4v::process(ProcessData& data)
{
    // A block without parameter changes or events leaves the connection
    // alone.
    IParameterChanges* changes = data.inputParameterChanges;
    IEventList* events = data.inputEvents;
    const int32 queues = changes != nullptr ? changes->getParameterCount() : 0;
    const int32 count = events != nullptr ? events->getEventCount() : 0;
    if (queues > 0 || count > 0)
        forward(data);

    // The editor's thread appends under the same lock: a block that finds it
    // taken leaves the notes to the next block instead of waiting for it.
    IEventList* out = data.outputEvents;
    if (out != nullptr && queued_.load(std::memory_order_relaxed) != 0 && midiOutNoteFlag_.trylock()) {
        Event taken[kOutputQueueSize];
        std::size_t taking = 0;
        while (queueCount_ > 0) {
            taken[taking++] = queue_[queueHead_];
            queueHead_ = (queueHead_ + 1) % kOutputQueueSize;
            --queueCount_;
        }
        queued_.store(0, std::memory_order_relaxed);
        midiOutNoteFlag_.unlock();
        for (std::size_t k = 0; k < taking; ++k)
            out->addEvent(taken[k]);
    }
    return kResultOk;
}

void VstN4v::forward(ProcessData& data)
{
    inside_.fetch_add(1);
    if (VstIEditorConnect* c = connection_.load()) {
        if (IParameterChanges* changes = data.inputParameterChanges) {
            const int32 queues = changes->getParameterCount();
            for (int32 i = 0; i < queues; ++i) {
                IParamValueQueue* queue = changes->getParameterData(i);
                if (queue == nullptr)
                    continue;
                const int32 points = queue->getPointCount();
                int32 offset = 0;
                ParamValue value = 0;
                if (points > 0 && queue->getPoint(points - 1, offset, value) == kResultOk)
                    c->setParamFromHost(queue->getParameterId(), value);
            }
        }
        if (IEventList* events = data.inputEvents) {
            const int32 count = events->getEventCount();
            for (int32 i = 0; i < count; ++i) {
                Event e{};
                if (events->getEvent(i, e) != kResultOk)
                    continue;
                std::uint8_t bytes[3];
                if (e.type == Event::kNoteOnEvent) {
                    bytes[0] = static_cast<std::uint8_t>(0x90 | (e.noteOn.channel & 0x0F));
                    bytes[1] = static_cast<std::uint8_t>(e.noteOn.pitch & 0x7F);
                    bytes[2] = std::ceil(e.noteOn.velocity) != 0.0f ? 127 : 0;
                } else if (e.type == Event::kNoteOffEvent) {
                    bytes[0] = static_cast<std::uint8_t>(0x80 | (e.noteOff.channel & 0x0F));
                    bytes[1] = static_cast<std::uint8_t>(e.noteOff.pitch & 0x7F);
                    bytes[2] = 0;
                } else {
                    continue;
                }
                c->sendMidiFromHost(bytes, 3);
            }
        }
    }
    inside_.fetch_sub(1);
}

void VstN4v::holdOutputQueue()
{
    while (!midiOutNoteFlag_.trylock())
        std::this_thread::yield();
}

void VstN4v::sendMidiToHost(const std::uint8_t* bytes, std::int32_t length)
{
    if (!active_ || length != 3 || bytes == nullptr)
        return;
    const std::uint8_t kind = bytes[0] & 0xF0;
    // Only notes travel to the host; a note-off goes as a note-on without
    // velocity.
    if (kind != 0x90 && kind != 0x80)
        return;
    Event e{};
    e.busIndex = 0;
    e.sampleOffset = 0;
    e.ppqPosition = 0;
    e.flags = 0;
    e.type = Event::kNoteOnEvent;
    e.noteOn.channel = static_cast<int16>(bytes[0] & 0x0F);
    e.noteOn.pitch = static_cast<int16>(bytes[1] & 0x7F);
    e.noteOn.tuning = 0;
    e.noteOn.velocity = kind == 0x90 ? static_cast<float>(bytes[2]) / 127.0f : 0.0f;
    e.noteOn.length = 0;
    e.noteOn.noteId = -1;
    holdOutputQueue();
    if (queueCount_ >= kOutputQueueSize) {
        queueHead_ = (queueHead_ + 1) % kOutputQueueSize;
        --queueCount_;
    }
    queue_[(queueHead_ + queueCount_) % kOutputQueueSize] = e;
    ++queueCount_;
    queued_.store(queueCount_, std::memory_order_relaxed);
    midiOutNoteFlag_.unlock();
}

std::size_t VstN4v::queuedEvents()
{
    holdOutputQueue();
    const std::size_t count = queueCount_;
    midiOutNoteFlag_.unlock();
    return count;
}

uint32 VstN4v::getLatencySamples()
{
    VstIEditorConnect* c = connection_.load();
    if (c == nullptr || !unicodeHost_)
        return 0;
    const int32 mode = c->getLatencyPreference();
    const int ms = mode == 0 || mode == 1 ? 1 : mode == 2 ? 5 : 0;
    FGuard guard(sampleRateFlag_);
    const double samples = sampleRate_ * ms / 1000.0;
    return samples > 0 ? static_cast<uint32>(samples) : 0;
}

tresult VstN4v::getState(IBStream* state)
{
    VstIEditorConnect* c = connection_.load();
    if (c == nullptr || state == nullptr)
        return kResultFalse;
    const QByteArray* document = c->getState();
    // An empty document would be stored and then refused on reload.
    if (document == nullptr || document->isEmpty() || document->size() > kMaxDocumentBytes)
        return kResultFalse;
    const QByteArray bytes = *document;
    const int32 format = 0;
    if (!writeExactly(state, &format, 4))
        return kResultFalse;
    const int32 n = static_cast<int32>(bytes.size());
    if (!writeExactly(state, &n, 4))
        return kResultFalse;
    int32 put = 0;
    const tresult result = state->write(const_cast<char*>(bytes.constData()), n, &put);
    return result == kResultOk && put != n ? kResultFalse : result;
}

tresult VstN4v::openStandalonePath(VstIEditorConnect* c, IBStream* state)
{
    const int64 size = bytesLeft(state);
    if (size <= 0 || size > kMaxPathBytes)
        return kResultOk;
    // size/2 + 1 units: an odd size or a missing terminator still ends in 0.
    std::vector<char16_t> path(static_cast<std::size_t>(size / 2 + 1), u'\0');
    int32 got = 0;
    if (state->read(path.data(), static_cast<int32>(size), &got) != kResultOk || got <= 0)
        return kResultOk;
    path.back() = u'\0';
    return c->openDocument(path.data()) == 0 ? kResultOk : kResultFalse;
}

tresult VstN4v::setState(IBStream* state)
{
    VstIEditorConnect* c = connection_.load();
    if (c == nullptr)
        return kResultOk;
    if (state == nullptr)
        return kResultFalse;
    if (c->getHostMode() == kHostModeStandalone)
        return openStandalonePath(c, state);

    int32 format = -1;
    int32 got = 0;
    if (state->read(&format, 4, &got) != kResultOk)
        return kResultFalse;
    // A preset's empty component chunk: nothing to load.
    if (got != 4 || format != 0)
        return kResultOk;
    int32 n = 0;
    if (!readExactly(state, &n, 4) || n < 1 || n > kMaxDocumentBytes)
        return kResultFalse;
    const int64 left = bytesLeft(state);
    if (left >= 0 && n > left)
        return kResultFalse;
    // Read in pieces, so a count the stream cannot back costs no more memory
    // than the stream really holds.
    constexpr int32 kPiece = 1 << 20;
    std::vector<std::uint8_t> bytes;
    while (static_cast<int32>(bytes.size()) < n) {
        const int32 piece = std::min(kPiece, n - static_cast<int32>(bytes.size()));
        const std::size_t at = bytes.size();
        bytes.resize(at + static_cast<std::size_t>(piece));
        if (!readExactly(state, bytes.data() + at, piece))
            return kResultFalse;
    }
    c->setState(bytes.data(), n);
    return kResultOk;
}

tresult VstN4v::notify(IMessage* message)
{
    if (message == nullptr)
        return kResultOk;
    const char* id = message->getMessageID();
    if (id == nullptr)
        return kResultOk;
    IAttributeList* attributes = message->getAttributes();
    if (std::strcmp(id, kConnectMessage) == 0) {
        const void* data = nullptr;
        uint32 size = 0;
        if (attributes == nullptr || attributes->getBinary(kConnectBinary, data, size) != kResultOk || size != 8 ||
            data == nullptr)
            return kResultOk;
        VstIEditorConnect* c = nullptr;
        std::memcpy(&c, data, sizeof c);
        if (c != nullptr && !ConnectionRegistry::instance().link(c, this))
            return kResultOk; // not a connection of this module's controllers
        VstIEditorConnect* old = connection_.exchange(nullptr);
        if (old != nullptr && old != c) {
            if (c == nullptr)
                ConnectionRegistry::instance().unlink(this);
            letGo(old);
        }
        if (c != nullptr) {
            connection_.store(c);
            c->setEffect(this);
            c->applyModePreference();
        }
    } else if (std::strcmp(id, kDisconnectMessage) == 0) {
        ConnectionRegistry::instance().unlink(this);
        if (VstIEditorConnect* c = connection_.exchange(nullptr))
            letGo(c);
    } else if (std::strcmp(id, kUnicodeHostMessage) == 0) {
        int64 value = 0;
        if (attributes != nullptr && attributes->getInt(kUnicodeHostBinary, value) != kResultOk)
            value = 0;
        unicodeHost_ = value != 0;
    }
    return kResultOk;
}

void VstN4v::letGo(VstIEditorConnect* c)
{
    while (inside_.load() != 0)
        std::this_thread::yield();
    c->setEffect(nullptr);
}

void VstN4v::connectionEnding(VstIEditorConnect* c)
{
    if (connection_.compare_exchange_strong(c, nullptr))
        letGo(c);
}

} // namespace tirnplugin
