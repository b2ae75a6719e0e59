#include "core/midi/ParameterRequest.h"

namespace N4VEditorMidi {

namespace {

constexpr unsigned char kTemplate[10] = {0xF0, 0x43, 0x30, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF7};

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
