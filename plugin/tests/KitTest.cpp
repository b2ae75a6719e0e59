// The controller in a host with the integration kit: port listings and
// routing, the instrument's ports at integration start, and following the
// mixer's selected channel. The kit's service hands the controller a
// recording connection.

#include "plugin/VstN4vController.h"
#include "plugin/tests/PluginTestSupport.h"
#include "plugin/tests/support/MockHost.h"

#include <gtest/gtest.h>

using namespace plugintest;
using namespace tirnplugin;

namespace {

// Runs the controller against a mock kit whose service returns the fixture's own
// RecordingConnection, so results are read from the connection's log, the handler's routing and
// the mock ports. SetUp() fills the port list, and a test then calls start(), which builds the
// context, the controller and the handler in that order. Because start() is a separate step, a
// test can choose the host's identity, and MixerTest can put a mixer with a selected channel into
// the kit first. TearDown() ends the controller while the handler and the context are still alive.
class KitTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensureApplication(); }
    void SetUp() override
    {
        a1 = kit.ports->add(new MockPort(u"a1", "audio", true, u"In 1"));
        a2 = kit.ports->add(new MockPort(u"a2", "audio", true, u"In 2", false));
        // The ports from here on each have one reason to be left out of a listing or an
        // assignment: no identifier, disabled, virtual, proxy, the wrong direction or the wrong
        // name.
        kit.ports->add(new MockPort(u"", "audio", true, u"No id"));
        // Keep this port fourth in the list and disabled: the integration test looks it up as
        // ports[3] and expects to find it enabled.
        kit.ports->add(new MockPort(u"ai", "audio", true, u"TIRN6/TIRN8 Main L", false));
        kit.ports->add(new MockPort(u"m1", "midi", false, u"Synth Port"));
        kit.ports->add(new MockPort(u"m2", "midi", false, u"Virtual"))->flags.insert("virtual");
        kit.ports->add(new MockPort(u"m3", "midi", false, u"Proxy"))->flags.insert("proxy");
        kit.ports->add(new MockPort(u"m4", "midi", false, u"Off", false));
        kit.ports->add(new MockPort(u"i1", "midi", false, u"Corvel TIRN6/TIRN8-4"));
        kit.ports->add(new MockPort(u"i2", "midi", false, u"12- Corvel TIRN6/TIRN8-4 (2)"));
        kit.ports->add(new MockPort(u"i3", "midi", false, u"Corvel TIRN6/TIRN8-3"));
        kit.ports->add(new MockPort(u"i4", "midi", true, u"Corvel TIRN6/TIRN8-4"))->flags.insert("virtual");
    }
    // The default is a stand-alone host with a full version. A failed ASSERT in here leaves
    // start() but not the test that called it, so later lines of that test still run.
    void start(Identity identity = {u"Standalone", u"Version 1.6.8", true})
    {
        context = new KitContext(std::move(identity), kit);
        controller = static_cast<VstN4vController*>(static_cast<vst3::IEditController*>(VstN4vController::create()));
        ASSERT_EQ(controller->initialize(static_cast<vst3::IHostApplication*>(context)), vst3::kResultOk);
        ASSERT_TRUE(controller->isShared());
        // The controller has to work on the connection from the kit's service. With one of its
        // own, the log the tests read would stay empty.
        ASSERT_EQ(controller->connection(), &connection);
        handler = new MockHandler();
        controller->setComponentHandler(handler);
    }
    void TearDown() override
    {
        // The pointers are null if start() was not called or stopped early. The terminate test has
        // already called terminate() once, so the controller gets a second call here.
        if (controller != nullptr) {
            controller->terminate();
            controller->release();
        }
        if (handler != nullptr)
            handler->release();
        if (context != nullptr)
            context->release();
    }
    static std::vector<std::string> ids(const HostPortList* list)
    {
        std::vector<std::string> out;
        for (const HostPortEntry& e : *list)
            out.push_back(e.identifier.toStdString());
        return out;
    }
    // The log holds other calls too, so the tests on selection compare just the entries that begin
    // with "selectPart".
    std::vector<std::string> selections()
    {
        std::vector<std::string> out;
        for (const std::string& c : connection.log())
            if (c.rfind("selectPart", 0) == 0)
                out.push_back(c);
        return out;
    }

    // Declared before the kit, which takes its address. Members are destroyed in reverse order, so
    // the connection outlives the kit.
    RecordingConnection connection;
    MockKit kit{&connection};
    MockPort* a1 = nullptr;
    MockPort* a2 = nullptr;
    KitContext* context = nullptr;
    VstN4vController* controller = nullptr;
    MockHandler* handler = nullptr;
};

TEST_F(KitTest, ListingsShowEnabledPortsWithIdentifiers)
{
    start();
    EXPECT_EQ(ids(controller->getAudioInputPorts()), (std::vector<std::string>{"a1"}));
    // Left out are the virtual, the proxy and the disabled port, and i4, which is an input.
    EXPECT_EQ(ids(controller->getMidiOutputPorts()), (std::vector<std::string>{"m1", "i1", "i2", "i3"}));
    controller->setMidiOutputPort("m1");
    EXPECT_EQ(handler->routing->midi, "m1");
    controller->setMidiOutputPort("m2");
    EXPECT_EQ(handler->routing->midi, "-") << "a virtual port is not routed";
}

TEST_F(KitTest, OnePortForTwoChannelsGoesToTheFirstUnlessAlreadyRouted)
{
    start();
    // Both a null pointer and an empty string mean that the channel has no port.
    const char* twice[4] = {"a1", "a1", nullptr, ""};
    controller->setAudioInputPorts(twice);
    EXPECT_EQ(handler->routing->audio, (std::vector<std::string>{"a1", "-", "-", "-"}));
    EXPECT_FALSE(a1->enabled);
    EXPECT_TRUE(controller->hasAudioInputsInUse());
    EXPECT_EQ(ids(controller->getAudioInputPorts()), (std::vector<std::string>{"a1"})) << "held, still listed";
    // The same request gives another result the second time: a1 is now held by the controller, so
    // both channels may have it. In the first call it was still the host's, and the first channel
    // took it.
    controller->setAudioInputPorts(twice);
    EXPECT_EQ(handler->routing->audio, (std::vector<std::string>{"a1", "a1", "-", "-"}));
    // a2 is disabled but not held by the controller, so unlike a1 it can't be routed. The request
    // still drops a1 from both channels.
    const char* taken[4] = {"a2", nullptr, nullptr, nullptr};
    controller->setAudioInputPorts(taken);
    EXPECT_EQ(handler->routing->audio, (std::vector<std::string>{"-", "-", "-", "-"})) << "a disabled port stays";
    EXPECT_TRUE(a1->enabled) << "the released port goes back to the host";
    EXPECT_FALSE(controller->hasAudioInputsInUse());
}

TEST_F(KitTest, TerminateGivesRoutedPortsBackAndLeavesNoDependent)
{
    start();
    const char* one[4] = {"a1", nullptr, nullptr, nullptr};
    controller->setAudioInputPorts(one);
    EXPECT_FALSE(a1->enabled);
    controller->terminate();
    EXPECT_TRUE(a1->enabled);
    // A dependent left behind would let a later change in the kit be reported to a controller that
    // has ended.
    EXPECT_TRUE(kit.updates->dependents.empty());
    EXPECT_EQ(kit.service->detached, 1) << "shared: detached, not destroyed";
    const auto log = connection.log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "destroy"), 0);
}

TEST_F(KitTest, IntegrationAssignsEveryInstrumentPortWithFourInOrder)
{
    start();
    controller->startHostIntegration();
    // Text around the instrument's name is allowed, as in the "12- " and " (2)" of i2. i3 ends in
    // 3 instead of 4, and i4 has the right name but is a virtual input.
    EXPECT_EQ(kit.ports->assigned, (std::vector<std::string>{"Corvel TIRN6/TIRN8-4", "12- Corvel TIRN6/TIRN8-4 (2)"}));
    const auto log = connection.log();
    EXPECT_NE(std::find(log.begin(), log.end(), "setEditorPortsOpen 1"), log.end());
    EXPECT_TRUE(kit.ports->ports[3]->enabled) << "the instrument's audio input is enabled for one instance";
}

class MixerTest : public KitTest {
protected:
    // Mixer: 0 an audio channel, 1 a MIDI channel into this instrument on
    // MIDI channel 5, 2 one into another instrument on 3, 3 one into this
    // instrument on 9, 4 a "Synth" channel into this instrument on 11.
    void SetUp() override
    {
        KitTest::SetUp();
        mixer = new MockMixerObject("Mixer", kit.updates, true);
        selected = mixer->child("selected", new MockMixerObject("selected", kit.updates));
        // No channel has the index -1, so nothing is selected when the controller starts.
        selected->value = -1;
        add("AudioChannel", u"", 0);
        add("MidiChannel", u"Out - TIRN6/TIRN8 VST", 5);
        add("MidiChannel", u"Out - Other Synth", 3);
        add("MidiChannel", u"x - TIRN6/TIRN8 VST 2", 9);
        add("Synth", u"Out - TIRN6/TIRN8 VST", 11);
        kit.access->objects.emplace_back("Mixer", mixer);
    }
    // Adds a channel at the next index, which is the number "selected" refers to. "output" has to
    // be added before "channel", because a test reaches the MIDI channel as named[1].
    void add(const char* type, const char16_t* output, int midi)
    {
        MockMixerObject* c = mixer->append(new MockMixerObject(type, kit.updates));
        c->child("output", new MockMixerObject("output", kit.updates))->text16 = output;
        c->child("channel", new MockMixerObject("channel", kit.updates))->value = midi;
    }
    MockMixerObject* mixer = nullptr;
    MockMixerObject* selected = nullptr;
};

TEST_F(MixerTest, SelectingARoutedMidiChannelSelectsItsPart)
{
    start();
    // Index 1 is routed into this instrument on MIDI channel 5, so part 5 is expected. The index
    // itself is not the part.
    selected->setIntValue(1, 1);
    EXPECT_EQ(selections(), (std::vector<std::string>{"selectPart 5"}));
    selected->setIntValue(2, 1);
    selected->setIntValue(0, 1);
    EXPECT_EQ(selections().size(), 1u) << "another instrument's channel and an audio channel change nothing";
    selected->setIntValue(4, 1);
    EXPECT_EQ(selections().size(), 1u) << "a Synth channel below the version limit";
    // Going back to index 1 makes its MIDI channel the watched one again, which the change to 7
    // below depends on.
    selected->setIntValue(1, 1);
    // The watched MIDI channel changes in the host.
    mixer->children[1]->named[1].second->setIntValue(7, 1);
    EXPECT_EQ(selections().back(), "selectPart 7");
}

TEST_F(MixerTest, SelectHostChannelSelectsTheMatchingIndex)
{
    start();
    // The other direction: 9 is looked up among the channels routed into this instrument and found
    // at index 3. Writing that index to the mixer then leads to the part being selected.
    controller->selectHostChannel(9);
    EXPECT_EQ(selected->value, 3);
    EXPECT_EQ(selections().back(), "selectPart 9");
    controller->selectHostChannel(16);
    controller->selectHostChannel(3);
    EXPECT_EQ(selected->value, 3) << "beyond 15, or a channel into another instrument";
}

TEST_F(MixerTest, ANewerHostAcceptsSynthChannels)
{
    // Instrument channels need the host's instrument slots.
    start({u"Marlow Studio", u"9.0.0", true});
    // Acceptance alone is not enough. The Synth channel at index 4 is now allowed by the host's
    // version, yet selecting it sends nothing.
    EXPECT_TRUE(controller->instrumentChannelsAccepted());
    selected->setIntValue(4, 1);
    EXPECT_TRUE(selections().empty()) << "no project instrument claims the channel";
}

} // namespace
