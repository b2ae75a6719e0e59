#pragma once

// The proof plug-in's edit controller: the one parameter, the component
// state, and the editor view.
//
// Threads: every method on the host's UI thread. The controller keeps no
// state of its own; the processor's state carries the parameter.

#include "platform/vst3/Vst3Object.h"
#include "platform/vst3/Vst3View.h"

namespace proof {

class ProofController : public vst3::ComObject<vst3::IEditController, vst3::IConnectionPoint> {
public:
    static vst3::FUnknown* create();

    vst3::tresult initialize(vst3::FUnknown* context) override;
    vst3::tresult terminate() override;

    vst3::tresult setComponentState(vst3::IBStream* state) override;
    vst3::tresult setState(vst3::IBStream* state) override;
    vst3::tresult getState(vst3::IBStream* state) override;
    vst3::int32 getParameterCount() override;
    vst3::tresult getParameterInfo(vst3::int32 paramIndex, vst3::ParameterInfo& info) override;
    vst3::tresult getParamStringByValue(vst3::ParamID id, vst3::ParamValue valueNormalized,
                                        vst3::String128 string) override;
    vst3::tresult getParamValueByString(vst3::ParamID id, vst3::TChar* string,
                                        vst3::ParamValue& valueNormalized) override;
    vst3::ParamValue normalizedParamToPlain(vst3::ParamID id, vst3::ParamValue valueNormalized) override;
    vst3::ParamValue plainParamToNormalized(vst3::ParamID id, vst3::ParamValue plainValue) override;
    vst3::ParamValue getParamNormalized(vst3::ParamID id) override;
    vst3::tresult setParamNormalized(vst3::ParamID id, vst3::ParamValue value) override;
    vst3::tresult setComponentHandler(vst3::IComponentHandler* handler) override;
    // "editor" gives a new view (no Qt work yet); any other name null.
    vst3::IPlugView* createView(vst3::FIDString name) override;

    vst3::tresult connect(vst3::IConnectionPoint* other) override;
    vst3::tresult disconnect(vst3::IConnectionPoint* other) override;
    vst3::tresult notify(vst3::IMessage* message) override;

    // The view's slider reports an edit: begin, perform, end through the
    // host's component handler, so the host sends it to the processor.
    void editFromView(vst3::ParamValue value);

protected:
    ~ProofController() override;

private:
    ProofController() = default;

    vst3::ParamValue level_ = 0.5;
    vst3::FUnknown* context_ = nullptr;
    vst3::IComponentHandler* handler_ = nullptr;
    vst3::IConnectionPoint* peer_ = nullptr;
    bool initialized_ = false;
};

} // namespace proof
