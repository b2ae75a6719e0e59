/*
 * Exercises the message and its attribute list: values come back under the type they were stored
 * with, failed lookups touch nothing, and strings are cut to fit. The buffer sizes passed to
 * getString are bytes, not characters.
 */
#include "platform/vst3/HostMessage.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace vst3;

namespace {

TEST(HostMessage, CarriesItsIdAndEveryKindOfAttribute)
{
    auto* message = new HostMessage;
    EXPECT_EQ(message->getMessageID(), nullptr);
    message->setMessageID("VST_CONNECT_MESSAGE_ID");
    EXPECT_STREQ(message->getMessageID(), "VST_CONNECT_MESSAGE_ID");

    IAttributeList* list = message->getAttributes();
    ASSERT_NE(list, nullptr);
    // Eight different bytes, so a wrong order or a short copy would show.
    const std::uint64_t address = 0x1122334455667788u;
    EXPECT_EQ(list->setBinary("address", &address, 8), kResultOk);
    EXPECT_EQ(list->setInt("flag", -7), kResultOk);
    EXPECT_EQ(list->setFloat("gain", 0.25), kResultOk);
    EXPECT_EQ(list->setString("name", u"Level"), kResultOk);

    // getBinary sets this pointer instead of filling a buffer, so the bytes are compared while the
    // message is still alive.
    const void* data = nullptr;
    uint32 size = 0;
    ASSERT_EQ(list->getBinary("address", data, size), kResultOk);
    ASSERT_EQ(size, 8u);
    EXPECT_EQ(std::memcmp(data, &address, 8), 0);
    int64 i = 0;
    EXPECT_EQ(list->getInt("flag", i), kResultOk);
    EXPECT_EQ(i, -7);
    double f = 0;
    EXPECT_EQ(list->getFloat("gain", f), kResultOk);
    EXPECT_EQ(f, 0.25);
    char16 text[16];
    EXPECT_EQ(list->getString("name", text, sizeof text), kResultOk);
    EXPECT_EQ(std::u16string(text), u"Level");
    EXPECT_EQ(message->release(), 0u);
}

TEST(HostMessage, MissingOrMistypedAttributesLeaveTheOutputAlone)
{
    auto* list = new HostAttributeList;
    list->setInt("n", 5);
    // Start values that differ from the stored 5, so any write by a failing getter is noticed.
    double f = 1.5;
    int64 i = 9;
    // The int stored under "n" is not converted to a float.
    EXPECT_EQ(list->getFloat("n", f), kResultFalse);
    EXPECT_EQ(f, 1.5);
    EXPECT_EQ(list->getInt("missing", i), kResultFalse);
    EXPECT_EQ(i, 9);
    EXPECT_EQ(list->setInt(nullptr, 1), kInvalidArgument);
    EXPECT_EQ(list->setBinary("b", nullptr, 4), kInvalidArgument);
    EXPECT_EQ(list->setString("s", nullptr), kInvalidArgument);
    EXPECT_EQ(list->release(), 0u);
}

TEST(HostMessage, StringsAreCutToTheCallersBufferAndTerminated)
{
    auto* list = new HostAttributeList;
    list->setString("s", u"abcdef");
    char16 small[4] = {u'x', u'x', u'x', u'x'};
    // 8 bytes hold 4 units: three letters and the terminator.
    EXPECT_EQ(list->getString("s", small, sizeof small), kResultOk);
    EXPECT_EQ(std::u16string(small), u"abc");
    // One byte cannot hold even the terminator, so the call is refused.
    EXPECT_EQ(list->getString("s", small, 1), kInvalidArgument);
    EXPECT_EQ(list->release(), 0u);
}

} // namespace
