/*
 * Resets the effect and master EQ blocks to their defaults and switches their updating on or off.
 * Nodes with both blocks reset the 8-bit one first, then rewrite the bank select through
 * initializeEffect. The A/D node passes both calls on to its blocks, and the EQ node has only an
 * 8-bit block.
 */
#include "parammodel/EffectNodes.h"

namespace CMA {

ReverbNode::ReverbNode(ModelSrv::ModelPart* parent, const char* name)
    : EffectNodeBase<ReverbParameterSpec>(parent, name)
{
}

void ReverbNode::initialize(bool force)
{
    // force governs only the 8-bit block; initializeEffect takes no argument and forces its two
    // writes regardless.
    initializeBlock(param8, force);
    initializeEffect();
}

void ReverbNode::enableUpdate(bool on)
{
    param16.enableUpdate(on);
    param8.enableUpdate(on);
}

ChorusNode::ChorusNode(ModelSrv::ModelPart* parent, const char* name)
    : EffectNodeBase<ChorusParameterSpec>(parent, name)
{
}

void ChorusNode::initialize(bool force)
{
    initializeBlock(param8, force);
    initializeEffect();
}

void ChorusNode::enableUpdate(bool on)
{
    param16.enableUpdate(on);
    param8.enableUpdate(on);
}

MasterEffectNode::MasterEffectNode(ModelSrv::ModelPart* parent, const char* name)
    : EffectNodeBase<MasterEffectParameterSpec>(parent, name)
{
}

void MasterEffectNode::initialize(bool force)
{
    initializeBlock(param8, force);
    initializeEffect();
}

void MasterEffectNode::enableUpdate(bool on)
{
    param16.enableUpdate(on);
    param8.enableUpdate(on);
}

BlockNode::BlockNode(ModelSrv::ModelPart* parent, const char* name)
    : EffectNodeBase<InsertionParameterSpec>(parent, name)
{
}

// The flag goes unused, since there is no 8-bit block to hand it to.
void BlockNode::initialize(bool)
{
    initializeEffect();
}

void BlockNode::enableUpdate(bool on)
{
    param16.enableUpdate(on);
}

ADInsertionNode::ADInsertionNode(ModelSrv::ModelPart* parent, const char* name, std::uint16_t blockSum)
    : ModelSrv::ModelNode(parent, name)
    , blocks(this, "blocks", blockSum)
{
}

void ADInsertionNode::initialize(bool force)
{
    for (std::uint16_t i = 0; i < blocks.getElementCount(); ++i)
        blocks[i].initialize(force);
}

void ADInsertionNode::enableUpdate(bool on)
{
    for (std::uint16_t i = 0; i < blocks.getElementCount(); ++i)
        blocks[i].enableUpdate(on);
}

bool MasterEqNode::ExceptionalParam8::correctElement(std::uint8_t* value, std::uint16_t index)
{
    // Edits the value in place, judged by the shape held in the block at that moment: with shape
    // 1, a 4 becomes 10 while a 12 stays. A null shape pointer skips the raise.
    if (correctOn && index == 1 && *value < 10) {
        const auto* shape = static_cast<const std::uint8_t*>(getMemory(3));
        if (shape != nullptr && *shape == 1)
            *value = 10;
    }
    // The base class gets the value after the raise, and its result is the one returned.
    return ModelParams<std::uint8_t>::correctElement(value, index);
}

MasterEqNode::MasterEqNode(ModelSrv::ModelPart* parent, const char* name)
    : ModelSrv::ModelNode(parent, name)
{
}

void MasterEqNode::initialize(bool force)
{
    initializeBlock(param8, force);
}

void MasterEqNode::enableUpdate(bool on)
{
    param8.enableUpdate(on);
}

} // namespace CMA
