#pragma once

// The host-identification faces a host context may answer besides
// IHostApplication: IHostApplicationW, through which a host names itself,
// its version and build, and says whether its texts are UTF-16; and the id
// of an older identification face, which is only ever asked for.

#include "platform/vst3/Vst3Base.h"

namespace vst3 {

class IHostApplicationW : public FUnknown {
public:
    static constexpr Uid iid = makeUid(0x97E507DA, 0xE5594EEA, 0xA5AC4042, 0xE458F2B4);
    using Base = FUnknown;

protected:
    // No destructor slot: a host never deletes through an interface.
    ~IHostApplicationW() = default;

public:
    // Zero-terminated texts that stay the host's; in a host whose texts are
    // not UTF-16 they point at 8-bit text.
    virtual const char16* getHostName() = 0;
    virtual const char16* getHostVersion() = 0;
    virtual const char16* getHostBuild() = 0;
    // Writes at most 127 units and a terminating zero; 0 on success.
    virtual int32 getApplicationPath(char16 path[128]) = 0;
    // 0 when the host's texts are UTF-16.
    virtual int32 isNonUnicodeHost() = 0;
};

// The older identification face: a context that answers it is a known host.
inline constexpr Uid kLegacyHostIdentificationIid = makeUid(0xCC0B7716, 0x362B4EE5, 0x89EE5F41, 0x5458463F);

} // namespace vst3
