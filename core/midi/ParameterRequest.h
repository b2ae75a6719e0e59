#pragma once

// Parameter request: F0 43 3n 7F 1C 00 ah am al F7 (always 10 bytes). The
// instrument answers with a parameter change to the same address.

#include "core/console_export.h"
#include "core/midi/MessageSuperClass.h"

namespace N4VEditorMidi {

class CONSOLE_API CParameterRequest : public MessageSuperClass {
public:
    CParameterRequest();

    int size() const override { return 10; }

protected:
    int devNumPos() const override { return 2; }
    int addressPos() const override { return 6; }
    int idPos() const override { return 3; }
    unsigned char msgBase(int index) const override;
};

} // namespace N4VEditorMidi
