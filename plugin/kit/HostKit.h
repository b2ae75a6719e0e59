#pragma once

// The host integration kit as far as the plug-in reaches it today: the kit
// root a host context may answer, its object factory, the service module's
// getter and service, and the faces the plug-in hands to them. Hosts that
// offer none of it are served without (every Linux host so far).

#include "bridge/VstBridgeApi.h"
#include "platform/vst3/Vst3Base.h"

namespace tirnplugin {

class IHostKitRoot : public vst3::FUnknown {
public:
    static constexpr vst3::Uid iid = vst3::makeUid(0xEEC89683, 0x80DB4336, 0x9177273E, 0x138A763B);
    using Base = vst3::FUnknown;

protected:
    ~IHostKitRoot() = default;

public:
    // Another kit interface by id (one reference for the caller), or null.
    virtual vst3::FUnknown* getKitInterface(const vst3::TUID iid) = 0;
};

class IHostKitObjectFactory : public vst3::FUnknown {
public:
    static constexpr vst3::Uid iid = vst3::makeUid(0x7EA3DDA1, 0x07904977, 0x97A48588, 0xC1B71185);
    using Base = vst3::FUnknown;

protected:
    ~IHostKitObjectFactory() = default;

public:
    // The object whose attribute has value (one reference), or null.
    virtual vst3::FUnknown* createObject(const char* attribute, const char* value) = 0;
    virtual void releaseObject(vst3::FUnknown* object) = 0;
};

// One port of the host (MIDI or audio, in or out).
class IHostKitPort : public vst3::FUnknown {
protected:
    ~IHostKitPort() = default;

public:
    // Writes the identifier, at most size units with the terminator.
    virtual bool getIdentifier(vst3::char16* text, vst3::int32 size) = 0;
    // kind: "audio" or "midi".
    virtual bool isType(const char* kind) = 0;
    // flag: "virtual" or "proxy".
    virtual bool hasFlag(const char* flag) = 0;
    virtual bool isInput() = 0;
    virtual const vst3::char16* getDeviceName() = 0;
    virtual const vst3::char16* getDisplayName() = 0;
    virtual bool isEnabled() = 0;
    virtual void setEnabled(bool enabled) = 0;
};

class IHostKitPortList : public vst3::FUnknown {
public:
    static constexpr vst3::Uid iid = vst3::makeUid(0xB6C29A8E, 0x5476493E, 0xA8E99F1C, 0xB51AB756);
    using Base = vst3::FUnknown;

protected:
    ~IHostKitPortList() = default;

public:
    virtual vst3::int32 getPortCount() = 0;
    // The list's own port (no reference added), or null.
    virtual IHostKitPort* getPort(vst3::int32 index) = 0;
    virtual IHostKitPort* findPort(const vst3::char16* identifier) = 0;
    virtual vst3::int32 assignPort(IHostKitPort* port) = 0;
};

class IHostKitRoutingItem : public vst3::FUnknown {
public:
    static constexpr vst3::Uid iid = vst3::makeUid(0xE934BAB8, 0xBE4E457C, 0x9C0F1910, 0xBF641ADC);
    using Base = vst3::FUnknown;

protected:
    ~IHostKitRoutingItem() = default;

public:
    virtual void setArrangement(vst3::int32 arrangement) = 0;
    virtual void setChannelPort(vst3::int32 channel, IHostKitPort* port) = 0;
};

// Asked of the host's component handler.
class IHostKitRouting : public vst3::FUnknown {
public:
    static constexpr vst3::Uid iid = vst3::makeUid(0x1D5AAE13, 0x59D54632, 0x81D0B9F5, 0x61394030);
    using Base = vst3::FUnknown;

protected:
    ~IHostKitRouting() = default;

public:
    virtual vst3::tresult setAudioInputRouting(vst3::int32 a, vst3::int32 b, IHostKitRoutingItem** items,
                                               vst3::int32 count) = 0;
    virtual vst3::tresult setMidiRouting(IHostKitPort** inputs, vst3::int32 inputCount, IHostKitPort** outputs,
                                         vst3::int32 outputCount) = 0;
};

// An object of the host's mixer tree. Its value face and list face are
// asked for by the ids below.
class IHostKitMixerObject : public vst3::FUnknown {
protected:
    ~IHostKitMixerObject() = default;

public:
    virtual const char* getName() = 0;
    virtual vst3::int32 getIntValue() = 0;
    // One reference for the caller, or null.
    virtual IHostKitMixerObject* getChild(const char* name) = 0;
    virtual vst3::int32 getChildCount() = 0;
    // One reference for the caller, or null.
    virtual IHostKitMixerObject* getChildAt(vst3::int32 index) = 0;
    virtual bool getStringValue(vst3::char16* text, vst3::int32 size) = 0;
    virtual void setIntValue(vst3::int32 value, vst3::int32 notify) = 0;
};

inline constexpr vst3::Uid kMixerValueFaceIid = vst3::makeUid(0x2E61B9C2, 0xAB2F47C9, 0x9CFB458B, 0xDB6E4E1F);
inline constexpr vst3::Uid kMixerListFaceIid = vst3::makeUid(0xAA9BD1AE, 0x0EF94229, 0xB79F96F0, 0xA9BB031D);
inline constexpr vst3::Uid kOlderMixerValueFaceIid = vst3::makeUid(0x7996D80C, 0x0C444221, 0xBD9EA6D8, 0x79F33A3E);
inline constexpr vst3::Uid kOlderMixerListFaceIid = vst3::makeUid(0x967572B2, 0x3AA243EB, 0xA4ECACCC, 0xA81F8205);

class IHostKitMixerAccess : public vst3::FUnknown {
public:
    static constexpr vst3::Uid iid = vst3::makeUid(0x7F60CB8A, 0xB7784BB5, 0x9465FBB7, 0xF9CCC827);
    using Base = vst3::FUnknown;

protected:
    ~IHostKitMixerAccess() = default;

public:
    // One reference for the caller, or null.
    virtual IHostKitMixerObject* findObject(const char* name, vst3::int32 flags) = 0;
};

class IHostKitInstrumentSlot : public vst3::FUnknown {
public:
    static constexpr vst3::Uid iid = vst3::makeUid(0x52F474D9, 0xA7284CA5, 0xA9CC0C30, 0x7B17127A);
    using Base = vst3::FUnknown;

protected:
    ~IHostKitInstrumentSlot() = default;

public:
    virtual bool belongsTo(IHostKitMixerObject* channel) = 0;
};

// The host application as the kit shows it: whether a service may let the
// editor bridge go.
class IHostKitApplication : public vst3::FUnknown {
public:
    static constexpr vst3::Uid iid = vst3::makeUid(0x1BC82887, 0x0EE84A33, 0x8981D81E, 0x7B58EC93);
    using Base = vst3::FUnknown;

protected:
    ~IHostKitApplication() = default;

public:
    virtual bool mayUnloadBridge() = 0;
};

// The plug-in's face the service hands its connection to.
class IExternalPlugin : public vst3::FUnknown {
protected:
    ~IExternalPlugin() = default;

public:
    virtual vst3::tresult setEditorConnection(VstIEditorConnect* connection, void* module) = 0;
};

// The service module's shared connection.
class IExtensionVSTService : public vst3::FUnknown {
protected:
    ~IExtensionVSTService() = default;

public:
    // 0 when the client received the connection, 1 otherwise.
    virtual vst3::tresult attach(IExternalPlugin* client) = 0;
    virtual vst3::tresult detach(IExternalPlugin* client) = 0;
    virtual bool isFree() = 0;
};

class IExtensionVSTServiceGetter : public vst3::FUnknown {
public:
    static constexpr vst3::Uid iid = vst3::makeUid(0x2758ADE5, 0x29814F68, 0xB7CC7A65, 0xD8DAC9DF);
    using Base = vst3::FUnknown;

protected:
    ~IExtensionVSTServiceGetter() = default;

public:
    // The service, no reference added; null when there is none.
    virtual IExtensionVSTService* getService() = 0;
};

// The controller's extension face for hosts that integrate with it.
class IExternalEffectUsingHXA : public vst3::FUnknown {
public:
    static constexpr vst3::Uid iid = vst3::makeUid(0x07938E89, 0xBA0D4CA8, 0x8C7286AB, 0xA9DDA95B);
    using Base = vst3::FUnknown;

protected:
    ~IExternalEffectUsingHXA() = default;

public:
    virtual vst3::tresult startHostIntegration() = 0;
    // Writes the face's version value.
    virtual vst3::tresult getValue(float* value) = 0;
};

} // namespace tirnplugin
