#pragma once

// The class factory a module hands out from GetPluginFactory: factory
// information plus a list of classes, each with its record and a function
// that creates a new object with reference count 1. Filled once, before the
// first host call; read-only afterwards, so any thread may call it.

#include "platform/vst3/Vst3Object.h"

#include <functional>
#include <string>
#include <vector>

namespace vst3 {

struct FactoryDescription {
    std::string vendor;
    std::string url;
    std::string email;
    int32 flags = PFactoryInfo::kUnicode;
};

struct ClassDescription {
    Uid cid{};
    int32 cardinality = PClassInfo::kManyInstances;
    std::string category;
    std::string name;
    uint32 classFlags = 0;
    std::string subCategories;
    std::string vendor;
    std::string version;
    std::string sdkVersion;
    // Returns a new object with one reference, or null.
    std::function<FUnknown*()> create;
};

class PluginFactory : public ComObject<IPluginFactory3> {
public:
    explicit PluginFactory(FactoryDescription factory);

    void addClass(ClassDescription description);

    tresult getFactoryInfo(PFactoryInfo* info) override;
    int32 countClasses() override;
    // An index outside the list is kInvalidArgument.
    tresult getClassInfo(int32 index, PClassInfo* info) override;
    tresult getClassInfo2(int32 index, PClassInfo2* info) override;
    tresult getClassInfoUnicode(int32 index, PClassInfoW* info) override;
    // An unknown class is kNoInterface; an object that does not answer id is
    // released again and the result is kNoInterface with *obj null.
    tresult createInstance(FIDString cid, FIDString id, void** obj) override;
    // Keeps nothing; a module that depends on its host overrides it.
    tresult setHostContext(FUnknown* context) override;

protected:
    const std::vector<ClassDescription>& classes() const { return classes_; }

private:
    const ClassDescription* at(int32 index) const;

    FactoryDescription factory_;
    std::vector<ClassDescription> classes_;
};

} // namespace vst3
