/*
 * Fills a ten-byte bulk dump request from its template; the constructor calls initialize() itself
 * because a base constructor cannot reach this class's msgBase().
 */
#include "core/midi/BulkDumpRequest.h"

#include "platform/sysex/Dialect.h"

namespace N4VEditorMidi {

namespace {

constexpr unsigned char kTemplate[10] = {
    Dialect::kStart, Dialect::kMakerId, Dialect::kKindBulkDumpRequest, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    Dialect::kEnd};

} // namespace

CBulkDumpRequest::CBulkDumpRequest()
{
    CBulkDumpRequest::initialize();
}

unsigned char CBulkDumpRequest::msgBase(int index) const
{
    return templateByte(kTemplate, sizeof kTemplate, index, size());
}

} // namespace N4VEditorMidi
