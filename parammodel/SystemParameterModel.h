#pragma once

// CMA::SystemParameterModel: the instrument's system settings: global MIDI,
// keyboard, controller and panel settings, master tune, the voice mode's
// audio input parts, A/D insertions, master EQ and master effect (the multi
// model's node classes), the user micro tunings, sequencer and click
// settings, the quick setups and the remote (DAW control) settings.
//
// One thread at a time, like every model root.

#include "modeltree/ModelLeafString.h"
#include "modeltree/ModelNode.h"
#include "modeltree/ModelNodeArray.h"
#include "parammodel/CustomModelRoot.h"
#include "parammodel/EffectNodes.h"
#include "parammodel/ListParamSpec.h"
#include "parammodel/ModelParams.h"
#include "parammodel/cvlcma_export.h"

#include <cstdint>

namespace CMA {

// "Device Number" (system parameter 51): the device number the instrument
// answers to.
enum DeviceNumber : std::uint8_t {
    DeviceNumber_First = 0, // device 1; 0 to 15 are devices 1 to 16
    DeviceNumber_Last = 15, // device 16
    DeviceNumber_All = 16,  // every device (sent as device 0)
    DeviceNumber_Off = 17,  // nothing sent, the instrument's own messages ignored
};

struct SystemModelSpec {
    // Not read by the model.
    std::uint8_t leading;
    std::uint16_t audioInputPartSum;
    std::uint16_t insertionBlockSum;
    std::uint16_t microTuningSum;
    std::uint16_t quickSetupSum;
};

extern CVLCMA_API const ParamSpec<std::uint8_t> systemParam8Spec[55];
extern CVLCMA_API const ValueList systemParam8Lists[2];
extern CVLCMA_API const ParamSpec<std::uint16_t> systemParam16Spec[1];
extern CVLCMA_API const ParamSpec<std::uint8_t> systemAudioInputPartParam8Spec[7];
extern CVLCMA_API const ValueList systemAudioInputPartLists[1];
extern CVLCMA_API const ParamSpec<std::uint8_t> systemMicroTuningParam8Spec[12];
extern CVLCMA_API const ParamSpec<std::uint8_t> systemSeqParam8Spec[7];
extern CVLCMA_API const ValueList systemSeqLists[1];
extern CVLCMA_API const ParamSpec<std::uint8_t> systemQuickSetupParam8Spec[2];
extern CVLCMA_API const ParamSpec<std::uint8_t> systemRemoteParam8Spec[5];

// The channel lists, and the performance creator's programs limited by the
// program count of the bank parameter just before each.
class CVLCMA_API SystemParam8SpecInterface : public ListParamSpec<systemParam8Spec, 55, systemParam8Lists, 2> {
public:
    void attachParameters(Array* newArray) override { array = newArray; }
    bool correctValue(Array* target, std::uint16_t index, std::uint8_t& value) override;

private:
    Array* array = nullptr;
};
using SystemAudioInputPartParam8SpecInterface =
    ListParamSpec<systemAudioInputPartParam8Spec, 7, systemAudioInputPartLists, 1>;
using SystemSeqParam8SpecInterface = ListParamSpec<systemSeqParam8Spec, 7, systemSeqLists, 1>;

class CVLCMA_API SystemParameterModel : public CustomModelRoot {
public:
    static constexpr std::uint16_t Param_DeviceNumber = 51;

    class CVLCMA_API SystemNode : public ModelSrv::ModelNode {
    public:
        SystemNode(ModelSrv::ModelPart* parent, const char* name);
        void initialize(bool force);

        ModelSrv::ModelLeafString<257> autoloadPath{this, "autoloadPath"};
        SystemParam8SpecInterface spec8;
        ModelParams<std::uint8_t> param8{this, "param8", &spec8};
        ParamSpecInterface<std::uint16_t, systemParam16Spec, 1> spec16;
        ModelParams<std::uint16_t> param16{this, "param16", &spec16};
    };

    class CVLCMA_API AudioInputPartNode : public ModelSrv::ModelNode {
    public:
        AudioInputPartNode(ModelSrv::ModelPart* parent, const char* name);
        void initialize(bool force);

        SystemAudioInputPartParam8SpecInterface spec8;
        ModelParams<std::uint8_t> param8{this, "param8", &spec8};
    };

    class CVLCMA_API MicroTuningNode : public ModelSrv::ModelNode {
    public:
        MicroTuningNode(ModelSrv::ModelPart* parent, const char* name);
        void initialize(bool force);

        ModelLeafStr<21> name{this, "name"};
        ParamSpecInterface<std::uint8_t, systemMicroTuningParam8Spec, 12> spec8;
        ModelParams<std::uint8_t> param8{this, "param8", &spec8};
    };

    class CVLCMA_API SequencerNode : public ModelSrv::ModelNode {
    public:
        SequencerNode(ModelSrv::ModelPart* parent, const char* name);
        void initialize(bool force);

        SystemSeqParam8SpecInterface spec8;
        ModelParams<std::uint8_t> param8{this, "param8", &spec8};
    };

    class CVLCMA_API QuickSetupNode : public ModelSrv::ModelNode {
    public:
        // The defaults of the first three quick setups are their own.
        class CVLCMA_API ExceptionalParam8 : public ModelParams<std::uint8_t> {
        public:
            ExceptionalParam8(QuickSetupNode* owner, const char* name, Spec* spec);
            std::uint8_t getCurrentDefault() override;

        private:
            QuickSetupNode* owner;
        };

        QuickSetupNode(ModelSrv::ModelPart* parent, const char* name);
        void initialize(bool force);

        ModelSrv::ModelLeafString<9> name{this, "name"};
        ParamSpecInterface<std::uint8_t, systemQuickSetupParam8Spec, 2> spec8;
        ExceptionalParam8 param8{this, "param8", &spec8};
    };

    class CVLCMA_API RemoteNode : public ModelSrv::ModelNode {
    public:
        RemoteNode(ModelSrv::ModelPart* parent, const char* name);
        void initialize(bool force);

        ParamSpecInterface<std::uint8_t, systemRemoteParam8Spec, 5> spec8;
        ModelParams<std::uint8_t> param8{this, "param8", &spec8};
    };

    SystemParameterModel(EvtSrv::EventPortManager* manager, const SystemModelSpec& spec);
    ~SystemParameterModel() override;

    void initialize(bool force);
    std::uint16_t getAudioInputPartSum() const { return modelSpec.audioInputPartSum; }
    std::uint16_t getMicroTuningSum() const { return modelSpec.microTuningSum; }
    std::uint16_t getQuickSetupSum() const { return modelSpec.quickSetupSum; }

private:
    SystemModelSpec modelSpec;

public:
    SystemNode system{this, "system"};
    ModelSrv::ModelNodeArray<AudioInputPartNode, 0> audioInputParts{this, "audioInputParts",
                                                                    modelSpec.audioInputPartSum};
    ADInsertionNode adInsertion{this, "adInsertion", modelSpec.insertionBlockSum};
    MasterEqNode masterEq{this, "masterEq"};
    MasterEffectNode masterEffect{this, "masterEffect"};
    ModelSrv::ModelNodeArray<MicroTuningNode, 0> microTunings{this, "microTunings", modelSpec.microTuningSum};
    SequencerNode sequencer{this, "sequencer"};
    ModelSrv::ModelNodeArray<QuickSetupNode, 0> quickSetups{this, "quickSetups", modelSpec.quickSetupSum};
    RemoteNode remote{this, "remote"};
};

} // namespace CMA
