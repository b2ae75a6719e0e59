/*
 * Checks the name a host object reports and which objects its factory makes. Objects start with
 * one reference, so a release that returns 0 shows that nothing else still holds them.
 */
#include "platform/vst3/HostApplication.h"
#include "platform/vst3/Vst3View.h"

#include <gtest/gtest.h>

#include <string>

using namespace vst3;

namespace {

TEST(HostApplication, GivesItsNameCutToTheField)
{
    auto* host = new HostApplication("Standalone");
    String128 name{};
    ASSERT_EQ(host->getName(name), kResultOk);
    EXPECT_EQ(std::u16string(name), u"Standalone");
    EXPECT_EQ(host->getName(nullptr), kInvalidArgument);
    host->release();

    auto* longName = new HostApplication(std::string(300, 'n'));
    ASSERT_EQ(longName->getName(name), kResultOk);
    // String128 has 128 units: 127 letters and the terminator.
    EXPECT_EQ(std::u16string(name), std::u16string(127, u'n'));
    longName->release();
}

TEST(HostApplication, CreatesMessagesAndAttributeListsOnly)
{
    auto* host = new HostApplication("Host");
    TUID message{}, list{}, view{};
    std::copy(IMessage::iid.begin(), IMessage::iid.end(), message);
    std::copy(IAttributeList::iid.begin(), IAttributeList::iid.end(), list);
    std::copy(IPlugView::iid.begin(), IPlugView::iid.end(), view);

    void* obj = nullptr;
    ASSERT_EQ(host->createInstance(message, message, &obj), kResultOk);
    // The cast from void* is valid only because the second id asked for IMessage.
    auto* m = static_cast<IMessage*>(obj);
    m->setMessageID("hello");
    EXPECT_STREQ(m->getMessageID(), "hello");
    EXPECT_NE(m->getAttributes(), nullptr);
    EXPECT_EQ(m->release(), 0u);

    ASSERT_EQ(host->createInstance(list, list, &obj), kResultOk);
    EXPECT_EQ(static_cast<IAttributeList*>(obj)->release(), 0u);

    // A non-null start value, so the null check below proves that the failing call cleared the
    // pointer.
    obj = &obj;
    EXPECT_EQ(host->createInstance(view, view, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
    obj = &obj;
    // The first id picks the class and the second the interface, so a known class can still fail.
    EXPECT_EQ(host->createInstance(message, view, &obj), kNoInterface) << "a message has no view face";
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(host->release(), 0u);
}

} // namespace
