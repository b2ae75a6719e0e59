// Drives the proof plug-in bundle through its exports the way hosts and
// validators do: factory, both components, state, process from another
// thread, repeated set-up cycles and the view without a display.

#include "platform/vst3/MemoryStream.h"
#include "platform/vst3/Vst3Text.h"
#include "platform/vst3/Vst3View.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace vst3;

namespace {

// These ids must equal the ones the plug-in registers, since the tests create both components by
// them. The processor also reports the second one as its controller's class.
const Uid kProcessorUid = makeUid(0x6B0E3D52, 0x9F1A4C7E, 0x8D2451A7, 0xC93E0F61);
const Uid kControllerUid = makeUid(0x2C95A7E4, 0x0B3D4F18, 0xA6E27D4B, 0x19C05E83);

// The module, loaded once for the whole program as a host would.
struct Module {
    // Stays null when loading fails, and SetUp turns that into a failure of each test. The handle
    // is not closed, so pointers into the module hold until the program ends.
    void* handle = nullptr;
    IPluginFactory* (*getFactory)() = nullptr;
    bool (*entry)(void*) = nullptr;
    bool (*exit)() = nullptr;

    Module()
    {
        // RTLD_NOW resolves function symbols at once, so an undefined one fails here rather than
        // at its first call. RTLD_LOCAL keeps the module's symbols from serving libraries that are
        // loaded later.
        handle = dlopen(PROOF_BUNDLE_SO, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            return;
        // A missing export leaves its pointer null. SetUp checks the factory function, and the
        // export test checks the other two.
        getFactory = reinterpret_cast<IPluginFactory* (*)()>(dlsym(handle, "GetPluginFactory"));
        entry = reinterpret_cast<bool (*)(void*)>(dlsym(handle, "ModuleEntry"));
        exit = reinterpret_cast<bool (*)()>(dlsym(handle, "ModuleExit"));
    }
};

Module& module()
{
    // A local static is built on the first call, so the module is loaded when a test first needs
    // it.
    static Module m;
    return m;
}

// One parameter queue holding the given points for one id.
class Queue : public ComObject<IParamValueQueue> {
public:
    Queue(ParamID id, std::vector<ParamValue> points)
        : id_(id)
        , points_(std::move(points))
    {
    }
    ParamID getParameterId() override { return id_; }
    int32 getPointCount() override { return static_cast<int32>(points_.size()); }
    // Point i is reported at sample offset i, so the values given to the constructor are in time
    // order. An index outside the list leaves both outputs untouched.
    tresult getPoint(int32 index, int32& offset, ParamValue& value) override
    {
        if (index < 0 || index >= getPointCount())
            return kInvalidArgument;
        offset = index;
        value = points_[static_cast<std::size_t>(index)];
        return kResultOk;
    }
    // The queue is input for the processor, so writing to it is refused.
    tresult addPoint(int32, ParamValue, int32&) override { return kResultFalse; }

private:
    ParamID id_;
    std::vector<ParamValue> points_;
};

// Holds a single queue and takes over the reference that came with it. The destructor releases
// that reference, so releasing the Changes object is enough to free both.
class Changes : public ComObject<IParameterChanges> {
public:
    explicit Changes(Queue* queue)
        : queue_(queue)
    {
    }
    int32 getParameterCount() override { return 1; }
    // The pointer is lent without an added reference, so the caller must not release it.
    IParamValueQueue* getParameterData(int32 index) override { return index == 0 ? queue_ : nullptr; }
    IParamValueQueue* addParameterData(const ParamID&, int32&) override { return nullptr; }

protected:
    ~Changes() override { queue_->release(); }

private:
    Queue* queue_;
};

struct PluginFixture : ::testing::Test {
    IPluginFactory* factory = nullptr;

    // Each test gets its own factory reference here and gives it back in TearDown. The ASSERT
    // checks stop a test before it could call through a null pointer.
    void SetUp() override
    {
        ASSERT_NE(module().handle, nullptr) << dlerror();
        ASSERT_NE(module().getFactory, nullptr);
        factory = module().getFactory();
        ASSERT_NE(factory, nullptr);
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after SetUp failed, and then the factory may still be
        // null.
        if (factory)
            factory->release();
    }

    // Gives an empty Ref when creation fails, which callers can test. On success it adopts the
    // reference createInstance handed out without adding another, so the Ref is the sole owner.
    template <class I> Ref<I> create(const Uid& cid)
    {
        void* obj = nullptr;
        if (factory->createInstance(cid.data(), I::iid.data(), &obj) != kResultOk)
            return {};
        return Ref<I>::adopt(static_cast<I*>(obj));
    }

    std::vector<char> stateOf(IComponent* component)
    {
        Ref<MemoryStream> stream = Ref<MemoryStream>::adopt(new MemoryStream);
        // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot be used in a
        // function that returns one.
        EXPECT_EQ(component->getState(stream.get()), kResultOk);
        return stream->bytes();
    }

    // Builds a block with no input audio and no events; the value initialisation leaves every
    // field not set here at zero or null. Null outputs also set the bus count to 0, so the two
    // always agree. The pointers are borrowed and must stay valid during the process call.
    static ProcessData silentBlock(int32 numSamples, AudioBusBuffers* outputs, IParameterChanges* changes)
    {
        ProcessData data{};
        data.processMode = kRealtime;
        data.symbolicSampleSize = kSample32;
        data.numSamples = numSamples;
        data.numOutputs = outputs ? 1 : 0;
        data.outputs = outputs;
        data.inputParameterChanges = changes;
        return data;
    }
};

TEST_F(PluginFixture, TheModuleExportsWhatLinuxHostsCall)
{
    ASSERT_NE(module().entry, nullptr);
    ASSERT_NE(module().exit, nullptr);
    // The entry function gets the handle that dlopen returned. The exit function is only looked
    // up, because the module stays in use for the other tests.
    EXPECT_TRUE(module().entry(module().handle));
    EXPECT_NE(dlsym(module().handle, "InitDll"), nullptr);
    EXPECT_NE(dlsym(module().handle, "ExitDll"), nullptr);
    // A repeated call gives the same object with one more reference, which is released here on its
    // own. TearDown still releases the one from SetUp.
    IPluginFactory* again = module().getFactory();
    EXPECT_EQ(again, factory) << "one factory per module";
    again->release();
    const std::string path = PROOF_BUNDLE_SO;
    // Hosts on Linux look for the binary at this place inside the bundle directory, under a folder
    // named after the architecture.
    EXPECT_NE(path.find("TirnProofSynth.vst3/Contents/x86_64-linux/TirnProofSynth.so"), std::string::npos);
}

TEST_F(PluginFixture, TheFactoryListsAnInstrumentAndItsController)
{
    PFactoryInfo info{};
    ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
    // Masked, so that further flags would not break the test.
    EXPECT_EQ(info.flags & PFactoryInfo::kUnicode, PFactoryInfo::kUnicode);
    // Fatal on a mismatch, since the checks below rely on indexes 0 and 1 being there.
    ASSERT_EQ(factory->countClasses(), 2);
    Ref<IPluginFactory2> factory2 = Ref<IPluginFactory2>::query(factory);
    ASSERT_TRUE(factory2);
    PClassInfo2 processor{};
    ASSERT_EQ(factory2->getClassInfo2(0, &processor), kResultOk);
    EXPECT_TRUE(uidEqual(processor.cid, kProcessorUid));
    EXPECT_STREQ(processor.category, "Audio Module Class");
    // Subcategories form one string that can hold several names, so the test searches it instead
    // of comparing the whole.
    EXPECT_NE(std::string(processor.subCategories).find("Instrument"), std::string::npos);
    PClassInfo2 controller{};
    ASSERT_EQ(factory2->getClassInfo2(1, &controller), kResultOk);
    EXPECT_TRUE(uidEqual(controller.cid, kControllerUid));
    EXPECT_STREQ(controller.category, "Component Controller Class");
}

TEST_F(PluginFixture, ProcessorAnswersEveryFaceAsOneObjectAndCountsBackToZero)
{
    Ref<IComponent> component = create<IComponent>(kProcessorUid);
    ASSERT_TRUE(component);
    void* identity = nullptr;
    // Asking any face for FUnknown must give the same address, which is how a host tells whether
    // two interfaces belong to one object. The faces themselves may have different addresses.
    ASSERT_EQ(component->queryInterface(FUnknown::iid.data(), &identity), kResultOk);
    for (const Uid& iid : {IPluginBase::iid, IComponent::iid, IAudioProcessor::iid, IConnectionPoint::iid}) {
        void* face = nullptr;
        ASSERT_EQ(component->queryInterface(iid.data(), &face), kResultOk) << uidToString(iid);
        void* unknown = nullptr;
        static_cast<FUnknown*>(face)->queryInterface(FUnknown::iid.data(), &unknown);
        EXPECT_EQ(unknown, identity) << uidToString(iid);
        // Both queries in this round added a reference, and both are dropped here so that the
        // counts after the loop come out exactly.
        static_cast<FUnknown*>(unknown)->release();
        static_cast<FUnknown*>(face)->release();
    }
    // Only the reference held by the Ref is left after this one.
    EXPECT_EQ(static_cast<FUnknown*>(identity)->release(), 1u);
    void* none = nullptr;
    // Processor and controller are separate classes, so neither answers for the other's interface.
    EXPECT_EQ(component->queryInterface(IEditController::iid.data(), &none), kNoInterface);
    // take gives up the pointer without releasing it, so this call drops the last reference and
    // its result can be checked. A count of 0 means that no query above leaked.
    EXPECT_EQ(component.take()->release(), 0u);

    // Preset to a non-null address to show that a failed creation clears it.
    void* wrong = &wrong;
    EXPECT_EQ(factory->createInstance(kControllerUid.data(), IComponent::iid.data(), &wrong), kNoInterface);
    EXPECT_EQ(wrong, nullptr);
}

TEST_F(PluginFixture, ProcessorHasTheBusesAndSampleSizeHostsCheck)
{
    Ref<IComponent> component = create<IComponent>(kProcessorUid);
    // A null host context has to be accepted.
    ASSERT_EQ(component->initialize(nullptr), kResultOk);
    Ref<IAudioProcessor> processor = Ref<IAudioProcessor>::query(component.get());
    ASSERT_TRUE(processor);
    EXPECT_EQ(processor->canProcessSampleSize(kSample32), kResultTrue);
    EXPECT_EQ(processor->canProcessSampleSize(kSample64), kResultFalse);
    // An instrument: notes come in on one event bus, stereo sound goes out on one audio bus, and
    // there are no other buses.
    EXPECT_EQ(component->getBusCount(kAudio, kInput), 0);
    EXPECT_EQ(component->getBusCount(kAudio, kOutput), 1);
    EXPECT_EQ(component->getBusCount(kEvent, kInput), 1);
    EXPECT_EQ(component->getBusCount(kEvent, kOutput), 0);
    BusInfo bus{};
    ASSERT_EQ(component->getBusInfo(kAudio, kOutput, 0, bus), kResultOk);
    EXPECT_EQ(bus.channelCount, 2);
    EXPECT_EQ(bus.busType, kMain);
    ASSERT_EQ(component->getBusInfo(kEvent, kInput, 0, bus), kResultOk);
    EXPECT_EQ(bus.busType, kMain);
    // With one event input only index 0 exists, so 1 is the first bad index.
    EXPECT_EQ(component->getBusInfo(kEvent, kInput, 1, bus), kInvalidArgument);
    // A host finds the matching controller through this id, so it must be the one the factory
    // lists.
    TUID controllerId = {};
    ASSERT_EQ(component->getControllerClassId(controllerId), kResultOk);
    EXPECT_TRUE(uidEqual(controllerId, kControllerUid));
    // What Ardour's scanner does: stop processing and deactivate without a
    // prior activation.
    EXPECT_EQ(processor->setProcessing(false), kResultOk);
    EXPECT_EQ(component->setActive(false), kResultOk);
    EXPECT_EQ(component->terminate(), kResultOk);
}

TEST_F(PluginFixture, StateRoundTripsThroughProcessorAndController)
{
    Ref<IComponent> first = create<IComponent>(kProcessorUid);
    first->initialize(nullptr);
    Ref<IAudioProcessor> processor = Ref<IAudioProcessor>::query(first.get());
    // The host automates the parameter: the last point of the block wins.
    Changes* changes = new Changes(new Queue(0, {0.1, 0.9, 0.25}));
    // No samples and no output buffers: parameter changes must be applied even when there is
    // nothing to render.
    ProcessData data = silentBlock(0, nullptr, changes);
    EXPECT_EQ(processor->process(data), kResultOk);
    changes->release();
    const std::vector<char> saved = stateOf(first.get());
    // Four bytes of tag and eight bytes for the double.
    ASSERT_EQ(saved.size(), 12u);

    Ref<IComponent> second = create<IComponent>(kProcessorUid);
    second->initialize(nullptr);
    Ref<MemoryStream> in = Ref<MemoryStream>::adopt(new MemoryStream(saved.data(), 12));
    EXPECT_EQ(second->setState(in.get()), kResultOk);
    EXPECT_EQ(stateOf(second.get()), saved);

    Ref<IEditController> controller = create<IEditController>(kControllerUid);
    ASSERT_TRUE(controller);
    controller->initialize(nullptr);
    // setState has already read the stream to its end. Without going back to the start, the
    // controller would find no bytes.
    in->seek(0, IBStream::kIBSeekSet, nullptr);
    EXPECT_EQ(controller->setComponentState(in.get()), kResultOk);
    // An exact comparison works because 0.25 has an exact binary form and is stored as a full
    // double.
    EXPECT_EQ(controller->getParamNormalized(0), 0.25);
    controller->terminate();
    first->terminate();
    second->terminate();
}

TEST_F(PluginFixture, BadStateIsRefusedAndChangesNothing)
{
    Ref<IComponent> component = create<IComponent>(kProcessorUid);
    component->initialize(nullptr);
    // The state of an untouched component, used both as the base for the damaged copies and as the
    // value that must survive each refusal.
    const std::vector<char> before = stateOf(component.get());
    std::vector<char> wrongTag = before;
    wrongTag[0] = 'X';
    std::vector<char> outOfRange = before;
    // Byte 11 is the last of the little-endian double and so its most significant one. With 0x40
    // there the value is at least 2.0, above the normalized range of 0 to 1.
    outOfRange[11] = 0x40; // the double's sign and exponent: 2.0 and beyond
    // In order: no data, one byte short, a wrong tag, and a value out of range with the right
    // length and tag.
    const std::vector<std::vector<char>> bad = {{}, {before.begin(), before.begin() + 11}, wrongTag, outOfRange};
    for (const std::vector<char>& bytes : bad) {
        Ref<MemoryStream> in =
            Ref<MemoryStream>::adopt(new MemoryStream(bytes.data(), static_cast<int64>(bytes.size())));
        EXPECT_EQ(component->setState(in.get()), kResultFalse) << bytes.size();
        // Checked after each attempt, so a state that was partly applied before the refusal would
        // be noticed.
        EXPECT_EQ(stateOf(component.get()), before);
    }
    // A missing stream counts as bad state when loading but as a bad argument when saving.
    EXPECT_EQ(component->setState(nullptr), kResultFalse);
    EXPECT_EQ(component->getState(nullptr), kInvalidArgument);
    component->terminate();
}

TEST_F(PluginFixture, TenThousandBlocksFromAnAudioThreadStaySilent)
{
    Ref<IComponent> component = create<IComponent>(kProcessorUid);
    component->initialize(nullptr);
    Ref<IAudioProcessor> processor = Ref<IAudioProcessor>::query(component.get());
    // Sets the largest block to 256 samples, and the loop below stays within it.
    ProcessSetup setup{kRealtime, kSample32, 256, 48000.0};
    ASSERT_EQ(processor->setupProcessing(setup), kResultOk);
    ASSERT_EQ(component->setActive(true), kResultOk);
    ASSERT_EQ(processor->setProcessing(true), kResultOk);

    // Plain variables are enough: the audio thread alone writes them, and they are read after
    // join, which orders the accesses.
    bool allSilent = true;
    int failures = 0;
    std::thread audio([&] {
        // Filled with ones, so output that the processor leaves unwritten fails the silence check
        // just as sound would.
        std::vector<float> left(256, 1.0f), right(256, 1.0f);
        float* channels[2] = {left.data(), right.data()};
        for (int block = 0; block < 10000; ++block) {
            // Every third block is empty and the others have 1 to 256 samples: block 4 gives 5,
            // block 767 gives 256.
            const int32 n = block % 3 == 0 ? 0 : 1 + block % 256;
            AudioBusBuffers out{};
            out.numChannels = 2;
            out.channelBuffers32 = channels;
            // Every seventh block comes with null buffers and no samples.
            ProcessData data = block % 7 == 0 ? silentBlock(0, nullptr, nullptr) : silentBlock(n, &out, nullptr);
            if (processor->process(data) != kResultOk)
                ++failures;
            // Only the n samples asked for are checked. In every seventh block the processor never
            // saw the buffers, so they still hold ones and must be skipped.
            for (int32 i = 0; i < n && block % 7 != 0; ++i)
                allSilent = allSilent && left[static_cast<std::size_t>(i)] == 0.0f &&
                            right[static_cast<std::size_t>(i)] == 0.0f;
            // Refilled for the next block, because zeros left from this one would hide a missing
            // write.
            left.assign(256, 1.0f);
            right.assign(256, 1.0f);
        }
    });
    audio.join();
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(allSilent);
    // Stops in the reverse order of the start: processing, then activation, then the component
    // itself.
    processor->setProcessing(false);
    component->setActive(false);
    component->terminate();
}

TEST_F(PluginFixture, SetupActivateTerminateInitializeThreeTimes)
{
    Ref<IComponent> component = create<IComponent>(kProcessorUid);
    Ref<IEditController> controller = create<IEditController>(kControllerUid);
    Ref<IAudioProcessor> processor = Ref<IAudioProcessor>::query(component.get());
    // The same objects go through all cycles, so terminate must bring them back to a state from
    // which initialize works again. Within a cycle the setup comes before activation, since a host
    // may only change it while the component is inactive.
    for (int cycle = 0; cycle < 3; ++cycle) {
        ASSERT_EQ(component->initialize(nullptr), kResultOk) << cycle;
        ASSERT_EQ(controller->initialize(nullptr), kResultOk) << cycle;
        ProcessSetup setup{kRealtime, kSample32, 512, 44100.0};
        EXPECT_EQ(processor->setupProcessing(setup), kResultOk);
        EXPECT_EQ(component->setActive(true), kResultOk);
        EXPECT_EQ(processor->setProcessing(true), kResultOk);
        ProcessData data = silentBlock(0, nullptr, nullptr);
        EXPECT_EQ(processor->process(data), kResultOk);
        EXPECT_EQ(processor->setProcessing(false), kResultOk);
        EXPECT_EQ(component->setActive(false), kResultOk);
        EXPECT_EQ(controller->terminate(), kResultOk);
        EXPECT_EQ(component->terminate(), kResultOk);
    }
    // A fourth start succeeds after the last terminate, while a second initialize without a
    // terminate between is refused.
    EXPECT_EQ(component->initialize(nullptr), kResultOk);
    EXPECT_EQ(component->initialize(nullptr), kResultFalse) << "initialize twice";
    component->terminate();
}

TEST_F(PluginFixture, HundredCreateDestroyCyclesWithConnectedComponents)
{
    for (int i = 0; i < 100; ++i) {
        Ref<IComponent> component = create<IComponent>(kProcessorUid);
        Ref<IEditController> controller = create<IEditController>(kControllerUid);
        ASSERT_TRUE(component && controller);
        component->initialize(nullptr);
        controller->initialize(nullptr);
        Ref<IConnectionPoint> a = Ref<IConnectionPoint>::query(component.get());
        Ref<IConnectionPoint> b = Ref<IConnectionPoint>::query(controller.get());
        // Each side is told about the other, so the link has to be made and undone twice. Both
        // disconnects come before either component is terminated or released.
        ASSERT_EQ(a->connect(b.get()), kResultOk);
        ASSERT_EQ(b->connect(a.get()), kResultOk);
        IPlugView* view = controller->createView("editor");
        ASSERT_NE(view, nullptr);
        // A count of 0 shows that the controller kept no reference to the view it made.
        EXPECT_EQ(view->release(), 0u);
        a->disconnect(b.get());
        b->disconnect(a.get());
        controller->terminate();
        component->terminate();
    }
}

TEST_F(PluginFixture, ControllerDescribesItsParameter)
{
    Ref<IEditController> controller = create<IEditController>(kControllerUid);
    controller->initialize(nullptr);
    ASSERT_EQ(controller->getParameterCount(), 1);
    ParameterInfo info{};
    ASSERT_EQ(controller->getParameterInfo(0, info), kResultOk);
    EXPECT_EQ(std::u16string(info.title), u"Level");
    EXPECT_EQ(info.flags & ParameterInfo::kCanAutomate, ParameterInfo::kCanAutomate);
    // There is one parameter, so index 1 is the first outside the list.
    EXPECT_EQ(controller->getParameterInfo(1, info), kInvalidArgument);
    String128 text{};
    ASSERT_EQ(controller->getParamStringByValue(0, 0.25, text), kResultOk);
    // Values are shown with three decimals.
    EXPECT_EQ(std::u16string(text), u"0.250");
    // Starts outside the normalized range, so a success that wrote nothing would show up in the
    // comparison below.
    ParamValue value = -1;
    // A writable array, because the method takes a non-const character pointer.
    char16 typed[] = u"0.75";
    EXPECT_EQ(controller->getParamValueByString(0, typed, value), kResultOk);
    EXPECT_EQ(value, 0.75);
    // Begins like a number but has a stray letter at the end. The whole text must be refused, not
    // read as 0.7.
    char16 junk[] = u"0.7x";
    EXPECT_EQ(controller->getParamValueByString(0, junk, value), kResultFalse);
    EXPECT_EQ(controller->setParamNormalized(0, 1.5), kInvalidArgument);
    controller->terminate();
}

TEST_F(PluginFixture, TheViewIsMadeWithoutQtAndRefusesWithoutADisplay)
{
    Ref<IEditController> controller = create<IEditController>(kControllerUid);
    controller->initialize(nullptr);
    EXPECT_EQ(controller->createView("other"), nullptr);
    EXPECT_EQ(controller->createView(nullptr), nullptr);
    // createView hands over a reference, so the Ref adopts it instead of adding one.
    Ref<IPlugView> view = Ref<IPlugView>::adopt(controller->createView("editor"));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->isPlatformTypeSupported("X11EmbedWindowID"), kResultTrue);
    EXPECT_EQ(view->isPlatformTypeSupported("HWND"), kResultFalse);
    EXPECT_EQ(view->isPlatformTypeSupported(nullptr), kResultFalse);
    // The size must be known before the view is attached, because a host may ask for it to make
    // its window.
    ViewRect size{};
    ASSERT_EQ(view->getSize(&size), kResultOk);
    EXPECT_GT(size.getWidth(), 0);
    EXPECT_GT(size.getHeight(), 0);

    TestSupport::ScopedEnvironment noServer{{"DISPLAY", ":9999"}}; // no X server there
    // Only its address matters, as a parent that is not null. It is no real window.
    int fakeWindow = 0;
    // Parent and type are acceptable here, so the refusal comes from the unreachable display. The
    // two calls after it fail on the null parent and on the wrong type.
    EXPECT_EQ(view->attached(&fakeWindow, "X11EmbedWindowID"), kResultFalse);
    EXPECT_EQ(view->attached(nullptr, "X11EmbedWindowID"), kResultFalse);
    EXPECT_EQ(view->attached(&fakeWindow, "HWND"), kResultFalse);
    EXPECT_EQ(view->removed(), kResultFalse) << "never attached";
    // Drops the view while its controller is still initialized.
    view = {};
    controller->terminate();
}

} // namespace
