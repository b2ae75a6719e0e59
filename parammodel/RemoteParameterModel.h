#pragma once

// CMA::RemoteParameterModel: the remote-control template: its name, the
// name of the software instrument it is made for, two common settings, and
// per assignable controller its parameter name and identifier, control
// change number and display type.
//
// One thread at a time, like every model root.

#include "modeltree/ModelNode.h"
#include "modeltree/ModelNodeArray.h"
#include "parammodel/CustomModelRoot.h"
#include "parammodel/ModelParams.h"
#include "parammodel/ParamSpec.h"
#include "parammodel/cvlcma_export.h"

#include <cstdint>

namespace CMA {

struct RemoteModelSpec {
    std::uint16_t controllerSum;
};

extern CVLCMA_API const ParamSpec<std::uint8_t> remoteCommonParam8Spec[2];
extern CVLCMA_API const ParamSpec<std::uint8_t> remoteControllerParam8Spec[2];

class CVLCMA_API RemoteParameterModel : public CustomModelRoot {
public:
    class CVLCMA_API CommonNode : public ModelSrv::ModelNode {
    public:
        CommonNode(ModelSrv::ModelPart* parent, const char* name);
        void initialize(bool force);

        ModelLeafStr<14> templateName{this, "templateName"};
        ModelLeafStr<13> vstiName{this, "vstiName"};
        ParamSpecInterface<std::uint8_t, remoteCommonParam8Spec, 2> spec8;
        ModelParams<std::uint8_t> param8{this, "param8", &spec8};
    };

    class CVLCMA_API ControllerNode : public ModelSrv::ModelNode {
    public:
        ControllerNode(ModelSrv::ModelPart* parent, const char* name);
        void initialize(bool force);

        ModelLeafStr<16> parameterName{this, "parameterName"};
        ModelLeafStr<10> parameterId{this, "parameterId"};
        ParamSpecInterface<std::uint8_t, remoteControllerParam8Spec, 2> spec8;
        ModelParams<std::uint8_t> param8{this, "param8", &spec8};
    };

    RemoteParameterModel(EvtSrv::EventPortManager* manager, const RemoteModelSpec& spec);
    ~RemoteParameterModel() override;

    void initialize(bool force);
    // The common and controller parameter blocks (not the texts).
    void enableUpdate(bool on);
    // While on, a write to those blocks is passed to their first updater
    // and not stored.
    void enableReflect(bool on);
    std::uint16_t getControllerSum() const { return modelSpec.controllerSum; }

private:
    RemoteModelSpec modelSpec;

public:
    CommonNode common{this, "common"};
    ModelSrv::ModelNodeArray<ControllerNode, 0> controllers{this, "controllers", modelSpec.controllerSum};
};

} // namespace CMA
