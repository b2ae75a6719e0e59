/*
 * Builds a tree of parameter nodes under one model root. A node pairs a constant table of
 * ParamSpec rows with a ModelParams block for the values, and the table is fixed at compile time
 * as a template argument. Plain groups share the BlockNode template, while groups with extra
 * rules, children or blocks have their own class. The voice and performance nodes inherit bank and
 * program stepping, which reaches their values through the virtual block(). The served model set
 * initializes the root once at start, and its updaters then watch single blocks such as
 * remote.param8 and master.param8.
 */
#pragma once

// CMA::AdditionalParameterModel: the editor's own state, kept beside the
// instrument's parameter memory: the selected part, element and key, the
// edit/compare modes, solo and mute switches, effect bypasses, the bank and
// program bookkeeping of the voice, performance, multi, demo and master
// modes, remote and utility state, the system switches the editor drives,
// the effect monitors, the tempo and the favourite flags.
//
// "Mode Edit/Compare" (common and part) passes through edit: a change from
// neither straight to compare, or back, is refused.
//
// One thread at a time, like every model root.

#include "modeltree/ModelLeaf.h"
#include "modeltree/ModelNode.h"
#include "modeltree/ModelNodeArray.h"
#include "parammodel/CustomModelRoot.h"
#include "parammodel/ModelParams.h"
#include "parammodel/ParamSpec.h"
#include "parammodel/cvlcma_export.h"
#include "parammodel/messaging/messages/EffectCatalogue.h"

#include <cstdint>

namespace CMA {

namespace ADD {
// A row's position in its table is the parameter's index in the block. The nodes below take these
// tables as template arguments, where an array turns into a pointer and loses its length. The
// compiler therefore does not compare the length here with the row count given there, so adding a
// row means changing both: the 7 of commonParam8Spec, for example, stands again in CommonNode.
extern CVLCMA_API const ParamSpec<std::uint8_t> commonParam8Spec[7];
extern CVLCMA_API const ParamSpec<std::uint8_t> partParam8Spec[9];
extern CVLCMA_API const ParamSpec<std::uint8_t> elementParam8Spec[1];
extern CVLCMA_API const ParamSpec<std::uint8_t> voiceParam8Spec[7];
extern CVLCMA_API const ParamSpec<std::uint8_t> perfParam8Spec[5];
extern CVLCMA_API const ParamSpec<std::uint8_t> multiParam8Spec[6];
extern CVLCMA_API const ParamSpec<std::uint8_t> demoParam8Spec[1];
extern CVLCMA_API const ParamSpec<std::uint8_t> masterParam8Spec[10];
extern CVLCMA_API const ParamSpec<std::uint8_t> remoteParam8Spec[4];
extern CVLCMA_API const ParamSpec<std::uint8_t> utilityParam8Spec[6];
extern CVLCMA_API const ParamSpec<std::uint8_t> systemParam8Spec[14];
extern CVLCMA_API const ParamSpec<std::uint8_t> kilnParam8Spec[3];
extern CVLCMA_API const ParamSpec<std::uint8_t> kilnMonitorParam8Spec[11];
extern CVLCMA_API const ParamSpec<std::uint8_t> bypassParam8Spec[4];
extern CVLCMA_API const ParamSpec<std::uint8_t> dialogResultParam8Spec[1];
extern CVLCMA_API const ParamSpec<std::uint8_t> tempoParam8Spec[1];
extern CVLCMA_API const ParamSpec<std::uint16_t> tempoParam16Spec[1];
extern CVLCMA_API const ParamSpec<std::uint8_t> favoriteParam8Spec[4];
} // namespace ADD

// A block whose "Mode Edit/Compare" (index 2) must pass through edit.
class CVLCMA_API EditCompareParam8 : public ModelParams<std::uint8_t> {
public:
    // This block type is used over both commonParam8Spec and partParam8Spec, so the mode has to
    // stay in row 2 of each table.
    static constexpr std::uint16_t Param_ModeEditCompare = 2;

    using ModelParams<std::uint8_t>::ModelParams;
    // Sees a value before it is stored. It can replace the value through the pointer, and a false
    // result refuses the write.
    bool correctElement(std::uint8_t* value, std::uint16_t index) override;
    // Writes every default, stepping a compare mode through edit first.
    void initialize(bool force);
};

// The bank and program bookkeeping of the voice and performance nodes:
// "param8" 0 bank MSB, 1 bank LSB, 2 "Program Number", 3 "Current Number".
class CVLCMA_API BankProgramNode : public ModelSrv::ModelNode {
public:
    // Takes the tables that tell one kind of node from another, so that the voice and performance
    // nodes share the stepping code and differ in the banks they walk through.
    BankProgramNode(ModelSrv::ModelPart* parent, const char* name, const BankSelect* banks,
                    const std::uint8_t* programs, std::uint16_t bankSum);

    std::uint16_t currentBankSelectIndx(std::uint16_t& count);
    bool incrementBankSelect(bool adjustProgram);
    bool decrementBankSelect(bool adjustProgram);
    // The bank pair and the program are references, so a step can hand back a different bank
    // together with the new program when acrossBanks lets it leave the current one. The shorter
    // overloads below take no such triple from the caller.
    bool incrementProgramNumber(std::uint8_t& msb, std::uint8_t& lsb, std::uint8_t& program, std::uint16_t step,
                                bool acrossBanks);
    bool decrementProgramNumber(std::uint8_t& msb, std::uint8_t& lsb, std::uint8_t& program, std::uint16_t step,
                                bool acrossBanks);
    bool incrementProgramNumber(std::uint16_t step, bool acrossBanks);
    bool decrementProgramNumber(std::uint16_t step, bool acrossBanks);
    bool correctBankSelAndProgramNum(std::uint8_t& msb, std::uint8_t& lsb, std::uint8_t& program);

protected:
    // The values live in the derived node's param8, which is built after this base and destroyed
    // before it. Neither the constructor nor the destructor of this class may therefore call
    // block(), directly or through a helper that uses it.
    virtual ModelParams<std::uint8_t>& block() = 0;
    // The bank's index, or bankSum when the pair names no bank.
    std::uint16_t find(std::uint8_t msb, std::uint8_t lsb) const;
    std::uint8_t read(std::uint16_t index);
    // Takes a bank index, not an MSB and LSB pair. An index that comes from find has to be
    // compared with bankSum first, because bankSum means no match and lies one past the last bank.
    void writeBankAndProgram(std::uint16_t bank, std::uint8_t program);

    // Plain pointers that own nothing: the tables must outlive the node. Valid bank indexes run
    // from 0 to bankSum - 1.
    const BankSelect* banks;
    const std::uint8_t* programs;
    std::uint16_t bankSum;
};

// The nodes are members that name this root as their parent, so they are built in the order of
// declaration, after the root base, and destroyed in reverse while that base still exists.
class CVLCMA_API AdditionalParameterModel : public CustomModelRoot {
public:
    // A node with one plain 8-bit block over a table of N rows.
    template <const ParamSpec<std::uint8_t>* table, std::uint16_t N> class BlockNode : public ModelSrv::ModelNode {
    public:
        // The body is empty because the default member initializer of param8 attaches the block to
        // this node once the ModelNode base is built.
        BlockNode(ModelSrv::ModelPart* parent, const char* name)
            : ModelSrv::ModelNode(parent, name)
        {
        }
        void initialize(bool force) { initializeBlock(param8, force); }

        // Stands before param8, which keeps its address: in this order the table interface is
        // built first and destroyed last. The other nodes follow the same order.
        ParamSpecInterface<std::uint8_t, table, N> spec8;
        ModelParams<std::uint8_t> param8{this, "param8", &spec8};
    };

    class CVLCMA_API CommonNode : public ModelSrv::ModelNode {
    public:
        CommonNode(ModelSrv::ModelPart* parent, const char* name);
        void initialize(bool force);
        // Only this node and VoiceNode wrap the update switch; for the other nodes a caller goes
        // to the public param8 itself.
        void enableUpdate(bool enabled);

        ParamSpecInterface<std::uint8_t, ADD::commonParam8Spec, 7> spec8;
        // The edit step is enforced by the type of the block, so a plain ModelParams here would
        // let a direct change to compare through.
        EditCompareParam8 param8{this, "param8", &spec8};
    };

    class CVLCMA_API PartNode : public ModelSrv::ModelNode {
    public:
        using ElementNode = BlockNode<ADD::elementParam8Spec, 1>;

        PartNode(ModelSrv::ModelPart* parent, const char* name);
        void initialize(bool force);

        ParamSpecInterface<std::uint8_t, ADD::partParam8Spec, 9> spec8;
        EditCompareParam8 param8{this, "param8", &spec8};
        // Eight elements in each of the sixteen parts make 128 element blocks, each with a single
        // parameter.
        ModelSrv::ModelNodeArray<ElementNode, 8> elements{this, "elements", 8};
    };

    class CVLCMA_API VoiceNode : public BankProgramNode {
    public:
        VoiceNode(ModelSrv::ModelPart* parent, const char* name);
        void initialize(bool force);
        void enableUpdate(bool enabled) { param8.enableUpdate(enabled); }

        ParamSpecInterface<std::uint8_t, ADD::voiceParam8Spec, 7> spec8;
        ModelParams<std::uint8_t> param8{this, "param8", &spec8};

    protected:
        ModelParams<std::uint8_t>& block() override { return param8; }
    };

    class CVLCMA_API PerformanceNode : public BankProgramNode {
    public:
        PerformanceNode(ModelSrv::ModelPart* parent, const char* name);
        void initialize(bool force);

        ParamSpecInterface<std::uint8_t, ADD::perfParam8Spec, 5> spec8;
        ModelParams<std::uint8_t> param8{this, "param8", &spec8};
        // A leaf of its own beside the block, so it has no row in the table and no index in
        // param8. Its limits are 0 and 1.
        ModelSrv::ModelLeafLimit<std::uint8_t, 0, 1> tryComparison{this, "Try Comparison",
                                                                   ModelSrv::ModelLimitPolicy_Limit};

    protected:
        ModelParams<std::uint8_t>& block() override { return param8; }
    };

    // Derives from ModelNode directly, so unlike the voice and performance nodes it has no bank
    // tables and no stepping methods.
    class CVLCMA_API MultiNode : public ModelSrv::ModelNode {
    public:
        MultiNode(ModelSrv::ModelPart* parent, const char* name);
        void initialize(bool force);

        ParamSpecInterface<std::uint8_t, ADD::multiParam8Spec, 6> spec8;
        ModelParams<std::uint8_t> param8{this, "param8", &spec8};
        ModelSrv::ModelLeafLimit<std::uint8_t, 0, 1> tryComparison{this, "Try Comparison",
                                                                   ModelSrv::ModelLimitPolicy_Limit};
    };

    class CVLCMA_API KilnNode : public ModelSrv::ModelNode {
    public:
        using MonitorNode = BlockNode<ADD::kilnMonitorParam8Spec, 11>;

        KilnNode(ModelSrv::ModelPart* parent, const char* name);
        void initialize(bool force);

        ParamSpecInterface<std::uint8_t, ADD::kilnParam8Spec, 3> spec8;
        ModelParams<std::uint8_t> param8{this, "param8", &spec8};
        // Two monitors of eleven values each, kept apart from the three parameters of the node
        // itself.
        ModelSrv::ModelNodeArray<MonitorNode, 2> monitor{this, "monitor", 2};
    };

    class CVLCMA_API TempoNode : public ModelSrv::ModelNode {
    public:
        TempoNode(ModelSrv::ModelPart* parent, const char* name);
        void initialize(bool force);

        ParamSpecInterface<std::uint8_t, ADD::tempoParam8Spec, 1> spec8;
        ModelParams<std::uint8_t> param8{this, "param8", &spec8};
        // A second block because a block holds one value width. Index 0 here and index 0 in param8
        // are different parameters.
        ParamSpecInterface<std::uint16_t, ADD::tempoParam16Spec, 1> spec16;
        ModelParams<std::uint16_t> param16{this, "param16", &spec16};
    };

    using DemoNode = BlockNode<ADD::demoParam8Spec, 1>;
    using MasterNode = BlockNode<ADD::masterParam8Spec, 10>;
    using RemoteNode = BlockNode<ADD::remoteParam8Spec, 4>;
    using UtilityNode = BlockNode<ADD::utilityParam8Spec, 6>;
    using SystemNode = BlockNode<ADD::systemParam8Spec, 14>;
    using BypassNode = BlockNode<ADD::bypassParam8Spec, 4>;
    using DialogResultNode = BlockNode<ADD::dialogResultParam8Spec, 1>;
    using FavoriteNode = BlockNode<ADD::favoriteParam8Spec, 4>;

    explicit AdditionalParameterModel(EvtSrv::EventPortManager* manager);
    ~AdditionalParameterModel() override;

    // The served set calls this without force, after the models have been started under their
    // names and the system model has been initialized.
    void initialize(bool force);

    CommonNode common{this, "common"};
    ModelSrv::ModelNodeArray<PartNode, 16> parts{this, "parts", 16};
    VoiceNode voice{this, "voice"};
    PerformanceNode performance{this, "performance"};
    MultiNode multi{this, "multi"};
    DemoNode demo{this, "demo"};
    MasterNode master{this, "master"};
    RemoteNode remote{this, "remote"};
    UtilityNode utility{this, "utility"};
    SystemNode system{this, "system"};
    KilnNode kiln{this, "kiln"};
    BypassNode bypass{this, "bypass"};
    DialogResultNode dialogResult{this, "dialogResult"};
    TempoNode tempo{this, "tempo"};
    FavoriteNode favorite{this, "favorite"};
};

} // namespace CMA
