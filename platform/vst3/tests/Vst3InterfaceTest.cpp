/*
 * Pins the binary layout that hosts rely on and the reference counting of the layer's COM-style
 * objects. The first tests compare interface ids and result codes with fixed values, and the
 * static_asserts fix field offsets, so a moved field stops the build before any test runs. The
 * later tests make a TwoFaces, query it directly or through Ref, and read the count from what
 * addRef and release return. They share the liveObjects counter and expect it back at zero, so
 * each test has to give up every reference it takes.
 */
#include "platform/vst3/Vst3Object.h"
#include "platform/vst3/Vst3Text.h"
#include "platform/vst3/Vst3View.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

using namespace vst3;

namespace {

// Where a real host carries an id in its binaries (Ardour 7 has most of
// these), its bytes were compared with this table.
struct IidCase {
    // Printed when a check fails, so that the failing row can be found.
    const char* name;
    Uid iid;
    const char* bytes; // the 16 bytes as a host sees them in memory
};

constexpr IidCase kIids[] = {
    {"FUnknown", FUnknown::iid, "0000000000000000C000000000000046"},
    {"IPluginBase", IPluginBase::iid, "22888DDB156E45AE8358B34808190625"},
    {"IPluginFactory", IPluginFactory::iid, "7A4D811C52114A1FAED9D2EE0B43BF9F"},
    {"IPluginFactory2", IPluginFactory2::iid, "0007B650F24B4C0BA464EDB9F00B2ABB"},
    {"IPluginFactory3", IPluginFactory3::iid, "4555A2ABC1234E579B12291036878931"},
    {"IBStream", IBStream::iid, "C3BF6EA2309947529B6BF9901EE33E9B"},
    {"ISizeableStream", ISizeableStream::iid, "04F9549EE02F4E6E87E86A8747F4E17F"},
    {"IDependent", IDependent::iid, "F52B7AAEDE72416D8AF18ACE9DD7BD5E"},
    {"IUpdateHandler", IUpdateHandler::iid, "F5246D5686544D60B026AFB57A697B37"},
    {"IComponent", IComponent::iid, "E831FF31F2D54301928EBBEE25697802"},
    {"IAudioProcessor", IAudioProcessor::iid, "42043F99B7DA453CA569E79D9AAEC33D"},
    {"IEventList", IEventList::iid, "3A2C4214346349FEB2C4F397B9695A44"},
    {"IParamValueQueue", IParamValueQueue::iid, "01263A18ED074F6F98C9D3564686F9BA"},
    {"IParameterChanges", IParameterChanges::iid, "A47796630BB64A56B44384A8466FEB9D"},
    {"IEditController", IEditController::iid, "DCD7BBE37742448DA874AACC979C759E"},
    {"IEditController2", IEditController2::iid, "7F4EFE59F3204967AC27A3AEAFB63038"},
    {"IComponentHandler", IComponentHandler::iid, "93A0BEA30BD045DB8E890B0CC1E46AC6"},
    {"IUnitInfo", IUnitInfo::iid, "3D4BD6B5913A4FD2A886E768A5EB92C1"},
    {"IAttributeList", IAttributeList::iid, "1E5F0AEBCC7F4533A254401138AD5EE4"},
    {"IMessage", IMessage::iid, "936F033BC6C047DBBB0882F813C1E613"},
    {"IConnectionPoint", IConnectionPoint::iid, "70A4156F6E6E4026989148BFAA60D8D1"},
    {"IHostApplication", IHostApplication::iid, "58E595CCDB2D49698B6AAF8C36A664E5"},
    {"IPlugView", IPlugView::iid, "5BC32507D06049EAA6151B522B755B29"},
    {"IPlugFrame", IPlugFrame::iid, "367FAF01AFA946938D4DA2A0ED0882A3"},
    {"IParameterFinder", IParameterFinder::iid, "0F618302215D4587A512073C77B9D383"},
    {"IRunLoop", IRunLoop::iid, "18C3536697764F1A9C5B83857A871389"},
    {"ITimerHandler", ITimerHandler::iid, "10BDD94F41424774821FAD8FECA72CA9"},
    {"IEventHandler", IEventHandler::iid, "561E65C913A0496F813A2C35654D7983"},
};

TEST(Vst3Interface, EveryIidHasItsSixteenBytesInTheLinuxOrder)
{
    // Compares text, so it leans on uidToString writing the bytes in memory order; the next test
    // reads the raw bytes without that help.
    for (const IidCase& c : kIids)
        EXPECT_EQ(uidToString(c.iid), c.bytes) << c.name;
}

TEST(Vst3Interface, IPlugViewBytesReadLikeItsText)
{
    // The text starts with 5BC32507 and so does memory, byte by byte. The COM layout used on
    // Windows would store that first group as 07 25 C3 5B, and a host on Linux would then not
    // recognise the interface.
    const unsigned char expected[16] = {0x5B, 0xC3, 0x25, 0x07, 0xD0, 0x60, 0x49, 0xEA,
                                        0xA6, 0x15, 0x1B, 0x52, 0x2B, 0x75, 0x5B, 0x29};
    for (std::size_t i = 0; i < 16; ++i)
        EXPECT_EQ(static_cast<unsigned char>(IPlugView::iid[i]), expected[i]) << i;
}

TEST(Vst3Interface, NoTwoInterfacesShareAnId)
{
    // j starts at i + 1, so a pair is compared once and no id with itself. A row copied without
    // changing its id fails here with both names.
    for (std::size_t i = 0; i < std::size(kIids); ++i)
        for (std::size_t j = i + 1; j < std::size(kIids); ++j)
            EXPECT_NE(kIids[i].iid, kIids[j].iid) << kIids[i].name << " " << kIids[j].name;
}

TEST(Vst3Interface, ResultValuesOfNonComPlatforms)
{
    // kResultOk and kResultTrue are both 0, so callers cannot tell them apart. kResultFalse is 1,
    // so a test for negative values would not notice it.
    const std::pair<tresult, int> values[] = {{kNoInterface, -1},  {kResultOk, 0},        {kResultTrue, 0},
                                              {kResultFalse, 1},   {kInvalidArgument, 2}, {kNotImplemented, 3},
                                              {kInternalError, 4}, {kNotInitialized, 5},  {kOutOfMemory, 6}};
    for (const auto& [value, expected] : values)
        EXPECT_EQ(value, expected);
}

// Sizes are asserted where the structs are declared; the offsets that hosts
// read most are pinned here as well, because a wrong member order can keep a
// size and still move a field.
static_assert(offsetof(ProcessSetup, sampleRate) == 16);
static_assert(offsetof(AudioBusBuffers, silenceFlags) == 8);
static_assert(offsetof(AudioBusBuffers, channelBuffers32) == 16);
// Five 4-byte integers end at 20 and the pointer after them is aligned to 8, hence 24. This and
// the next three offsets assume 8-byte pointers.
static_assert(offsetof(ProcessData, inputs) == 24);
// The inputs and outputs pointers come first: 24 + 2 * 8 = 40. Two more pointers lead to
// inputEvents at 56, and another two to processContext at 72.
static_assert(offsetof(ProcessData, inputParameterChanges) == 40);
static_assert(offsetof(ProcessData, inputEvents) == 56);
static_assert(offsetof(ProcessData, processContext) == 72);
static_assert(offsetof(ProcessContext, tempo) == 72);
static_assert(offsetof(ProcessContext, samplesToNextClock) == 104);
static_assert(offsetof(BusInfo, name) == 12);
// The name holds 128 UTF-16 units of two bytes, so 12 + 256 = 268.
static_assert(offsetof(BusInfo, busType) == 268);
// A 4-byte id and three texts of 256 bytes: 4 + 3 * 256 = 772. With one text missing it would be
// 516.
static_assert(offsetof(ParameterInfo, stepCount) == 772);
static_assert(offsetof(ParameterInfo, defaultNormalizedValue) == 776);
static_assert(offsetof(Event, type) == 18);
// type ends at 20, but the union has members aligned to 8, so its content starts at 24.
static_assert(offsetof(Event, noteOn) == 24);
static_assert(offsetof(NoteOnEvent, velocity) == 8);
// A 16-byte id, a 4-byte cardinality, 32 bytes of category and 64 of name add up to 116.
static_assert(offsetof(PClassInfo2, classFlags) == 116);
static_assert(offsetof(PClassInfoW, name) == 52);
static_assert(offsetof(UnitInfo, programListId) == 264);

// Two faces with bases, like a processor's, and a counter of live objects.
int liveObjects = 0;

// Both interfaces derive from FUnknown, so the object contains two FUnknown parts and a plain
// conversion to FUnknown* is ambiguous. That is why the tests go through IComponent first.
class TwoFaces : public ComObject<IComponent, IAudioProcessor> {
public:
    TwoFaces() { ++liveObjects; }
    tresult initialize(FUnknown*) override { return kResultOk; }
    tresult terminate() override { return kResultOk; }
    tresult getControllerClassId(TUID) override { return kResultOk; }
    tresult setIoMode(IoMode) override { return kResultOk; }
    int32 getBusCount(MediaType, BusDirection) override { return 0; }
    tresult getBusInfo(MediaType, BusDirection, int32, BusInfo&) override { return kResultOk; }
    tresult getRoutingInfo(RoutingInfo&, RoutingInfo&) override { return kResultOk; }
    tresult activateBus(MediaType, BusDirection, int32, TBool) override { return kResultOk; }
    tresult setActive(TBool) override { return kResultOk; }
    tresult setState(IBStream*) override { return kResultOk; }
    tresult getState(IBStream*) override { return kResultOk; }
    tresult setBusArrangements(SpeakerArrangement*, int32, SpeakerArrangement*, int32) override { return kResultOk; }
    tresult getBusArrangement(BusDirection, int32, SpeakerArrangement&) override { return kResultOk; }
    tresult canProcessSampleSize(int32) override { return kResultOk; }
    uint32 getLatencySamples() override { return 0; }
    tresult setupProcessing(ProcessSetup&) override { return kResultOk; }
    tresult setProcessing(TBool) override { return kResultOk; }
    tresult process(ProcessData&) override { return kResultOk; }
    uint32 getTailSamples() override { return 0; }

protected:
    // Protected, so a test cannot delete the object directly; it goes away when release drops the
    // last reference.
    ~TwoFaces() override { --liveObjects; }
};

TEST(Vst3Object, QueryInterfaceAnswersEveryBaseWithTheSameObjectAndAReference)
{
    auto* object = new TwoFaces;
    // The FUnknown reached through the first interface is the one that stands for the object;
    // hosts compare this pointer to tell whether two faces belong together.
    FUnknown* identity = static_cast<IComponent*>(object);
    const Uid answered[] = {FUnknown::iid, IPluginBase::iid, IComponent::iid, IAudioProcessor::iid};
    for (const Uid& iid : answered) {
        void* face = nullptr;
        ASSERT_EQ(object->queryInterface(iid.data(), &face), kResultOk) << uidToString(iid);
        ASSERT_NE(face, nullptr);
        // The face's own FUnknown is the object's identity.
        void* unknown = nullptr;
        // Asks through the face just returned, not through object, so a face that answers with its
        // own FUnknown part would be caught.
        ASSERT_EQ(static_cast<FUnknown*>(face)->queryInterface(FUnknown::iid.data(), &unknown), kResultOk);
        EXPECT_EQ(unknown, identity) << uidToString(iid);
        static_cast<FUnknown*>(unknown)->release();
        // The count goes 1, 2 for the face, 3 for the identity, then back to 2 and 1. Any other
        // result means a query added no reference or more than one.
        EXPECT_EQ(static_cast<FUnknown*>(face)->release(), 1u);
    }
    void* faceOfComponent = nullptr;
    object->queryInterface(IComponent::iid.data(), &faceOfComponent);
    // Compared as IComponent*, because the address must be that of the requested interface, not
    // merely somewhere in the object.
    EXPECT_EQ(faceOfComponent, static_cast<IComponent*>(object));
    static_cast<IComponent*>(faceOfComponent)->release();
    EXPECT_EQ(identity->release(), 0u);
    EXPECT_EQ(liveObjects, 0);
}

TEST(Vst3Object, UnknownIdsAndBadArgumentsAddNoReference)
{
    auto* object = new TwoFaces;
    // Starts non-null on purpose: the null check after the refused query then proves that
    // queryInterface cleared the pointer.
    void* face = &face;
    EXPECT_EQ(object->queryInterface(IPlugView::iid.data(), &face), kNoInterface);
    EXPECT_EQ(face, nullptr);
    EXPECT_EQ(object->queryInterface(nullptr, &face), kInvalidArgument);
    EXPECT_EQ(object->queryInterface(IComponent::iid.data(), nullptr), kInvalidArgument);
    // The count was 1 after construction, so 2 here shows that none of the three refused queries
    // added a reference.
    EXPECT_EQ(object->addRef(), 2u);
    EXPECT_EQ(object->release(), 1u);
    EXPECT_EQ(static_cast<IComponent*>(object)->release(), 0u);
    EXPECT_EQ(liveObjects, 0);
}

TEST(Vst3Object, RefQueriesHoldsAndReleasesOneReference)
{
    auto* object = new TwoFaces;
    {
        Ref<IAudioProcessor> processor = Ref<IAudioProcessor>::query(static_cast<IComponent*>(object));
        ASSERT_TRUE(processor);
        // A refused query gives an empty Ref, which has nothing to release at the end of the
        // block.
        Ref<IPlugView> none = Ref<IPlugView>::query(static_cast<IComponent*>(object));
        EXPECT_FALSE(none);
        Ref<IAudioProcessor> copy = processor;
        // One reference from new, one from processor, one from copy, and this call makes 4; none
        // adds nothing.
        EXPECT_EQ(object->addRef(), 4u);
        object->release();
    }
    // Leaving the block released processor and copy, so only the reference from new remained.
    EXPECT_EQ(static_cast<IComponent*>(object)->release(), 0u);
    EXPECT_EQ(liveObjects, 0);
}

} // namespace
