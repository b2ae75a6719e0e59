#pragma once

// CMA::ArpeggioParameterModel: the arpeggio settings of the current voice or
// multi: a common block (switch, quantise and offsets, tempo, selection),
// sixteen part blocks (six assigned arpeggio types, forty playing
// parameters), and the editor's flags. At most four parts have their
// arpeggio switched on: the common flag "Counter" counts them, and a fifth
// switch is stored as off.
//
// One thread at a time, like every model root.

#include "modeltree/ModelLeaf.h"
#include "modeltree/ModelNode.h"
#include "modeltree/ModelNodeArray.h"
#include "parammodel/CustomModelRoot.h"
#include "parammodel/ModelParams.h"
#include "parammodel/ParamSpec.h"
#include "parammodel/cvlcma_export.h"

#include <cstdint>

namespace CMA {

extern CVLCMA_API const ParamSpec<std::uint8_t> arpeggioCommonParam8Spec[7];
extern CVLCMA_API const ParamSpec<std::uint16_t> arpeggioCommonParam16Spec[1];
extern CVLCMA_API const ParamSpec<std::uint16_t> normalArpeggioPartParam16Spec[6];
// The second row of assign-type defaults (the tenth part's alternative).
extern CVLCMA_API const std::uint16_t alternativeArpeggioPartParam16Default[6];
extern CVLCMA_API const ParamSpec<std::uint8_t> arpeggioPartParam8Spec[40];
extern CVLCMA_API const ParamSpec<std::uint8_t> arpeggioCommonFlagParam8Spec[2];
extern CVLCMA_API const ParamSpec<std::uint8_t> arpeggioPartFlagParam8Spec[2];

class CVLCMA_API ArpeggioParameterModel : public CustomModelRoot {
public:
    static constexpr std::uint16_t PartSum = 16;
    static constexpr std::uint8_t MaxSwitches = 4;

    class CVLCMA_API CommonNode : public ModelSrv::ModelNode {
    public:
        CommonNode(ModelSrv::ModelPart* parent, const char* name);
        void initialize(bool force);

        ParamSpecInterface<std::uint8_t, arpeggioCommonParam8Spec, 7> spec8;
        ModelParams<std::uint8_t> param8{this, "param8", &spec8};
        ParamSpecInterface<std::uint16_t, arpeggioCommonParam16Spec, 1> spec16;
        ModelParams<std::uint16_t> param16{this, "param16", &spec16};
    };

    class CVLCMA_API CommonFlagNode : public ModelSrv::ModelNode {
    public:
        static constexpr std::uint16_t Flag_Reflect = 0;
        static constexpr std::uint16_t Flag_Counter = 1;

        CommonFlagNode(ModelSrv::ModelPart* parent, const char* name);
        void initialize(bool force);

        ParamSpecInterface<std::uint8_t, arpeggioCommonFlagParam8Spec, 2> spec8;
        ModelParams<std::uint8_t> param8{this, "param8", &spec8};
    };

    class CVLCMA_API PartNode : public ModelSrv::ModelNode {
    public:
        static constexpr std::uint16_t Param_Switch = 0;
        static constexpr std::uint16_t Param_MidiOutChannel = 2;

        // The MIDI out channel follows the part's id; the switch is counted.
        class CVLCMA_API ExceptionalParam8 : public ModelParams<std::uint8_t> {
        public:
            ExceptionalParam8(PartNode* owner, const char* name, Spec* spec);
            std::uint8_t getCurrentDefault() override;
            bool correctElement(std::uint8_t* value, std::uint16_t index) override;

        private:
            PartNode* owner;
        };

        PartNode(ModelSrv::ModelPart* parent, const char* name);
        // defaultRow 0: the table's assign types; 1: the alternative row;
        // other: the block's own defaults.
        void initialize(std::uint8_t defaultRow, bool force);
        void setCounter(ModelParams<std::uint8_t>* flags) { counterBlock = flags; }

        ParamSpecInterface<std::uint16_t, normalArpeggioPartParam16Spec, 6> spec16;
        ModelParams<std::uint16_t> param16{this, "param16", &spec16};
        ParamSpecInterface<std::uint8_t, arpeggioPartParam8Spec, 40> spec8;
        ExceptionalParam8 param8{this, "param8", &spec8};

    private:
        ModelParams<std::uint8_t>* counterBlock = nullptr;
    };

    class CVLCMA_API PartFlagNode : public ModelSrv::ModelNode {
    public:
        PartFlagNode(ModelSrv::ModelPart* parent, const char* name);
        void initialize(bool force);

        ParamSpecInterface<std::uint8_t, arpeggioPartFlagParam8Spec, 2> spec8;
        ModelParams<std::uint8_t> param8{this, "param8", &spec8};
    };

    explicit ArpeggioParameterModel(EvtSrv::EventPortManager* manager);
    ~ArpeggioParameterModel() override;

    // withFlags false resets only "Counter" (to 0) of the flags.
    void initialize(bool part10Alternative, bool force, bool withFlags);
    void enableUpdate(bool on);
    static std::uint16_t getPartSum() { return PartSum; }

    CommonNode common{this, "common"};
    ModelSrv::ModelNodeArray<PartNode, PartSum> parts{this, "parts", PartSum};
    CommonFlagNode commonFlag{this, "commonFlag"};
    ModelSrv::ModelNodeArray<PartFlagNode, PartSum> partsFlag{this, "partsFlag", PartSum};
    ModelSrv::ModelLeafLimit<std::uint8_t, 0, 1> editFlag{this, "editFlag", ModelSrv::ModelLimitPolicy_Limit};
};

} // namespace CMA
