#pragma once

// The effect nodes that the multi, system and voice models share: an
// effect block ("param16", part of the effect description's header and the
// selected type's parameters) with, where the node has one, a small 8-bit
// block ("param8": returns, pans, switches); the A/D input's two insertion
// blocks; and the master EQ.
//
// One thread at a time, like the tree.

#include "modeltree/ModelNode.h"
#include "modeltree/ModelNodeArray.h"
#include "parammodel/ModelParams.h"
#include "parammodel/MultiParameterTables.h"
#include "parammodel/ParamSpec.h"
#include "parammodel/messaging/messages/EffectParameterSpecTableInterface.h"

#include <cstdint>

namespace CMA {

// An effect block: resetting a range writes every default with force, so
// that a type's parameters are sent even where they do not change.
template <class T> class EffectNodelParams : public ModelParams<T> {
public:
    using ModelParams<T>::ModelParams;

    void initializeRange(ModelSrv::ModelRoot* root, std::uint16_t first, std::uint16_t last) override
    {
        if (this->spec == nullptr)
            return;
        for (std::uint32_t i = first; i <= last && i < this->elementSum; ++i) {
            const T value = this->spec->getDefault(static_cast<std::uint16_t>(i));
            this->setToServer(&value, static_cast<std::uint16_t>(i), root, true);
        }
    }
};
template <class T> using EffectNodeParams = EffectNodelParams<T>;

template <class Spec> class EffectNodeBase : public ModelSrv::ModelNode {
public:
    EffectNodeBase(ModelSrv::ModelPart* parent, const char* name)
        : ModelSrv::ModelNode(parent, name)
    {
    }

    // Bank-select MSB and LSB to their defaults, always forced: the LSB
    // selects the default type, its category and preset 0.
    void initializeEffect()
    {
        for (std::uint16_t i = 0; i < 2; ++i) {
            param16.setCurrentIndex(i);
            const std::uint16_t value = param16.getCurrentDefault();
            param16.writeValue(&value, i, true);
        }
    }

    // Declared before the block it describes.
    Spec spec;
    EffectNodelParams<std::uint16_t> param16{this, "param16", &spec};
    // The effect state of the type-change handling.
    std::uint16_t effectWords[3] = {0, 0, 0};
    bool effectFlags[2] = {true, false};
};

class CVLCMA_API ReverbNode : public EffectNodeBase<ReverbParameterSpec> {
public:
    ReverbNode(ModelSrv::ModelPart* parent, const char* name);
    void initialize(bool force);
    void enableUpdate(bool on);

    ParamSpecInterface<std::uint8_t, effectReverbParam8Spec, 2> spec8;
    ModelParams<std::uint8_t> param8{this, "param8", &spec8};
};

class CVLCMA_API ChorusNode : public EffectNodeBase<ChorusParameterSpec> {
public:
    ChorusNode(ModelSrv::ModelPart* parent, const char* name);
    void initialize(bool force);
    void enableUpdate(bool on);

    ParamSpecInterface<std::uint8_t, effectChorusParam8Spec, 3> spec8;
    ModelParams<std::uint8_t> param8{this, "param8", &spec8};
};

class CVLCMA_API MasterEffectNode : public EffectNodeBase<MasterEffectParameterSpec> {
public:
    MasterEffectNode(ModelSrv::ModelPart* parent, const char* name);
    void initialize(bool force);
    void enableUpdate(bool on);

    ParamSpecInterface<std::uint8_t, effectMasterParam8Spec, 1> spec8;
    ModelParams<std::uint8_t> param8{this, "param8", &spec8};
};

// One insertion block of the A/D input (0: insertion A, 1: insertion B).
class CVLCMA_API BlockNode : public EffectNodeBase<InsertionParameterSpec> {
public:
    BlockNode(ModelSrv::ModelPart* parent, const char* name);
    void initialize(bool force);
    void enableUpdate(bool on);
};

class CVLCMA_API ADInsertionNode : public ModelSrv::ModelNode {
public:
    ADInsertionNode(ModelSrv::ModelPart* parent, const char* name, std::uint16_t blockSum);
    void initialize(bool force);
    void enableUpdate(bool on);

    ModelSrv::ModelNodeArray<BlockNode, 0> blocks;
};

class CVLCMA_API MasterEqNode : public ModelSrv::ModelNode {
public:
    // With the correction on, "EQ Low Frequency" (1) below 10 ("63Hz") is
    // raised to 10 while "EQ Low Shape" (3) is "peak".
    class CVLCMA_API ExceptionalParam8 : public ModelParams<std::uint8_t> {
    public:
        using ModelParams<std::uint8_t>::ModelParams;
        bool correctElement(std::uint8_t* value, std::uint16_t index) override;
        void changeCorrectType(bool on) { correctOn = on; }

    private:
        bool correctOn = false;
    };

    MasterEqNode(ModelSrv::ModelPart* parent, const char* name);
    void initialize(bool force);
    void enableUpdate(bool on);

    ParamSpecInterface<std::uint8_t, masterEqParam8Spec, 18> spec8;
    ExceptionalParam8 param8{this, "param8", &spec8};
};

} // namespace CMA
