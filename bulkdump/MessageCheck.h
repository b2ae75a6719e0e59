#pragma once

// The classification that every system-exclusive message from the
// instrument goes through before the bulk dump assistant acts on it
// (BDA::BulkDumpAssistant::checkBulkDumpMessage answers it).
//
// In order, the first rule that applies decides: not F0 (6); shorter than 10
// bytes, another maker, or not this model (5); device setting "off" (8);
// another device (9); then by kind: a bulk dump must be exactly its byte
// count + 9 bytes long with a count of at least 4, end in F7 and carry no
// byte above 7F (else 11), needs the receive switch on (else 10) and a
// correct checksum (0, else 7); a bulk request must be exactly 10 bytes
// ending in F7 with no byte above 7F (else 11) and needs the receive switch
// (1, else 10); parameter changes 2, parameter requests 3, kind 4 is 4,
// every other kind 11.
//
// This model: bytes 3-4 are 7F 1C and the last model id byte (byte 7 of a
// bulk dump, byte 5 of the others) is 00 or 01, so another model's dump
// never reaches this instrument's models.
//
// Changes nothing but prints a line for each refusal past the model test;
// reads nothing outside bytes/length.

#include "bulkdump/BulkMsgType.h"
#include "bulkdump/cvlbda_export.h"

#include <cstdint>

namespace CMA {
class JobTools;
}

namespace BDA {

CVLBDA_API BulkMsgType classifyBulkMessage(CMA::JobTools& tools, const unsigned char* bytes, std::uint32_t length);

} // namespace BDA
