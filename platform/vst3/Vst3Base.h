#pragma once

// The base of our own VST 3 declarations for Linux hosts: plain types, result
// values, interface ids and the interfaces every module speaks (FUnknown,
// the plug-in base, the factory, streams, dependents).
//
// Binary rules that a real host relies on, and that every declaration here
// keeps: no calling-convention attribute and natural alignment; int32 is int,
// char16 is char16_t; interfaces have only pure virtual methods in the order
// the host calls them through, and never a virtual destructor (it would shift
// every later slot); an interface id is 16 bytes holding four 32-bit words,
// each big-endian, so the bytes read like the id's hex text.

#include "platform/byteorder/ByteOrder.h"

#include <array>
#include <cstdint>

namespace vst3 {

using int8 = std::int8_t;
using uint8 = std::uint8_t;
using int16 = std::int16_t;
using uint16 = std::uint16_t;
using int32 = std::int32_t;
using uint32 = std::uint32_t;
using int64 = std::int64_t;
using uint64 = std::uint64_t;
using char16 = char16_t;
using TChar = char16;
using TBool = uint8;
using tresult = int32;
using FIDString = const char*;
using CString = const char*;
using TUID = char[16];
using String128 = TChar[128];

static_assert(sizeof(int32) == sizeof(int), "int32 must be the platform int");
static_assert(sizeof(char16) == 2, "host texts are UTF-16 code units");

// Result values of non-COM platforms.
inline constexpr tresult kNoInterface = -1;
inline constexpr tresult kResultOk = 0;
inline constexpr tresult kResultTrue = kResultOk;
inline constexpr tresult kResultFalse = 1;
inline constexpr tresult kInvalidArgument = 2;
inline constexpr tresult kNotImplemented = 3;
inline constexpr tresult kInternalError = 4;
inline constexpr tresult kNotInitialized = 5;
inline constexpr tresult kOutOfMemory = 6;

// An interface or class id in its Linux byte order.
using Uid = std::array<char, 16>;

constexpr Uid makeUid(uint32 w1, uint32 w2, uint32 w3, uint32 w4)
{
    unsigned char bytes[16] = {};
    const uint32 words[4] = {w1, w2, w3, w4};
    for (unsigned w = 0; w < 4; ++w)
        ByteOrder::storeBE(bytes + 4 * w, words[w], 4);
    Uid uid{};
    for (std::size_t i = 0; i < 16; ++i)
        uid[i] = static_cast<char>(bytes[i]);
    return uid;
}

// Compares a 16-byte id given by a host (which may be null) with ours.
bool uidEqual(const char* id, const Uid& uid);

class FUnknown {
public:
    static constexpr Uid iid = makeUid(0x00000000, 0x00000000, 0xC0000000, 0x00000046);

protected:
    // No destructor slot: a host never deletes through an interface.
    ~FUnknown() = default;

public:
    virtual tresult queryInterface(const TUID id, void** obj) = 0;
    virtual uint32 addRef() = 0;
    virtual uint32 release() = 0;
};

class IPluginBase : public FUnknown {
public:
    static constexpr Uid iid = makeUid(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);
    using Base = FUnknown;

protected:
    // No destructor slot: a host never deletes through an interface.
    ~IPluginBase() = default;

public:
    virtual tresult initialize(FUnknown* context) = 0;
    virtual tresult terminate() = 0;
};

// ---- factory ---------------------------------------------------------------

struct PFactoryInfo {
    enum FactoryFlags : int32 {
        kNoFlags = 0,
        kClassesDiscardable = 1 << 0,
        kLicenseCheck = 1 << 1,
        kComponentNonDiscardable = 1 << 3,
        kUnicode = 1 << 4,
    };
    char vendor[64];
    char url[256];
    char email[128];
    int32 flags;
};

struct PClassInfo {
    enum ClassCardinality : int32 { kManyInstances = 0x7FFFFFFF };
    TUID cid;
    int32 cardinality;
    char category[32];
    char name[64];
};

struct PClassInfo2 {
    TUID cid;
    int32 cardinality;
    char category[32];
    char name[64];
    uint32 classFlags;
    char subCategories[128];
    char vendor[64];
    char version[64];
    char sdkVersion[64];
};

struct PClassInfoW {
    TUID cid;
    int32 cardinality;
    char category[32];
    char16 name[64];
    uint32 classFlags;
    char subCategories[128];
    char16 vendor[64];
    char16 version[64];
    char16 sdkVersion[64];
};

static_assert(sizeof(PFactoryInfo) == 452);
static_assert(sizeof(PClassInfo) == 116);
static_assert(sizeof(PClassInfo2) == 440);
static_assert(sizeof(PClassInfoW) == 696);

class IPluginFactory : public FUnknown {
public:
    static constexpr Uid iid = makeUid(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);
    using Base = FUnknown;

protected:
    // No destructor slot: a host never deletes through an interface.
    ~IPluginFactory() = default;

public:
    virtual tresult getFactoryInfo(PFactoryInfo* info) = 0;
    virtual int32 countClasses() = 0;
    virtual tresult getClassInfo(int32 index, PClassInfo* info) = 0;
    virtual tresult createInstance(FIDString cid, FIDString id, void** obj) = 0;
};

class IPluginFactory2 : public IPluginFactory {
public:
    static constexpr Uid iid = makeUid(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
    using Base = IPluginFactory;

protected:
    // No destructor slot: a host never deletes through an interface.
    ~IPluginFactory2() = default;

public:
    virtual tresult getClassInfo2(int32 index, PClassInfo2* info) = 0;
};

class IPluginFactory3 : public IPluginFactory2 {
public:
    static constexpr Uid iid = makeUid(0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931);
    using Base = IPluginFactory2;

protected:
    // No destructor slot: a host never deletes through an interface.
    ~IPluginFactory3() = default;

public:
    virtual tresult getClassInfoUnicode(int32 index, PClassInfoW* info) = 0;
    virtual tresult setHostContext(FUnknown* context) = 0;
};

// ---- streams ----------------------------------------------------------------

class IBStream : public FUnknown {
public:
    static constexpr Uid iid = makeUid(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);
    using Base = FUnknown;

protected:
    // No destructor slot: a host never deletes through an interface.
    ~IBStream() = default;

public:
    enum IStreamSeekMode : int32 { kIBSeekSet = 0, kIBSeekCur = 1, kIBSeekEnd = 2 };

    // numBytes in bytes; numBytesRead/Written may be null.
    virtual tresult read(void* buffer, int32 numBytes, int32* numBytesRead) = 0;
    virtual tresult write(void* buffer, int32 numBytes, int32* numBytesWritten) = 0;
    virtual tresult seek(int64 pos, int32 mode, int64* result) = 0;
    virtual tresult tell(int64* pos) = 0;
};

class ISizeableStream : public FUnknown {
public:
    static constexpr Uid iid = makeUid(0x04F9549E, 0xE02F4E6E, 0x87E86A87, 0x47F4E17F);
    using Base = FUnknown;

protected:
    // No destructor slot: a host never deletes through an interface.
    ~ISizeableStream() = default;

public:
    virtual tresult getStreamSize(int64& size) = 0;
    virtual tresult setStreamSize(int64 size) = 0;
};

// ---- dependents -------------------------------------------------------------

class IDependent : public FUnknown {
public:
    static constexpr Uid iid = makeUid(0xF52B7AAE, 0xDE72416D, 0x8AF18ACE, 0x9DD7BD5E);
    using Base = FUnknown;

protected:
    // No destructor slot: a host never deletes through an interface.
    ~IDependent() = default;

public:
    enum ChangeMessage : int32 { kWillChange = 0, kChanged = 1, kDestroyed = 2, kWillDestroy = 3 };

    virtual void update(FUnknown* changedUnknown, int32 message) = 0;
};

class IUpdateHandler : public FUnknown {
public:
    static constexpr Uid iid = makeUid(0xF5246D56, 0x86544D60, 0xB026AFB5, 0x7A697B37);
    using Base = FUnknown;

protected:
    // No destructor slot: a host never deletes through an interface.
    ~IUpdateHandler() = default;

public:
    virtual tresult addDependent(FUnknown* object, IDependent* dependent) = 0;
    virtual tresult removeDependent(FUnknown* object, IDependent* dependent) = 0;
    virtual tresult triggerUpdates(FUnknown* object, int32 message) = 0;
    virtual tresult deferUpdates(FUnknown* object, int32 message) = 0;
};

} // namespace vst3
