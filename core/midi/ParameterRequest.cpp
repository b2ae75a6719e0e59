#include "core/midi/ParameterRequest.h"

#include "platform/sysex/Dialect.h"

namespace N4VEditorMidi {

namespace {

constexpr unsigned char kTemplate[10] = {
    Dialect::kStart, Dialect::kMakerId, Dialect::kKindParameterRequest, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    Dialect::kEnd};

} // namespace

CParameterRequest::CParameterRequest()
{
    CParameterRequest::initialize();
}

unsigned char CParameterRequest::msgBase(int index) const
{
    return templateByte(kTemplate, sizeof kTemplate, index, size());
}

} // namespace N4VEditorMidi
