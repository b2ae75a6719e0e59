#include "core/midi/BulkDumpRequest.h"

namespace N4VEditorMidi {

namespace {

constexpr unsigned char kTemplate[10] = {0xF0, 0x43, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF7};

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
