#pragma once

// CMA::VoiceParameterModel: one voice, normal (up to 8 elements) or drum
// (73 keys): name and type, common parameters, insertion effects,
// elements and audition settings. Every block follows the voice's "type"
// leaf: it switches the tables of all blocks at once.
//
// CMA::VoiceParameterModelMap: the voice models of the parts, by part
// number, created on first access.
//
// One thread at a time, like every model root.

#include "modeltree/ModelLeaf.h"
#include "modeltree/ModelNode.h"
#include "modeltree/ModelNodeArray.h"
#include "parammodel/CustomModelRoot.h"
#include "parammodel/EffectNodes.h"
#include "parammodel/ModelParams.h"
#include "parammodel/VoiceParameterTables.h"
#include "parammodel/VoiceTypeSpec.h"
#include "parammodel/cvlcma_export.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace CMA {

struct VoiceModelSpec {
    std::uint16_t partSum;
    std::uint16_t insertionBlockSum;
    std::uint16_t elementSum;
};

// "Voice Category (Sub)" ranges over the sub categories of the main
// category stored at parameter 0.
class CVLCMA_API CommonParam8SpecInterface : public VoiceTypeSpec<std::uint8_t> {
public:
    explicit CommonParam8SpecInterface(VoiceTypeLeaf* typeLeaf);
    std::uint32_t getValueSum(std::uint16_t index) override;
    std::uint8_t getMax(std::uint16_t index) override;
};

class CVLCMA_API VoiceParameterModel : public CustomModelRoot {
public:
    static constexpr std::uint8_t VoiceType_Normal = 0;
    static constexpr std::uint8_t VoiceType_Drum = 1;
    static constexpr std::uint16_t NormalElementSum = 8;

    class CVLCMA_API CommonNode : public ModelSrv::ModelNode {
    public:
        CommonNode(ModelSrv::ModelPart* parent, const char* name);
        void initialize(std::uint8_t voiceType, bool force);

        ModelLeafStr<21> name{this, "name"};
        VoiceTypeLeaf type{this, "type", ModelSrv::ModelLimitPolicy_Limit};
        CommonParam8SpecInterface spec8{&type};
        ModelParams<std::uint8_t> param8{this, "param8", &spec8};
    };

    class CVLCMA_API InsertionNode : public ModelSrv::ModelNode {
    public:
        InsertionNode(ModelSrv::ModelPart* parent, const char* name, std::uint16_t blockSum, VoiceTypeLeaf* typeLeaf);
        void initialize(bool force);
        void enableUpdate(bool on);

        VoiceTypeSpec<std::uint8_t> spec8;
        ModelParams<std::uint8_t> param8{this, "param8", &spec8};
        InsertionLParameterSpec spec16;
        EffectNodelParams<std::uint16_t> param16{this, "param16", &spec16};
        ModelSrv::ModelNodeArray<BlockNode, 0> blocks;
    };

    class CVLCMA_API ElementNode : public ModelSrv::ModelNode {
    public:
        static constexpr std::uint16_t Param_ElementSwitch = 0;
        static constexpr std::uint16_t Param_EqType = 119;
        static constexpr std::uint16_t Param_EqLowFrequency = 121;

        // The first element is on by default; the break points stay in
        // ascending order (while the correction is on) and the EQ low
        // frequency follows the EQ type.
        class CVLCMA_API ExceptionalParam8 : public ModelParams<std::uint8_t> {
        public:
            ExceptionalParam8(ElementNode* owner, const char* name, Spec* spec);
            std::uint8_t getCurrentDefault() override;
            bool correctElement(std::uint8_t* value, std::uint16_t index) override;
            void changeCorrectType(bool on) { correctOn = on; }
            bool isCorrectType() const { return correctOn; }

        private:
            std::uint8_t stored(std::uint16_t index);
            void keepAscending(std::uint8_t& value, std::uint16_t index, std::uint16_t first);

            ElementNode* owner;
            bool correctOn = true;
        };

        // What initialising the 8-bit block of an element that nobody hears
        // leaves, by voice type and whether it is the first element: a
        // temporary voice is reset so at every transfer, and the outcome
        // depends on nothing the block held before.
        struct DefaultImage {
            enum Action : std::uint8_t { Leave, Store, Refuse };
            bool ready = false;
            std::vector<std::uint8_t> values;
            std::vector<Action> actions;
            std::uint16_t lastIndex = 0;
        };
        using DefaultImages = DefaultImage[2][2];

        ElementNode(ModelSrv::ModelPart* parent, const char* name, VoiceTypeSpec<std::uint8_t>& spec8,
                    VoiceTypeSpec<std::uint16_t>& spec16, DefaultImages* defaults = nullptr);
        void initialize(bool force);
        void enableUpdate(bool on);

        ExceptionalParam8 param8;
        ModelParams<std::uint16_t> param16;

    private:
        // The 8-bit block as it was initialised before from the same voice
        // type, where that is known; false when it must be initialised
        // parameter by parameter.
        bool restoreDefaults8();
        void learnDefaults8();
        DefaultImage* defaultImage();

        VoiceTypeSpec<std::uint8_t>& spec8;
        DefaultImages* defaults;
    };

    // The element nodes, and the two element descriptions that all of them share.
    class CVLCMA_API ElementNodeArray : public ModelSrv::ModelNode {
    public:
        ElementNodeArray(ModelSrv::ModelPart* parent, const char* name, std::uint16_t count, VoiceTypeLeaf* typeLeaf);
        ~ElementNodeArray() override;
        ElementNode& operator[](std::uint16_t index) { return *elements[index]; }
        std::uint16_t getElementCount() const { return static_cast<std::uint16_t>(elements.size()); }

        VoiceTypeSpec<std::uint8_t> spec8;
        VoiceTypeSpec<std::uint16_t> spec16;

    private:
        ElementNode::DefaultImages defaults;
        std::vector<std::unique_ptr<ElementNode>> elements;
    };

    class CVLCMA_API AuditionNode : public ModelSrv::ModelNode {
    public:
        AuditionNode(ModelSrv::ModelPart* parent, const char* name);
        void initialize(std::uint8_t voiceType, bool force);

        VoiceTypeSpec<std::uint8_t> spec8{voiceAuditionParam8SpecTable, nullptr};
        ModelParams<std::uint8_t> param8{this, "param8", &spec8};
        VoiceTypeSpec<std::uint16_t> spec16{voiceAuditionParam16SpecTable, nullptr};
        ModelParams<std::uint16_t> param16{this, "param16", &spec16};
    };

    VoiceParameterModel(EvtSrv::EventPortManager* manager, std::uint16_t partNumber, const VoiceModelSpec& spec);
    ~VoiceParameterModel() override;

    void initialize(std::uint8_t voiceType, bool force);
    void initialize(std::uint8_t voiceType) { initialize(voiceType, false); }
    std::uint8_t getVoiceType();
    std::uint16_t getElementSum() override { return modelSpec.elementSum; }
    std::uint16_t getPartNumber() const { return partNumber; }
    std::uint16_t getInsertionBlockSum() const { return modelSpec.insertionBlockSum; }
    void enableUpdate(bool on);

private:
    std::uint16_t partNumber;
    VoiceModelSpec modelSpec;

public:
    CommonNode common{this, "common"};
    InsertionNode insertion{this, "insertion", modelSpec.insertionBlockSum, &common.type};
    ElementNodeArray elements{this, "elements", modelSpec.elementSum, &common.type};
    AuditionNode audition{this, "audition"};
};

class CVLCMA_API VoiceParameterModelMap {
public:
    VoiceParameterModelMap(EvtSrv::EventPortManager* manager, const VoiceModelSpec& spec, bool createAll);
    ~VoiceParameterModelMap();
    VoiceParameterModelMap(const VoiceParameterModelMap&) = delete;
    VoiceParameterModelMap& operator=(const VoiceParameterModelMap&) = delete;

    // The model of part n, created and started on first access.
    VoiceParameterModel* parts(std::uint16_t n);
    // Whether the map holds a model for part n (nothing is created).
    bool holdsPart(std::uint16_t n) const { return models.count(n) != 0; }
    // Enters a model created elsewhere (the metronome as part 16) under n;
    // the map takes a reference of its own, which removePart drops again.
    // False, and nothing entered, when n is taken or model is null.
    bool insertPart(std::uint16_t n, VoiceParameterModel* model);
    // Drops the entry of part n and the map's reference to it.
    void removePart(std::uint16_t n);
    // For every part below the part count that has a model; names is
    // indexed by part number.
    void start(bool dynamic);
    void startAsServer(const char* const* names, bool dynamic);
    void startAsLocalServer(const char* const* names, bool dynamic);
    // Every model as a normal voice.
    void initialize();

    std::uint16_t getPartSum() const { return modelSpec.partSum; }
    std::uint16_t getElementSum() const { return modelSpec.elementSum; }
    std::uint16_t getInsBlockSum() const { return modelSpec.insertionBlockSum; }

private:
    EvtSrv::EventPortManager* manager;
    bool serving = true;
    VoiceModelSpec modelSpec;
    // Owned through the models' reference counts.
    std::map<std::uint16_t, VoiceParameterModel*> models;
};

} // namespace CMA
