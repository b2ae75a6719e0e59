#pragma once

// CMA::MultiParameterModel: the multi (the mixing setup of multi mode and
// the performance-common area of performance mode): common settings and
// name, reverb and chorus, the A/D input's two insertion effects, master EQ
// and master effect, the parts and the audio input parts.
//
// At most eight insertion switches are on at once among the parts and the
// first audio input part: the model counts the switches stored on, and a
// write that would turn on a ninth is stored as off. The second audio input
// part's switch can never be on.
//
// One thread at a time, like every model root.

#include "modeltree/ModelNode.h"
#include "modeltree/ModelNodeArray.h"
#include "parammodel/CustomModelRoot.h"
#include "parammodel/EffectNodes.h"
#include "parammodel/ListParamSpec.h"
#include "parammodel/ModelParams.h"
#include "parammodel/MultiParameterTables.h"
#include "parammodel/cvlcma_export.h"

#include <cstdint>
#include <string>

namespace CMA {

struct MultiModelSpec {
    std::uint16_t partSum;
    std::uint16_t audioInputPartSum;
    std::uint16_t insertionEffectSum;
};

// "Performance Category 1(Sub)" ranges over the sub categories of the main
// category stored at parameter 0.
class CVLCMA_API MultiCommonParam8SpecInterface : public ParamSpecInterface<std::uint8_t, multiCommonParam8Spec, 41> {
public:
    void attachParameters(Array* newArray) override { array = newArray; }
    std::uint32_t getValueSum(std::uint16_t index) override;
    std::uint8_t getMax(std::uint16_t index) override;

private:
    Array* array = nullptr;
};

// "Program Number" names carry the bank letter and number with the unit
// format: "001(A01)" … "128(H16)".
class CVLCMA_API PartVoiceSpecInterface : public ParamSpecInterface<std::uint8_t, multiPartVoiceSpec, 3> {
public:
    std::string getValueName(std::uint16_t index, std::uint32_t limit, std::uint8_t format,
                             std::uint32_t position) override;
};

using PartParam8SpecInterface = ListParamSpec<multiPartParam8Spec, 58, multiPartLists, 2>;
using AudioInputPartParam8SpecInterface = ListParamSpec<audioInputPartParam8Spec, 8, audioInputPartLists, 1>;

class CVLCMA_API MultiParameterModel : public CustomModelRoot {
public:
    static constexpr std::uint8_t MaxInsertionSwitches = 8;

    class CVLCMA_API CommonNode : public ModelSrv::ModelNode {
    public:
        CommonNode(ModelSrv::ModelPart* parent, const char* name);
        void initialize(bool force);

        ModelLeafStr<21> name{this, "name"};
        MultiCommonParam8SpecInterface spec8;
        ModelParams<std::uint8_t> param8{this, "param8", &spec8};
    };

    class CVLCMA_API PartNode : public ModelSrv::ModelNode {
    public:
        static constexpr std::uint16_t Param_ReceiveChannel = 1;
        static constexpr std::uint16_t Param_InsertionSwitch = 54;

        class CVLCMA_API EqNode : public ModelSrv::ModelNode {
        public:
            EqNode(ModelSrv::ModelPart* parent, const char* name);
            void initialize(bool force);

            ParamSpecInterface<std::uint8_t, multiPartEqParam8Spec, 7> spec8;
            ModelParams<std::uint8_t> param8{this, "param8", &spec8};
        };

        // The part's defaults that depend on its id, and the insertion
        // switch limit.
        class CVLCMA_API ExceptionalParam8 : public ModelParams<std::uint8_t> {
        public:
            ExceptionalParam8(PartNode* owner, const char* name, Spec* spec);
            std::uint8_t getCurrentDefault() override;
            bool correctElement(std::uint8_t* value, std::uint16_t index) override;

        private:
            PartNode* owner;
        };

        PartNode(ModelSrv::ModelPart* parent, const char* name);
        void initialize(bool force);
        void enableUpdate(bool on);
        // The counter of switches stored on, shared by the model's parts.
        void setInsertionSwitchCounter(std::uint8_t* counter) { insertionSwitchCount = counter; }
        std::uint8_t* getInsertionSwitchCounter() const { return insertionSwitchCount; }

        // The row of the part's bank in voiceBankSelTable, 0 when it has none;
        // count receives 16 or 17.
        std::uint16_t currentBankSelectIndx(std::uint16_t& count, bool with17);
        bool incrementBankSelect(bool with17, bool clampProgram);
        bool decrementBankSelect(bool with17, bool clampProgram);
        bool incrementProgramNumber(std::uint8_t& msb, std::uint8_t& lsb, std::uint8_t& program, std::uint8_t step,
                                    bool with17, bool crossBanks);
        bool decrementProgramNumber(std::uint8_t& msb, std::uint8_t& lsb, std::uint8_t& program, std::uint8_t step,
                                    bool with17, bool crossBanks);
        bool incrementProgramNumber(std::uint8_t step, bool with17, bool crossBanks);
        bool decrementProgramNumber(std::uint8_t step, bool with17, bool crossBanks);
        // Makes a bank and program valid for this part; writes nothing.
        bool correctBankSelAndProgramNum(std::uint8_t& msb, std::uint8_t& lsb, std::uint8_t& program, bool with17);

        PartVoiceSpecInterface voiceSpec;
        ModelParams<std::uint8_t> voice{this, "voice", &voiceSpec};
        EqNode eq{this, "eq"};
        PartParam8SpecInterface spec8;
        ExceptionalParam8 param8{this, "param8", &spec8};

    private:
        std::uint8_t readVoice(std::uint16_t index);
        void writeBank(std::uint16_t row, std::uint8_t program, bool withProgram);

        std::uint8_t* insertionSwitchCount = nullptr;
    };

    class CVLCMA_API AudioInputPartNode : public ModelSrv::ModelNode {
    public:
        static constexpr std::uint16_t Param_InsertionSwitch = 7;

        class CVLCMA_API ExceptionalParam8 : public ModelParams<std::uint8_t> {
        public:
            ExceptionalParam8(AudioInputPartNode* owner, const char* name, Spec* spec);
            bool correctElement(std::uint8_t* value, std::uint16_t index) override;

        private:
            AudioInputPartNode* owner;
        };

        AudioInputPartNode(ModelSrv::ModelPart* parent, const char* name);
        void initialize(bool force);
        void setInsertionSwitchCounter(std::uint8_t* counter) { insertionSwitchCount = counter; }
        std::uint8_t* getInsertionSwitchCounter() const { return insertionSwitchCount; }

        AudioInputPartParam8SpecInterface spec8;
        ExceptionalParam8 param8{this, "param8", &spec8};

    private:
        std::uint8_t* insertionSwitchCount = nullptr;
    };

    MultiParameterModel(EvtSrv::EventPortManager* manager, const MultiModelSpec& spec);
    ~MultiParameterModel() override;

    void initialize(bool force);
    void insertionSwitchAllOff();
    void enableUpdate(bool on);

    std::uint16_t getPartSum() const { return modelSpec.partSum; }
    std::uint16_t getAudioInputPartSum() const { return modelSpec.audioInputPartSum; }
    std::uint16_t getInsertionEffectSum() const { return modelSpec.insertionEffectSum; }
    std::uint8_t getInsertionSwitchCount() const { return insertionSwitchCount; }

    // ---- the bank tables (with17: the 17th voice bank {63,60} counts)

    static bool checkBankSelect(std::uint8_t msb, std::uint8_t lsb, bool with17);
    static bool getBankSelectIndx(std::uint8_t msb, std::uint8_t lsb, std::uint16_t& index, std::uint16_t& count,
                                  bool with17);
    static bool getBankSelectMsbLsb(std::uint8_t& msb, std::uint8_t& lsb, std::uint16_t index, bool with17);
    static bool checkPerfBankSelect(std::uint8_t msb, std::uint8_t lsb);
    static bool getPerfBankSelectIndx(std::uint8_t msb, std::uint8_t lsb, std::uint16_t& index, std::uint16_t& count);
    static bool getPerfBankSelectMsbLsb(std::uint8_t& msb, std::uint8_t& lsb, std::uint16_t index);

private:
    MultiModelSpec modelSpec;
    std::uint8_t insertionSwitchCount = 0;

public:
    // In the model's order; declared after the counts they use.
    CommonNode common{this, "common"};
    ReverbNode reverb{this, "reverb"};
    ChorusNode chorus{this, "chorus"};
    ADInsertionNode adInsertion{this, "adInsertion", modelSpec.insertionEffectSum};
    MasterEqNode masterEq{this, "masterEq"};
    MasterEffectNode masterEffect{this, "masterEffect"};
    ModelSrv::ModelNodeArray<PartNode, 0> parts{this, "parts", modelSpec.partSum};
    ModelSrv::ModelNodeArray<AudioInputPartNode, 0> audioInputParts{this, "audioInputParts",
                                                                    modelSpec.audioInputPartSum};
};

} // namespace CMA
