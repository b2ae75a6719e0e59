#include "core/midi/Address.h"

namespace N4VEditorMidi {

int registerAddressMetaType()
{
    return qRegisterMetaType<Address>("N4VEditorMidi::Address");
}

namespace {

// Signal connections by signature string can be made by any module as soon
// as this library is loaded, before anyone has touched the type: register
// it at load time.
[[maybe_unused]] const int addressMetaTypeAtLoad = registerAddressMetaType();

} // namespace

} // namespace N4VEditorMidi
