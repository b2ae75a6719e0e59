#pragma once

// CMA::MasterParameterModel: one master: the mode and program it recalls
// and the keyboard zones, each transmitting to the tone generator and to
// MIDI with its own channel, range, transposition, volume, pan, bank,
// program and controller switches.
//
// One thread at a time, like every model root.

#include "modeltree/ModelNode.h"
#include "modeltree/ModelNodeArray.h"
#include "parammodel/CustomModelRoot.h"
#include "parammodel/ListParamSpec.h"
#include "parammodel/ModelParams.h"
#include "parammodel/cvlcma_export.h"

#include <cstdint>

namespace CMA {

struct MasterModelSpec {
    std::uint16_t zoneSum;
};

extern CVLCMA_API const ParamSpec<std::uint8_t> masterCommonParam8Spec[8];
// "Mode Change" takes the values 0, 1 and 3.
extern CVLCMA_API const ValueList masterCommonLists[1];
extern CVLCMA_API const ParamSpec<std::uint8_t> masterZoneParam8Spec[33];

class CVLCMA_API MasterParameterModel : public CustomModelRoot {
public:
    class CVLCMA_API CommonNode : public ModelSrv::ModelNode {
    public:
        using Param8SpecInterface = ListParamSpec<masterCommonParam8Spec, 8, masterCommonLists, 1>;

        CommonNode(ModelSrv::ModelPart* parent, const char* name);
        void initialize(bool notify);

        ModelLeafStr<21> name{this, "name"};
        Param8SpecInterface spec8;
        ModelParams<std::uint8_t> param8{this, "param8", &spec8};
    };

    class CVLCMA_API ZoneNode : public ModelSrv::ModelNode {
    public:
        // Zone 0 transmits to MIDI and to the tone generator by default.
        class CVLCMA_API ExceptionalParam8 : public ModelParams<std::uint8_t> {
        public:
            ExceptionalParam8(ZoneNode* owner, const char* name, Spec* spec);
            std::uint8_t getCurrentDefault() override;

        private:
            ZoneNode* owner;
        };

        ZoneNode(ModelSrv::ModelPart* parent, const char* name);
        void initialize(bool notify);

        ParamSpecInterface<std::uint8_t, masterZoneParam8Spec, 33> spec8;
        ExceptionalParam8 param8{this, "param8", &spec8};
    };

    MasterParameterModel(EvtSrv::EventPortManager* manager, const MasterModelSpec& spec);
    ~MasterParameterModel() override;

    void initialize(bool notify);
    // forwardOnly of the parameter blocks (not the name).
    void enableReflect(bool on);
    // updateEnabled of the name and the parameter blocks.
    void enableUpdate(bool on);
    std::uint16_t getZoneSum() const { return modelSpec.zoneSum; }

private:
    MasterModelSpec modelSpec;

public:
    CommonNode common{this, "common"};
    ModelSrv::ModelNodeArray<ZoneNode, 0> zone{this, "zone", modelSpec.zoneSum};
};

} // namespace CMA
