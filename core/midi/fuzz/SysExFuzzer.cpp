// Hands arbitrary bytes, as a received message, to every recogniser and to
// a template of every message kind.
//
// Checked: nothing is read outside the bytes (AddressSanitizer watches the
// exact-size input), the narrower bulk recognisers imply the bulk one, the
// checksum test agrees with an independent sum, and a message a template
// accepts is rebuilt by a builder of that kind with the same address.

#include "core/midi/SysExMessages.h"
#include "platform/sysex/Dialect.h"
#include "tests/support/FuzzRequire.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

using namespace N4VEditorMidi;

using FuzzSupport::require;

namespace {

using Recogniser = bool (*)(int, const unsigned char*);

bool checkSumHolds(int length, const unsigned char* bytes)
{
    if (length < 2)
        return false;
    unsigned sum = 0;
    for (int i = 7; i < length - 2; ++i)
        sum += bytes[i];
    return bytes[length - 2] == ((0x100 - (sum & 0xFF)) & 0x7F);
}

template <class Message> void checkKind(int length, const unsigned char* bytes)
{
    Message probe;
    const bool kind = probe.compareMessageKind(length, bytes);
    if (kind)
        require(length >= probe.size(), "a message of the kind is long enough");
    const Address received = probe.getAddress(length, bytes);
    require(probe.compareAddress(length, bytes) == (kind && received == probe.getAddress()),
            "the address check is the kind check plus the address");

    const std::optional<Address> checked = probe.readAddress(length, bytes);
    require(!checked || (kind && *checked == received && bytes[length - 1] == Dialect::kEnd),
            "a checked address is only read from a whole message of the kind");

    Message matching;
    matching.setAddress(received);
    if (!kind)
        return;
    require(matching.compareAddress(length, bytes), "a template with the received address matches");
    // A builder on the sender's device number makes a message its template
    // accepts.
    Message built;
    built.setDeviceNumber(bytes[2] & 0x0F);
    built.setAddress(received);
    require(matching.compareAddress(built.size(), built.msg()), "the rebuilt message matches");
    require(built.msg()[0] == Dialect::kStart && built.msg()[built.size() - 1] == Dialect::kEnd,
            "a built message is framed");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 4096)
        return 0;
    const int length = static_cast<int>(size);
    const unsigned char* bytes = size != 0 ? data : nullptr;

    const bool bulk = isBulkDumpMessage(length, bytes);
    for (Recogniser narrower : {isBulkHeaderFooter, isFavoritesFlagBulkDump, isBlock0CBulkDump, isListedBulkBlock})
        if (narrower(length, bytes))
            require(bulk, "a kind of bulk dump is a bulk dump");
    for (Recogniser any : {isBulkDumpMessage, isBulkCheckSumValid, isBulkHeaderFooter, isFavoritesFlagBulkDump,
                           isBlock0CBulkDump, isListedBulkBlock, isAcknowledgeMessage}) {
        require(!any(-length - 1, bytes), "a negative length is no message");
        require(!any(length, nullptr), "no bytes are no message");
    }
    require(isBulkCheckSumValid(length, bytes) == (bytes != nullptr && checkSumHolds(length, bytes)),
            "the checksum test sums bytes 7 to the checksum");
    if (isAcknowledgeMessage(length, bytes))
        require(length == 5 && bytes[4] == Dialect::kEnd, "an acknowledge is five bytes");

    checkKind<CParameterChange>(length, bytes);
    checkKind<CParameterChangeRequest>(length, bytes);
    checkKind<CParameterRequest>(length, bytes);
    checkKind<CBulkDumpRequest>(length, bytes);
    checkKind<CBulkDump>(length, bytes);
    return 0;
}
