// Feeds arbitrary inbox messages to a mailslot carrier manager that has one
// public port, as the receive loop would (and as a thread waiting for a
// reply would): the reader's checks first, then execEvent or
// execEventInSync.
//
// Input: one byte choosing the path (bit 0: in sync), then the message.
// Checked: no crash or sanitizer report, and nothing reaches the port from
// a sender it never registered.

#include "eventports/EventHeader.h"
#include "eventports/EventPortManager.h"
#include "eventports/MailSlotCarrier.h"
#include "eventports/MemoryHolder.h"
#include "platform/cvljstd/JDebug.h"
#include "tests/support/FuzzRequire.h"
#include "tests/support/RecordingPort.h"

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    static PortTest::QuickSettings env;
    static char root[] = "/tmp/tirn-mailslot-fuzz-XXXXXX";
    static const bool ready = ::mkdtemp(root) != nullptr && ::setenv("TMPDIR", root, 1) == 0;
    if (!ready || size < 1)
        return 0;
    JSTD::JDebug::Capture quiet;
    EvtSrv::EventPortManager manager(EvtSrv::ConBehave_UseNothing);
    auto* mail = new EvtSrv::MailSlotCarrierManager(&manager);
    manager.addCarrierManager(mail);
    PortTest::RecordingPort server(&manager);
    server.makePublic("S", nullptr);

    const bool inSync = bytes[0] & 1;
    const std::size_t length = size - 1;
    if (!EvtSrv::MailSlotCarrierManager::isAcceptable(static_cast<std::uint32_t>(length), static_cast<long>(::getuid()),
                                                      bytes + 1))
        return 0;
    EvtSrv::MemoryHolder event;
    event.getCurrentPointer(static_cast<std::uint32_t>(length - EvtSrv::MemoryHolder::HeaderSize));
    event.setCurrentOffset(static_cast<std::uint32_t>(length));
    for (std::size_t i = 0; i < length; ++i)
        event.getHeaderPointer()[i] = bytes[1 + i];
    event.rewind();
    const auto header = EvtSrv::event_header_t::read(event);
    if (inSync)
        mail->execEventInSync(header.kind, event);
    else
        mail->execEvent(event);
    FuzzSupport::require(server.received.empty(), "an event from a sender that was never registered");
    return 0;
}
