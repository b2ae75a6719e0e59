#include "core/midi/tests/StubMidiProxy.h"
#include "core/midi/tests/TestMidiProxy.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>

namespace {

// The table slot of a virtual operation (Itanium ABI: a pointer to a
// virtual member holds 1 + its byte offset in the table).
template <class F> std::ptrdiff_t slotOf(F member)
{
    std::ptrdiff_t raw = 0;
    static_assert(sizeof(member) >= sizeof(raw));
    std::memcpy(&raw, &member, sizeof(raw));
    return (raw - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

} // namespace

TEST(MidiProxy, KeepsItsOperationsInTheirSlots)
{
    // read, the destructor (two entries), write, portIdentity, openPorts,
    // setNormalPort, closePorts: add-ons call them through the table.
    EXPECT_EQ(slotOf(&TMIDIProxyInOut::read), 0);
    EXPECT_EQ(slotOf(&TMIDIProxyInOut::write), 3);
    EXPECT_EQ(slotOf(static_cast<QUuid (TMIDIProxyInOut::*)(int)>(&TMIDIProxyInOut::portIdentity)), 4);
    EXPECT_EQ(slotOf(&TMIDIProxyInOut::openPorts), 5);
    EXPECT_EQ(slotOf(&TMIDIProxyInOut::setNormalPort), 6);
    EXPECT_EQ(slotOf(&TMIDIProxyInOut::closePorts), 7);
}

TEST(MidiProxy, AProxyOfAnotherLibraryCrossCastsToItsPortAccessor)
{
    std::unique_ptr<TMIDIProxyInOut> proxy(makeTestMidiProxy());
    auto* accessor = dynamic_cast<IMIDIPortAccessor*>(proxy.get());
    ASSERT_NE(accessor, nullptr);
    EXPECT_EQ(accessor->numberOfPlugs(true), 0);
    const QUuid a = QUuid::createUuidV5(QUuid(), QStringLiteral("a"));
    EXPECT_TRUE(proxy->openPorts(a, QUuid()));
    EXPECT_EQ(proxy->portIdentity(0), a);
    proxy->closePorts();
    EXPECT_TRUE(proxy->portIdentity(0).isNull());
    // A proxy without an accessor gives none.
    StubMidiProxy plain;
    EXPECT_EQ(dynamic_cast<IMIDIPortAccessor*>(static_cast<TMIDIProxyInOut*>(&plain)), nullptr);
}
