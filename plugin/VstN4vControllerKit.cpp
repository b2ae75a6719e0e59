// The controller's host integration through the host's kit: port listings
// and routing, the instrument's ports at integration start, and following
// the mixer's selected channel. Everything is skipped without the kit.

#include "platform/vst3/Vst3Text.h"
#include "plugin/DAWInfo.h"
#include "plugin/PluginIds.h"
#include "plugin/VstN4vController.h"

#include <algorithm>
#include <cstring>

using namespace vst3;

namespace tirnplugin {

namespace {

// The anchors make the whole device name match: an optional number and "- " in front, one port
// digit from 1 to 5, and an optional number in parentheses at the end. assignInstrumentPorts()
// then narrows the digit further.
constexpr char kInstrumentPortPattern[] = R"(^([0-9]+- )?Corvel TIRN6/TIRN8-[1-5]( \([0-9]+\))?$)";
constexpr int kHostTextUnits = 256;

} // namespace

// Gets one interface of the kit root, or an empty Ref when there is no root or the root lacks it.
// The template body lives in this source file, so code elsewhere cannot instantiate it just by
// including the header.
template <class I> Ref<I> VstN4vController::kit() const
{
    if (!root_)
        return {};
    TUID iid;
    std::memcpy(iid, I::iid.data(), 16);
    // adopt() takes over the reference that getKitInterface() hands out, and query() below takes
    // its own for the typed face. The temporary one therefore goes away on return and the caller
    // holds exactly one.
    Ref<FUnknown> face = Ref<FUnknown>::adopt(root_->getKitInterface(iid));
    return Ref<I>::query(face.get());
}

std::string VstN4vController::hostText(const char16* text) const
{
    return CharacterConvert(text, unicodeHost_).text();
}

// No value means a null port or a host that gave no identifier. That differs from an empty string:
// comparing the result with any id, even "", is then unequal, so the searches below pass over such
// ports without a separate test.
std::optional<std::string> VstN4vController::portIdentifier(IHostKitPort* port) const
{
    char16 text[kHostTextUnits] = {};
    if (port == nullptr || !port->getIdentifier(text, kHostTextUnits))
        return std::nullopt;
    // Ends the text even if the host filled all 256 units, since hostText() gets no length.
    text[kHostTextUnits - 1] = 0;
    return hostText(text);
}

// Routing is asked of the component handler, not of the kit root, so it can be absent while kit()
// still works. Callers test the two separately.
Ref<IHostKitRouting> VstN4vController::routing() const
{
    return Ref<IHostKitRouting>::query(componentHandler());
}

// Refills and returns a member list, so the pointer stays valid but its contents change with the
// next call.
HostPortList* VstN4vController::getAudioInputPorts()
{
    audioPorts_.clear();
    Ref<IHostKitPortList> ports = kit<IHostKitPortList>();
    if (!ports)
        return &audioPorts_;
    for (int32 i = 0, n = ports->getPortCount(); i < n; ++i) {
        // Port pointers are used as borrowed and not released, unlike the mixer objects further
        // down, which are adopted or released by hand.
        IHostKitPort* port = ports->getPort(i);
        if (port == nullptr || !port->isType("audio") || !port->isInput())
            continue;
        const std::optional<std::string> id = portIdentifier(port);
        if (!id)
            continue;
        // setAudioInputPorts() disables each port it takes, so a test of isEnabled() alone would
        // drop this plug-in's own inputs from the list. routed_ brings them back.
        if (port->isEnabled() || std::find(routed_.begin(), routed_.end(), *id) != routed_.end())
            audioPorts_.append(
                {QByteArray::fromStdString(hostText(port->getDisplayName())), QByteArray::fromStdString(*id)});
    }
    return &audioPorts_;
}

void VstN4vController::setAudioInputPorts(const char* const ids[4])
{
    Ref<IHostKitPortList> ports = kit<IHostKitPortList>();
    Ref<IHostKitRouting> route = routing();
    if (!ports || !route || ids == nullptr)
        return;
    std::vector<std::string> routed;
    Ref<IHostKitRoutingItem> items[2];
    for (int bus = 0; bus < 2; ++bus) {
        items[bus] = kit<IHostKitRoutingItem>();
        if (!items[bus])
            return;
        items[bus]->setArrangement(3);
        for (int channel = 0; channel < 2; ++channel) {
            // The four ids are two stereo pairs in order: bus 0 takes ids[0] and ids[1], bus 1
            // takes ids[2] and ids[3].
            const char* id = ids[2 * bus + channel];
            IHostKitPort* chosen = nullptr;
            if (id != nullptr && id[0] != 0) {
                for (int32 i = 0, n = ports->getPortCount(); i < n; ++i) {
                    IHostKitPort* port = ports->getPort(i);
                    if (port == nullptr || !port->isType("audio") || !port->isInput() || portIdentifier(port) != id)
                        continue;
                    // A port the host gave to someone else stays theirs.
                    const bool ours = std::find(routed_.begin(), routed_.end(), id) != routed_.end();
                    // A port held since an earlier call reads as disabled, because that call
                    // disabled it. Membership in routed_ tells it from a port that is disabled for
                    // another reason.
                    if (port->isEnabled() || ours) {
                        port->setEnabled(false);
                        if (std::find(routed.begin(), routed.end(), id) == routed.end())
                            routed.emplace_back(id);
                        chosen = port;
                    }
                    break;
                }
            }
            // A null or empty id, or one that matches no usable input, leaves chosen null, and the
            // channel is set to no port.
            items[bus]->setChannelPort(channel, chosen);
        }
    }
    IHostKitRoutingItem* both[2] = {items[0].get(), items[1].get()};
    route->setAudioInputRouting(0, 0, both, 2);
    // Ports that fell out of the selection are enabled again after the new routing is set, so the
    // routing no longer names them by then. With routed_ holding A and B and a new choice of B and
    // C, A is enabled, B stays disabled, and routed_ becomes B and C.
    for (const std::string& old : routed_) {
        if (std::find(routed.begin(), routed.end(), old) != routed.end())
            continue;
        for (int32 i = 0, n = ports->getPortCount(); i < n; ++i) {
            IHostKitPort* port = ports->getPort(i);
            if (port != nullptr && portIdentifier(port) == old) {
                port->setEnabled(true);
                break;
            }
        }
    }
    routed_ = std::move(routed);
}

HostPortList* VstN4vController::getMidiOutputPorts()
{
    midiPorts_.clear();
    Ref<IHostKitPortList> ports = kit<IHostKitPortList>();
    // Without routing a choice could not be applied by setMidiOutputPort(), so the list stays
    // empty even if the kit knows ports.
    if (!ports || !routing())
        return &midiPorts_;
    for (int32 i = 0, n = ports->getPortCount(); i < n; ++i) {
        IHostKitPort* port = ports->getPort(i);
        if (port == nullptr || port->isInput() || !port->isType("midi") || port->hasFlag("virtual") ||
            port->hasFlag("proxy") || !port->isEnabled())
            continue;
        // A port without an identifier is listed with an empty one.
        midiPorts_.append({QByteArray::fromStdString(hostText(port->getDisplayName())),
                           QByteArray::fromStdString(portIdentifier(port).value_or(std::string()))});
    }
    return &midiPorts_;
}

void VstN4vController::setMidiOutputPort(const char* id)
{
    Ref<IHostKitPortList> ports = kit<IHostKitPortList>();
    Ref<IHostKitRouting> route = routing();
    if (!ports || !route)
        return;
    IHostKitPort* found = nullptr;
    // The null test in the loop condition keeps a null id from reaching the string comparison
    // below. A null id thus finds nothing and ends in the cleared routing, as does an unknown one.
    for (int32 i = 0, n = ports->getPortCount(); i < n && id != nullptr; ++i) {
        IHostKitPort* port = ports->getPort(i);
        if (port != nullptr && !port->isInput() && port->isType("midi") && !port->hasFlag("virtual") &&
            portIdentifier(port) == id) {
            found = port;
            break;
        }
    }
    if (found != nullptr)
        route->setMidiRouting(&found, 1, &found, 1);
    else
        route->setMidiRouting(nullptr, 0, nullptr, 0);
}

bool VstN4vController::hasAudioInputsInUse()
{
    return !routed_.empty();
}

// Needs a live connection_, which it uses without a test. The two halves are independent: MIDI
// ports are assigned if routing exists, and audio inputs are enabled if the connection counts a
// single instance.
void VstN4vController::assignInstrumentPorts()
{
    Ref<IHostKitPortList> ports = kit<IHostKitPortList>();
    if (!ports)
        return;
    if (routing()) {
        for (int32 i = 0, n = ports->getPortCount(); i < n; ++i) {
            IHostKitPort* port = ports->getPort(i);
            if (port == nullptr || !port->isType("midi") || port->hasFlag("virtual") || port->hasFlag("proxy"))
                continue;
            const std::string device = hostText(port->getDeviceName());
            // The pattern admits port digits 1 to 5 and the search for "-4" keeps the fourth. The
            // search cannot hit the optional parts: a leading "4- " has its hyphen after the
            // digit, and a trailing " (4)" has none.
            if (connection_->matchPattern(kInstrumentPortPattern, device.c_str()) &&
                device.find("-4") != std::string::npos)
                ports->assignPort(port);
        }
    }
    if (connection_->getInstanceCount() == 1) {
        for (int32 i = 0, n = ports->getPortCount(); i < n; ++i) {
            IHostKitPort* port = ports->getPort(i);
            if (port != nullptr && port->isInput() && port->isType("audio") &&
                connection_->isInstrumentAudioPort(hostText(port->getDisplayName()).c_str()))
                port->setEnabled(true);
        }
    }
}

// ---- channel following -------------------------------------------------------

bool VstN4vController::sameObject(FUnknown* a, FUnknown* b) const
{
    if (a == nullptr || b == nullptr)
        return false;
    Ref<FUnknown> x = Ref<FUnknown>::query(a);
    Ref<FUnknown> y = Ref<FUnknown>::query(b);
    return x && x.get() == y.get();
}

// Expects no subscription to be held, because it overwrites mixer_ and selected_. findObject() and
// getChild() hand out references; the members keep them until unsubscribe(), and a partial result
// is released at once.
void VstN4vController::subscribe()
{
    Ref<IHostKitMixerAccess> access = kit<IHostKitMixerAccess>();
    Ref<IUpdateHandler> updates = kit<IUpdateHandler>();
    if (!access || !updates)
        return;
    IHostKitMixerObject* mixer = access->findObject("Mixer", 0);
    IHostKitMixerObject* selected = mixer != nullptr ? mixer->getChild("selected") : nullptr;
    if (mixer == nullptr || selected == nullptr) {
        if (selected != nullptr)
            selected->release();
        if (mixer != nullptr)
            mixer->release();
        return;
    }
    // The members are filled before registering, since update() recognises a notice by comparing
    // its sender with them.
    mixer_ = mixer;
    selected_ = selected;
    mixerCount_ = mixer_->getChildCount();
    updates->addDependent(mixer_, this);
    updates->addDependent(selected_, this);
}

// Empties a watched slot and does nothing on an empty one, so callers need not test. The
// dependency is removed while the reference still keeps the object alive; after release() the
// pointer might be dangling.
void VstN4vController::drop(IHostKitMixerObject*& slot)
{
    if (slot == nullptr)
        return;
    if (Ref<IUpdateHandler> updates = kit<IUpdateHandler>())
        updates->removeDependent(slot, this);
    slot->release();
    slot = nullptr;
}

// Must run while root_ is still set: without it kit() is empty, so neither the dependencies nor
// the routed inputs could be undone.
void VstN4vController::unsubscribe()
{
    drop(watchedChannel_);
    drop(watchedOutput_);
    drop(selected_);
    if (mixer_ != nullptr) {
        if (Ref<IUpdateHandler> updates = kit<IUpdateHandler>())
            updates->removeDependent(mixer_, this);
        mixer_->release();
        mixer_ = nullptr;
    }
    // The routed inputs go back to the host.
    if (Ref<IHostKitPortList> ports = kit<IHostKitPortList>()) {
        for (const std::string& id : routed_)
            for (int32 i = 0, n = ports->getPortCount(); i < n; ++i) {
                IHostKitPort* port = ports->getPort(i);
                if (port != nullptr && portIdentifier(port) == id) {
                    port->setEnabled(true);
                    break;
                }
            }
    }
    routed_.clear();
}

bool VstN4vController::qualifies(IHostKitMixerObject* channel) const
{
    if (channel == nullptr || channel->getName() == nullptr)
        return false;
    const std::string name = channel->getName();
    return name == "MidiChannel" || (name == "Synth" && instrumentChannels_);
}

// Decides by one of two routes. With instrument channels, output is ignored and the project's
// instrument list is searched for the slot that owns the channel; otherwise the text of output
// must name this plug-in.
bool VstN4vController::routesHere(IHostKitMixerObject* channel, IHostKitMixerObject* output) const
{
    char16 text[kHostTextUnits] = {};
    if (instrumentChannels_) {
        Ref<IHostKitMixerAccess> access = kit<IHostKitMixerAccess>();
        if (!access)
            return false;
        Ref<IHostKitMixerObject> vstMixer = Ref<IHostKitMixerObject>::adopt(access->findObject("VST Mixer", 0));
        Ref<IHostKitMixerObject> instruments =
            vstMixer ? Ref<IHostKitMixerObject>::adopt(vstMixer->getChild("VST Project Instruments"))
                     : Ref<IHostKitMixerObject>();
        if (!instruments)
            return false;
        for (int32 i = 0, n = instruments->getChildCount(); i < n; ++i) {
            Ref<IHostKitMixerObject> slot = Ref<IHostKitMixerObject>::adopt(instruments->getChildAt(i));
            Ref<IHostKitMixerObject> first =
                slot ? Ref<IHostKitMixerObject>::adopt(slot->getChildAt(0)) : Ref<IHostKitMixerObject>();
            Ref<IHostKitInstrumentSlot> instrument = Ref<IHostKitInstrumentSlot>::query(first.get());
            if (!instrument || !instrument->belongsTo(channel))
                continue;
            // The first slot that owns the channel settles the answer, and later ones are not
            // tried. slot cannot be null here, because instrument was reached through its child.
            Ref<IHostKitMixerObject> effect = Ref<IHostKitMixerObject>::adopt(slot->getChild("effectType"));
            return effect && effect->getStringValue(text, kHostTextUnits) &&
                   hostText(text).find(kProcessorName) != std::string::npos;
        }
        return false;
    }
    if (output == nullptr || !output->getStringValue(text, kHostTextUnits))
        return false;
    text[kHostTextUnits - 1] = 0;
    // The name must follow " - ", so an output text that merely begins with the plug-in's name
    // does not count.
    return hostText(text).find(std::string(" - ") + kProcessorName) != std::string::npos;
}

// Points a slot at another channel's named child, giving up the old one first. A null channel, or
// one without such a child, leaves the slot empty. getChild() supplies the reference that drop()
// later releases.
void VstN4vController::watch(IHostKitMixerObject*& slot, IHostKitMixerObject* channel, const char* name)
{
    drop(slot);
    if (channel == nullptr)
        return;
    slot = channel->getChild(name);
    if (slot != nullptr)
        if (Ref<IUpdateHandler> updates = kit<IUpdateHandler>())
            updates->addDependent(slot, this);
}

// Returns without touching watchedChannel_ when the selected channel does not lead here, so
// update() drops that slot before calling. Without instrument channels, watchedOutput_ must
// already be set, or routesHere() refuses.
void VstN4vController::follow()
{
    if (mixer_ == nullptr || selected_ == nullptr)
        return;
    const int32 index = selected_->getIntValue();
    if (index < 0)
        return;
    Ref<IHostKitMixerObject> channel = Ref<IHostKitMixerObject>::adopt(mixer_->getChildAt(index));
    if (!channel || !qualifies(channel.get()) || !routesHere(channel.get(), watchedOutput_))
        return;
    watch(watchedChannel_, channel.get(), "channel");
    // Passes on the present value at once, as registering alone would wait for the next change.
    if (watchedChannel_ != nullptr && connection_ != nullptr)
        connection_->selectPart(watchedChannel_->getIntValue());
}

// Sorts a notice by the interface the sender offers and by which held object it is, then rebuilds
// whatever depends on that object: selection, then output, then channel.
void VstN4vController::update(FUnknown* changed, int32 message)
{
    if (changed == nullptr || !root_)
        return;
    const bool destroyed = message == IDependent::kDestroyed;
    const Uid& valueIid = unicodeHost_ ? kMixerValueFaceIid : kOlderMixerValueFaceIid;
    const Uid& listIid = unicodeHost_ ? kMixerListFaceIid : kOlderMixerListFaceIid;
    void* face = nullptr;
    // These queries test for presence; the reference gained is released straight away. Which pair
    // of ids is asked for depends on the host's text kind.
    const bool hasValue = changed->queryInterface(valueIid.data(), &face) == kResultOk && face != nullptr;
    if (hasValue)
        static_cast<FUnknown*>(face)->release();
    face = nullptr;
    const bool hasList = changed->queryInterface(listIid.data(), &face) == kResultOk && face != nullptr;
    if (hasList)
        static_cast<FUnknown*>(face)->release();

    if (hasValue && sameObject(changed, selected_)) {
        if (destroyed)
            return;
        // Both watches belong to the previously selected channel. The output is watched again
        // before follow(), which reads it; with a negative index nothing is selected and both stay
        // empty.
        drop(watchedOutput_);
        drop(watchedChannel_);
        const int32 index = selected_->getIntValue();
        if (index >= 0 && mixer_ != nullptr) {
            Ref<IHostKitMixerObject> channel = Ref<IHostKitMixerObject>::adopt(mixer_->getChildAt(index));
            if (channel && qualifies(channel.get()))
                watch(watchedOutput_, channel.get(), "output");
        }
        follow();
    } else if (hasList && sameObject(changed, mixer_)) {
        if (destroyed)
            return;
        const int32 count = mixer_->getChildCount();
        // A falling count, say from 12 to 11, means a channel has gone, perhaps the one being
        // watched, so both watches are given up. A growing count is just recorded for the next
        // comparison.
        if (count < mixerCount_) {
            drop(watchedOutput_);
            drop(watchedChannel_);
        }
        mixerCount_ = count;
    } else if (hasValue && sameObject(changed, watchedOutput_)) {
        if (destroyed) {
            drop(watchedOutput_);
            drop(watchedChannel_);
            return;
        }
        // A new output may lead to or away from this plug-in, so the channel watch is dropped and
        // follow() sets it again if the route still fits.
        drop(watchedChannel_);
        follow();
    } else if (hasValue && sameObject(changed, watchedChannel_) && !destroyed) {
        if (connection_ != nullptr)
            connection_->selectPart(watchedChannel_->getIntValue());
    }
}

void VstN4vController::selectHostChannel(std::int32_t c)
{
    if (c > 15 || mixer_ == nullptr || selected_ == nullptr)
        return;
    // Ends the exchange when the followed channel already has this number, for instance if the
    // editor answers selectPart() with the same channel.
    if (watchedChannel_ != nullptr && watchedChannel_->getIntValue() == c)
        return;
    for (int32 i = 0, n = mixer_->getChildCount(); i < n; ++i) {
        Ref<IHostKitMixerObject> channel = Ref<IHostKitMixerObject>::adopt(mixer_->getChildAt(i));
        if (!channel || !qualifies(channel.get()))
            continue;
        Ref<IHostKitMixerObject> output = Ref<IHostKitMixerObject>::adopt(channel->getChild("output"));
        if (!routesHere(channel.get(), output.get()))
            continue;
        Ref<IHostKitMixerObject> midi = Ref<IHostKitMixerObject>::adopt(channel->getChild("channel"));
        if (midi && midi->getIntValue() == c) {
            // i is a position among the mixer's children, the same index follow() reads back from
            // selected_, and not the MIDI channel. If channel 3 is found on the eighth child, 7 is
            // written. The first fit in mixer order wins.
            selected_->setIntValue(i, 1);
            return;
        }
    }
}

} // namespace tirnplugin
