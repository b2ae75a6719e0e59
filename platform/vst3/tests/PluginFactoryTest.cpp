/*
 * Checks that a PluginFactory describes its registered classes, creates objects from them and
 * balances reference counts. The fixture registers two classes, one whose creator makes a Handler
 * and one whose creator returns null, so both the success path and the failure path run through
 * createInstance. Two file-wide counters record how many objects were made and how many still
 * live, and the fixture's destructor uses the second to catch leaks. Each test must therefore give
 * back the references it receives before it ends.
 */
#include "platform/vst3/PluginFactory.h"
#include "platform/vst3/Vst3Text.h"
#include "platform/vst3/Vst3View.h"

#include <gtest/gtest.h>

using namespace vst3;

namespace {

// Reset for each test, so a test can compare it with an exact number.
int created = 0;
// Not reset between tests: it has to come back to zero by itself, through the releases.
int alive = 0;

class Handler : public ComObject<IComponentHandler> {
public:
    Handler() { ++alive; }
    tresult beginEdit(ParamID) override { return kResultOk; }
    tresult performEdit(ParamID, ParamValue) override { return kResultOk; }
    tresult endEdit(ParamID) override { return kResultOk; }
    tresult restartComponent(int32) override { return kResultOk; }

protected:
    ~Handler() override { --alive; }
};

const Uid kHandlerUid = makeUid(0x11111111, 0x22222222, 0x33333333, 0x44444444);
const Uid kFailingUid = makeUid(0x55555555, 0x66666666, 0x77777777, 0x88888888);

// The factory starts with the one reference the fixture owns. The destructor drops it and expects
// 0, so a reference a test forgot to release shows up there.
struct FactoryFixture : ::testing::Test {
    PluginFactory* factory = new PluginFactory({"Maker", "https://example.org", "", PFactoryInfo::kUnicode});

    FactoryFixture()
    {
        created = 0;
        ClassDescription handler;
        handler.cid = kHandlerUid;
        handler.category = "Audio Module Class";
        // UTF-8 bytes for an e with an acute accent. The Unicode class info must turn the two
        // bytes C3 A9 into the single UTF-16 unit 00E9.
        handler.name = "Caf\xC3\xA9";
        handler.subCategories = "Instrument";
        handler.version = "1.2.3";
        // The creator hands over a new object with its first reference, and the factory has to
        // account for that reference whether or not the wanted interface exists.
        handler.create = [] {
            ++created;
            return static_cast<FUnknown*>(new Handler);
        };
        factory->addClass(handler);
        ClassDescription failing;
        failing.cid = kFailingUid;
        failing.category = "Audio Module Class";
        failing.create = [] { return static_cast<FUnknown*>(nullptr); };
        factory->addClass(failing);
    }
    ~FactoryFixture() override
    {
        EXPECT_EQ(factory->release(), 0u);
        EXPECT_EQ(alive, 0);
    }
};

TEST_F(FactoryFixture, DescribesItselfAndItsClasses)
{
    PFactoryInfo info{};
    ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
    EXPECT_STREQ(info.vendor, "Maker");
    EXPECT_STREQ(info.url, "https://example.org");
    EXPECT_EQ(info.flags, PFactoryInfo::kUnicode);
    EXPECT_EQ(factory->countClasses(), 2);

    PClassInfo2 info2{};
    ASSERT_EQ(factory->getClassInfo2(0, &info2), kResultOk);
    EXPECT_TRUE(uidEqual(info2.cid, kHandlerUid));
    EXPECT_EQ(info2.cardinality, PClassInfo::kManyInstances);
    EXPECT_STREQ(info2.category, "Audio Module Class");
    EXPECT_STREQ(info2.subCategories, "Instrument");
    EXPECT_STREQ(info2.version, "1.2.3");

    PClassInfoW infoW{};
    ASSERT_EQ(factory->getClassInfoUnicode(0, &infoW), kResultOk);
    EXPECT_EQ(std::u16string(infoW.name), u"Caf\u00E9");
    EXPECT_EQ(std::u16string(infoW.version), u"1.2.3");
}

TEST_F(FactoryFixture, IndexesOutsideTheListAreRefused)
{
    PClassInfo info{};
    PClassInfo2 info2{};
    PClassInfoW infoW{};
    // Two classes are registered, so 0 and 1 are valid, and -1 and 2 are the nearest values on
    // either side.
    for (int32 index : {-1, 2}) {
        EXPECT_EQ(factory->getClassInfo(index, &info), kInvalidArgument);
        EXPECT_EQ(factory->getClassInfo2(index, &info2), kInvalidArgument);
        EXPECT_EQ(factory->getClassInfoUnicode(index, &infoW), kInvalidArgument);
    }
    EXPECT_EQ(factory->getClassInfo(0, nullptr), kInvalidArgument);
}

TEST_F(FactoryFixture, CreatesTheRequestedFaceWithOneReference)
{
    void* obj = nullptr;
    ASSERT_EQ(factory->createInstance(kHandlerUid.data(), IComponentHandler::iid.data(), &obj), kResultOk);
    ASSERT_NE(obj, nullptr);
    // A count of 0 here shows that the creator's own reference was not left over beside the one
    // handed to the caller.
    EXPECT_EQ(static_cast<IComponentHandler*>(obj)->release(), 0u);
}

TEST_F(FactoryFixture, FailedCreationsLeaveNothingBehind)
{
    // Starts as a non-null pointer, so the null checks below prove that the factory wrote to it.
    void* obj = &obj;
    // A face the object does not have: it is made, released, and null given.
    EXPECT_EQ(factory->createInstance(kHandlerUid.data(), IPlugView::iid.data(), &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(created, 1);
    obj = &obj;
    const Uid unknown = makeUid(1, 2, 3, 4);
    EXPECT_EQ(factory->createInstance(unknown.data(), FUnknown::iid.data(), &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(factory->createInstance(kFailingUid.data(), FUnknown::iid.data(), &obj), kOutOfMemory);
    EXPECT_EQ(factory->createInstance(nullptr, FUnknown::iid.data(), &obj), kInvalidArgument);
    EXPECT_EQ(factory->createInstance(kHandlerUid.data(), FUnknown::iid.data(), nullptr), kInvalidArgument);
}

TEST_F(FactoryFixture, AnswersEveryFactoryFace)
{
    for (const Uid& iid : {IPluginFactory::iid, IPluginFactory2::iid, IPluginFactory3::iid, FUnknown::iid}) {
        void* face = nullptr;
        ASSERT_EQ(factory->queryInterface(iid.data(), &face), kResultOk);
        // The fixture's reference plus the one queryInterface added make 2, so releasing the face
        // leaves 1.
        EXPECT_EQ(static_cast<FUnknown*>(face)->release(), 1u);
    }
}

} // namespace
