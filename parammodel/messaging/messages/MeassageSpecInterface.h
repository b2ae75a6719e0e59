#pragma once

// CMA::MeassageSpecInterface<T>: how an updater learns whether a parameter
// of a block exists on the instrument in the current mode, at which address,
// and with which data bytes. One object per block and updater; init captures
// what varies at run time (the voice type of the voice being edited, the
// instance number of the changed node) before each lookup.
//
// Every lookup is bounded by the table's own entry count: an index beyond
// the table has no address, whatever parameterSum answers.
//
// The families below fix the mode rule and the table choice:
//   MIDIMeassageSpecInterface                     one table, every mode
//   CommonParamsSysExSpecIFaceTableForVoiceMode   normal/drum tables (voice, multi)
//   CommonParamsSysExSpecIFaceTableForMultiMode   performance/multi tables
//   CommonParamsSysExSpecIFaceTableForAllMode     all four tables
//   MetronomeSpecinterfaceTable                   nothing exists
//
// Called on the thread that changed the model; the captured state is valid
// only between init and the lookups of the same send.

#include "modeltree/StateTypes.h"
#include "parammodel/cvlcma_export.h"
#include "parammodel/messaging/messages/SysExAddressMap.h"
#include "parammodel/messaging/messages/SysExMessageBuffer.h"
#include "parammodel/messaging/updaters/CollectInfoFromModelPart.h"

#include <cstddef>
#include <cstdint>

namespace CMA {

class Assistant;

// One address table with its width table (none for name tables: one data
// byte per character). Empty: no parameter has an address.
struct SysExTable {
    const SysExAddress* const* addresses = nullptr;
    const SysExSpec* widths = nullptr;
    std::uint16_t count = 0;

    constexpr SysExTable() = default;
    template <std::size_t N>
    constexpr SysExTable(const SysExAddress* const (&table)[N], const SysExSpec (&widthTable)[N])
        : addresses(table)
        , widths(widthTable)
        , count(static_cast<std::uint16_t>(N))
    {
    }
    template <std::size_t N>
    constexpr explicit SysExTable(const SysExAddress* const (&nameTable)[N])
        : addresses(nameTable)
        , count(static_cast<std::uint16_t>(N))
    {
    }

    const SysExAddress* record(std::uint16_t index) const
    {
        return addresses != nullptr && index < count ? addresses[index] : nullptr;
    }
    std::uint8_t width(std::uint16_t index) const
    {
        if (record(index) == nullptr)
            return 0;
        return widths != nullptr ? widths[index] : 1;
    }
};

// Voice types.
inline constexpr std::uint8_t SpecVoiceType_Normal = 0;
inline constexpr std::uint8_t SpecVoiceType_Drum = 1;

template <class T> class MeassageSpecInterface : public CollectInfoFromModelPart<T> {
public:
    MeassageSpecInterface() = default;
    MeassageSpecInterface(const MeassageSpecInterface&) = delete;
    MeassageSpecInterface& operator=(const MeassageSpecInterface&) = delete;
    virtual ~MeassageSpecInterface() = default;

    virtual std::uint16_t parameterSum() = 0;
    virtual void initAssistant(Assistant* assistant) { (void)assistant; }
    virtual void init(ModelSrv::ModelPart* part, std::uint32_t mode)
    {
        (void)part;
        (void)mode;
    }
    virtual bool isCommandToModeExists(std::uint32_t mode) = 0;
    virtual bool isCommandToParameterExists(std::uint32_t mode, std::uint16_t index) = 0;
    virtual const SysExAddress* address(std::uint32_t mode, std::uint16_t index) = 0;
    virtual std::uint8_t addressHigh(std::uint32_t mode, std::uint16_t index)
    {
        const SysExAddress* a = address(mode, index);
        return a != nullptr ? a->hi : 0;
    }
    virtual std::uint8_t addressMid(std::uint32_t mode, std::uint16_t index)
    {
        const SysExAddress* a = address(mode, index);
        return a != nullptr ? a->mid : 0;
    }
    virtual std::uint8_t addressLow(std::uint32_t mode, std::uint16_t index)
    {
        const SysExAddress* a = address(mode, index);
        return a != nullptr ? a->lo : 0;
    }
    virtual void offset(std::uint16_t index) { (void)index; }
    // Appends value in the index's width (nothing where it has no address).
    virtual void setValue(std::uint32_t mode, std::uint16_t index, SysExMessageBuffer& buffer, std::uint32_t value)
    {
        buffer.setData(value, width(mode, index));
    }
    virtual std::uint32_t convertValue(ModelSrv::ModelPart* part, std::uint32_t mode, std::uint16_t index, T value)
    {
        (void)part;
        (void)mode;
        (void)index;
        if constexpr (std::is_integral_v<T>)
            return value;
        else
            return 0;
    }

protected:
    // The table the block uses in mode (with the captured voice type).
    virtual const SysExTable* tableFor(std::uint32_t mode)
    {
        (void)mode;
        return nullptr;
    }
    const SysExAddress* recordOf(std::uint32_t mode, std::uint16_t index)
    {
        const SysExTable* table = tableFor(mode);
        return table != nullptr ? table->record(index) : nullptr;
    }
    std::uint8_t width(std::uint32_t mode, std::uint16_t index)
    {
        const SysExTable* table = tableFor(mode);
        return table != nullptr ? table->width(index) : 0;
    }
};

// ---- families

// What the table families share: their parameter count, an index's address
// is its table's record, and a parameter exists where its mode does and its
// table has a record.
template <class T> class SpecTableFamily : public MeassageSpecInterface<T> {
public:
    explicit SpecTableFamily(std::uint16_t count)
        : sum(count)
    {
    }
    std::uint16_t parameterSum() override { return sum; }
    bool isCommandToParameterExists(std::uint32_t mode, std::uint16_t index) override
    {
        return this->isCommandToModeExists(mode) && this->recordOf(mode, index) != nullptr;
    }
    const SysExAddress* address(std::uint32_t mode, std::uint16_t index) override
    {
        return this->recordOf(mode, index);
    }

protected:
    // The normal-voice or drum-voice table by voice type; none for another.
    static const SysExTable* byVoiceType(std::uint8_t type, const SysExTable& normal, const SysExTable& drum)
    {
        if (type == SpecVoiceType_Normal)
            return &normal;
        if (type == SpecVoiceType_Drum)
            return &drum;
        return nullptr;
    }

    std::uint16_t sum;
};

// One table for every mode; indices at or past parameterSum do not exist.
template <class T> class MIDIMeassageSpecInterface : public SpecTableFamily<T> {
public:
    MIDIMeassageSpecInterface(std::uint16_t count, SysExTable table)
        : SpecTableFamily<T>(count)
        , table(table)
    {
    }
    bool isCommandToModeExists(std::uint32_t) override { return true; }
    bool isCommandToParameterExists(std::uint32_t mode, std::uint16_t index) override
    {
        return index < this->parameterSum() && this->recordOf(mode, index) != nullptr;
    }

protected:
    const SysExTable* tableFor(std::uint32_t) override { return &table; }

    SysExTable table;
};

// Normal-voice and drum-voice tables, chosen by the type of the voice the
// changed block belongs to; the block exists in voice and multi mode.
template <class T> class CommonParamsSysExSpecIFaceTableForVoiceMode : public SpecTableFamily<T> {
public:
    CommonParamsSysExSpecIFaceTableForVoiceMode(std::uint16_t count, SysExTable normal, SysExTable drum)
        : SpecTableFamily<T>(count)
        , normal(normal)
        , drum(drum)
    {
    }
    void init(ModelSrv::ModelPart* part, std::uint32_t mode) override;
    bool isCommandToModeExists(std::uint32_t mode) override
    {
        return mode == StmcSrv::StateTyp_GeneralVoice || mode == StmcSrv::StateTyp_GeneralMulti;
    }
    std::uint8_t getVoiceType() const { return voiceType; }

protected:
    const SysExTable* tableFor(std::uint32_t) override { return this->byVoiceType(voiceType, normal, drum); }

    SysExTable normal;
    SysExTable drum;
    std::uint8_t voiceType = SpecVoiceType_Normal;
};

// The voice name: 20 characters, one message each.
class CVLCMA_API CommonNameSysExSpecIFaceTableForVoiceMode
    : public CommonParamsSysExSpecIFaceTableForVoiceMode<std::uint8_t> {
public:
    CommonNameSysExSpecIFaceTableForVoiceMode();
};

// Performance and multi tables; the block exists in those two modes.
template <class T> class CommonParamsSysExSpecIFaceTableForMultiMode : public SpecTableFamily<T> {
public:
    CommonParamsSysExSpecIFaceTableForMultiMode(std::uint16_t count, SysExTable performance, SysExTable multi)
        : SpecTableFamily<T>(count)
        , performance(performance)
        , multi(multi)
    {
    }
    bool isCommandToModeExists(std::uint32_t mode) override
    {
        return mode == StmcSrv::StateTyp_GeneralPerformance || mode == StmcSrv::StateTyp_GeneralMulti;
    }

protected:
    const SysExTable* tableFor(std::uint32_t mode) override
    {
        if (mode == StmcSrv::StateTyp_GeneralPerformance)
            return &performance;
        if (mode == StmcSrv::StateTyp_GeneralMulti)
            return &multi;
        return nullptr;
    }

    SysExTable performance;
    SysExTable multi;
};

// Performance, multi, normal-voice and drum-voice tables. In voice mode the
// type of the voice being edited (part 0's) picks the voice table.
template <class T> class CommonParamsSysExSpecIFaceTableForAllMode : public SpecTableFamily<T> {
public:
    CommonParamsSysExSpecIFaceTableForAllMode(std::uint16_t count, SysExTable performance, SysExTable multi,
                                              SysExTable normal, SysExTable drum)
        : SpecTableFamily<T>(count)
        , performance(performance)
        , multi(multi)
        , normal(normal)
        , drum(drum)
    {
    }
    void initAssistant(Assistant* a) override { assistant = a; }
    void init(ModelSrv::ModelPart* part, std::uint32_t mode) override;
    bool isCommandToModeExists(std::uint32_t mode) override
    {
        if (mode == StmcSrv::StateTyp_GeneralPerformance || mode == StmcSrv::StateTyp_GeneralMulti)
            return true;
        return mode == StmcSrv::StateTyp_GeneralVoice &&
               (voiceType == SpecVoiceType_Normal || voiceType == SpecVoiceType_Drum);
    }
    std::uint8_t getVoiceType() const { return voiceType; }

protected:
    const SysExTable* tableFor(std::uint32_t mode) override
    {
        switch (mode) {
        case StmcSrv::StateTyp_GeneralPerformance:
            return &performance;
        case StmcSrv::StateTyp_GeneralMulti:
            return &multi;
        case StmcSrv::StateTyp_GeneralVoice:
            return this->byVoiceType(voiceType, normal, drum);
        default:
            return nullptr;
        }
    }

    SysExTable performance;
    SysExTable multi;
    SysExTable normal;
    SysExTable drum;
    Assistant* assistant = nullptr;
    std::uint8_t voiceType = SpecVoiceType_Normal;
};

// The metronome voice never sends a parameter change.
template <class T> class MetronomeSpecinterfaceTable : public MeassageSpecInterface<T> {
public:
    std::uint16_t parameterSum() override { return 0; }
    bool isCommandToModeExists(std::uint32_t) override { return false; }
    bool isCommandToParameterExists(std::uint32_t, std::uint16_t) override { return false; }
    const SysExAddress* address(std::uint32_t, std::uint16_t) override { return nullptr; }
};

// The voice type of the voice model part belongs to (0 when it belongs to
// none); defined with the concrete interfaces.
CVLCMA_API std::uint8_t voiceTypeOfRoot(ModelSrv::ModelPart* part);
// The voice type of the served voice model of part (0 when there is none).
CVLCMA_API std::uint8_t voiceTypeOfPart(Assistant* assistant, std::uint16_t part);

template <class T> void CommonParamsSysExSpecIFaceTableForVoiceMode<T>::init(ModelSrv::ModelPart* part, std::uint32_t)
{
    voiceType = voiceTypeOfRoot(part);
}

template <class T> void CommonParamsSysExSpecIFaceTableForAllMode<T>::init(ModelSrv::ModelPart*, std::uint32_t mode)
{
    voiceType = mode == StmcSrv::StateTyp_GeneralVoice ? voiceTypeOfPart(assistant, 0) : SpecVoiceType_Normal;
}

} // namespace CMA
