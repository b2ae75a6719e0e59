#pragma once

// The edit-controller base a plug-in derives from: the parameter container
// with the host's value calls, the component handler through which edits
// reach the host, the connection point and the dependent face. A derived
// class fills the container in initialize.
//
// Threads: the host's UI thread, except where a method says otherwise.

#include "platform/vst3/ComponentBase.h"

#include <map>
#include <memory>
#include <string_view>
#include <vector>

namespace vst3 {

// One host parameter: its record and its normalised value (0..1).
class Parameter {
public:
    explicit Parameter(const ParameterInfo& info);
    virtual ~Parameter() = default;

    const ParameterInfo& getInfo() const { return info_; }
    ParamValue getNormalized() const { return value_; }
    // Clamps to 0..1; false when the value did not change.
    virtual bool setNormalized(ParamValue value);
    // "%.4f" of the normalised value.
    virtual void toString(ParamValue valueNormalized, String128 string) const;
    virtual bool fromString(const TChar* string, ParamValue& valueNormalized) const;
    virtual ParamValue toPlain(ParamValue valueNormalized) const;
    virtual ParamValue toNormalized(ParamValue plainValue) const;

protected:
    ParameterInfo info_;
    ParamValue value_ = 0;
};

class EditController : public ComObject<IEditController, IEditController2, IConnectionPoint, IDependent> {
public:
    // IPluginBase. terminate drops the parameters and the handler.
    tresult initialize(FUnknown* context) override;
    tresult terminate() override;

    // IEditController.
    tresult setComponentState(IBStream* state) override;
    tresult setState(IBStream* state) override;
    tresult getState(IBStream* state) override;
    int32 getParameterCount() override;
    tresult getParameterInfo(int32 paramIndex, ParameterInfo& info) override;
    tresult getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) override;
    tresult getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) override;
    ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) override;
    ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) override;
    ParamValue getParamNormalized(ParamID id) override;
    tresult setParamNormalized(ParamID id, ParamValue value) override;
    tresult setComponentHandler(IComponentHandler* handler) override;
    // No view unless a derived class makes one.
    IPlugView* createView(FIDString name) override;

    // IEditController2: nothing offered.
    tresult setKnobMode(KnobMode mode) override;
    tresult openHelp(TBool onlyCheck) override;
    tresult openAboutBox(TBool onlyCheck) override;

    // IConnectionPoint.
    tresult connect(IConnectionPoint* other) override;
    tresult disconnect(IConnectionPoint* other) override;
    tresult notify(IMessage* message) override;

    // IDependent: nothing to follow unless a derived class does.
    void update(FUnknown* changedUnknown, int32 message) override;

    // The edit calls, passed to the host's handler; kResultFalse without one.
    tresult beginEdit(ParamID id);
    tresult performEdit(ParamID id, ParamValue valueNormalized);
    tresult endEdit(ParamID id);
    tresult restartComponent(int32 flags);

protected:
    EditController() = default;
    ~EditController() override = default;

    // Takes the parameter; a second one with the same id is refused (null).
    Parameter* addParameter(std::unique_ptr<Parameter> parameter);
    Parameter* parameter(ParamID id) const;
    void removeAllParameters();

    FUnknown* hostContext() const { return component_.hostContext(); }
    IConnectionPoint* peer() const { return component_.peer(); }
    IComponentHandler* componentHandler() const { return handler_.get(); }
    Ref<IMessage> allocateMessage() const { return component_.allocateMessage(); }
    tresult sendMessage(IMessage* message) const { return component_.sendMessage(message); }

private:
    ComponentBase component_;
    Ref<IComponentHandler> handler_;
    std::vector<std::unique_ptr<Parameter>> parameters_;
    std::map<ParamID, Parameter*> byId_;
};

} // namespace vst3
