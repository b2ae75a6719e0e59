#pragma once

// CMA::WaveParameterModel: the editor's window on one keybank of a user
// waveform: the waveform's common data, each keybank's sample, loop and
// filter data, and which part, element and keybank the window shows.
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

struct WaveformModelSpec {
    std::uint16_t partSum;
    std::uint16_t elementSum;
    std::uint16_t keybankSum;
};

extern CVLCMA_API const ParamSpec<std::uint16_t> waveCommonParam16Spec[2];
extern CVLCMA_API const ParamSpec<std::uint8_t> waveKeybankParam8Spec[19];
extern CVLCMA_API const ParamSpec<std::uint16_t> waveKeybankParam16Spec[6];
extern CVLCMA_API const ParamSpec<std::uint32_t> waveKeybankParam32Spec[9];

class CVLCMA_API WaveParameterModel : public CustomModelRoot {
public:
    class CVLCMA_API KeybankNode : public ModelSrv::ModelNode {
    public:
        KeybankNode(ModelSrv::ModelPart* parent, const char* name);
        void enableUpdate(bool on);
        void enableReflect(bool on);

        ParamSpecInterface<std::uint8_t, waveKeybankParam8Spec, 19> spec8;
        ModelParams<std::uint8_t> param8{this, "param8", &spec8};
        ParamSpecInterface<std::uint16_t, waveKeybankParam16Spec, 6> spec16;
        ModelParams<std::uint16_t> param16{this, "param16", &spec16};
        ParamSpecInterface<std::uint32_t, waveKeybankParam32Spec, 9> spec32;
        ModelParams<std::uint32_t> param32{this, "param32", &spec32};
    };

    class CVLCMA_API CommonNode : public ModelSrv::ModelNode {
    public:
        CommonNode(ModelSrv::ModelPart* parent, const char* name);

        ParamSpecInterface<std::uint16_t, waveCommonParam16Spec, 2> spec16;
        ModelParams<std::uint16_t> param16{this, "param16", &spec16};
    };

    class CVLCMA_API ElementNode : public ModelSrv::ModelNode {
    public:
        // The keybank count comes from the model that builds the element.
        ElementNode(ModelSrv::ModelPart* parent, const char* name);
        void enableUpdate(bool on);
        void enableReflect(bool on);

        CommonNode common{this, "common"};
        ModelSrv::ModelNodeArray<KeybankNode, 0> keybanks;
    };

    class CVLCMA_API PartNode : public ModelSrv::ModelNode {
    public:
        PartNode(ModelSrv::ModelPart* parent, const char* name);

        ModelSrv::ModelNodeArray<ElementNode, 0> elements;
    };

    WaveParameterModel(EvtSrv::EventPortManager* manager, const WaveformModelSpec& spec);
    ~WaveParameterModel() override;

    // The model takes its values from the jobs: nothing to reset.
    void initialize() {}
    std::uint16_t getPartSum() const { return modelSpec.partSum; }
    std::uint16_t getElementSum() override { return modelSpec.elementSum; }
    std::uint16_t getKeybankSum() const { return modelSpec.keybankSum; }
    const WaveformModelSpec& getSpec() const { return modelSpec; }

    std::uint16_t getCurrentPart();
    std::uint16_t getCurrentElement();
    std::uint16_t getCurrentKeybank();
    // Part and element keep the low 8 bits.
    void setCurrentPart(std::uint16_t part);
    void setCurrentElement(std::uint16_t element);
    void setCurrentKeybank(std::uint16_t keybank);

    void enableReflect(bool on);
    void enableUpdate(bool on);

private:
    WaveformModelSpec modelSpec;

public:
    ModelSrv::ModelNodeArray<PartNode, 0> parts{this, "parts", modelSpec.partSum};
    ModelSrv::ModelLeaf<std::uint8_t> currentPart{this, "currentPart"};
    ModelSrv::ModelLeaf<std::uint8_t> currentElement{this, "currentElement"};
    ModelSrv::ModelLeaf<std::uint16_t> currentKeybank{this, "currentKeybank"};
};

} // namespace CMA
