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
