#pragma once

// CMA::AdditionalParameterUpdater: connects the editor-state model to the
// instrument and to the other models. Editor values go out as parameter
// changes of the editor blocks or as tone-generator commands; three
// behaviours reach into the other models:
//   - compare mode: entering it stops updates of the multi, voice and
//     arpeggio models and asks the compare job to recall the stored sound;
//     leaving it undoes both;
//   - solo and mute of parts and elements re-send the part and element
//     switches through the other models' own first updaters;
//   - the effect bypass switches re-send the effect blocks the same way.
// The re-sends run with output group 40 (a mode transition) pushed, so the
// other models' updaters change tone-generator values only: they send no
// parameter change and set no edit mark of their own.
//
// Runs on the thread that writes the editor-state model.

#include "parammodel/cvlcma_export.h"
#include "parammodel/messaging/messages/MessageSpecInterfaces.h"
#include "parammodel/messaging/updaters/ConvertUpdaters.h"
#include "parammodel/messaging/updaters/ModelUpdaterSet.h"
#include "parammodel/messaging/updaters/UpdaterTemplates.h"

#include <array>
#include <vector>

namespace CMA {

class InsertionUnitManagementTool;
class SendMessageTools;

// Hands index's stored value of block to the block's first updater, as if it
// had just been written; nothing for a block without updaters.
template <class T> void resendParameter(ModelParams<T>& block, std::uint16_t index)
{
    block.setCurrentIndex(index);
    block.notifyUpdaters(false);
}

class CVLCMA_API AdditionalCommonParam8Updater : public UpdaterToSendMIDIMeassage<std::uint8_t> {
public:
    static constexpr std::uint16_t Index_CurrentSelectPart = 0;
    static constexpr std::uint16_t Index_ModeEditCompare = 2;
    static constexpr std::uint16_t Index_PartSoloSwitch = 3;
    static constexpr std::uint16_t Index_CompareStateFlag = 6;

    AdditionalCommonParam8Updater(MeassageSpecInterface<std::uint8_t>* spec, Assistant* assistant,
                                  SysExMessageBuffer* sysExBuffer, SendMessageTools* tools);
    void execUpdate(ModelSrv::ModelPart* part, const std::uint8_t& value, std::uint16_t index) override;

    void updateToCurrentSelectPart(ModelSrv::ModelPart* part, std::uint8_t value);
    void updateToModeEditCompare(std::uint8_t value);
    void updateToSoloSwitch(ModelSrv::ModelPart* part, std::uint8_t solo);
    void updateToCompareStateFlag(std::uint8_t value);

private:
    bool maySend() { return !isTgiBulkExecut() && isEnebleSendMidiMessage(); }
    void postCompare(std::uint8_t selector);

    SendMessageTools* tools;
    std::uint8_t mode = 0;
    std::uint8_t compareFlag = 0;
};

class CVLCMA_API AdditionalPartParam8Updater : public UpdaterToSendMIDIMeassage<std::uint8_t> {
public:
    static constexpr std::uint16_t PartSum = 16;
    static constexpr std::uint16_t Index_CurrentSelectElement = 0;
    static constexpr std::uint16_t Index_ModeEditCompare = 2;
    static constexpr std::uint16_t Index_PartMuteSwitch = 3;
    static constexpr std::uint16_t Index_ElementSoloSwitch = 4;
    static constexpr std::uint16_t Index_AssignableSwitch1 = 5;
    static constexpr std::uint16_t Index_AssignableSwitch2 = 6;

    AdditionalPartParam8Updater(MeassageSpecInterface<std::uint8_t>* spec, Assistant* assistant,
                                SysExMessageBuffer* sysExBuffer);
    void execUpdate(ModelSrv::ModelPart* part, const std::uint8_t& value, std::uint16_t index) override;

    void updateToCurrentSelectElement(ModelSrv::ModelPart* part, std::uint16_t p);
    void updateToModeEditCompare(std::uint16_t p, std::uint8_t value);
    void updateToMuteSwitch(ModelSrv::ModelPart* part, std::uint16_t p, std::uint8_t mute);
    void updateToSoloSwitch(std::uint16_t p);
    void updateToAssignableSwitch(ModelSrv::ModelPart* part, std::uint16_t p, std::uint16_t index);

private:
    bool maySend() { return !isTgiBulkExecut() && isEnebleSendMidiMessage(); }

    std::array<std::uint8_t, PartSum> modes{};
};

class CVLCMA_API AdditionalElementParam8Updater : public UpdaterToSendMIDIMeassage<std::uint8_t> {
public:
    using UpdaterToSendMIDIMeassage<std::uint8_t>::UpdaterToSendMIDIMeassage;
    void execUpdate(ModelSrv::ModelPart* part, const std::uint8_t& value, std::uint16_t index) override;
    void updateToMuteSwitch(std::uint16_t p, std::uint16_t element);
};

class CVLCMA_API AdditionaVoiceParam8Updater : public UpdaterToSendMeassage<std::uint8_t, 7> {
public:
    AdditionaVoiceParam8Updater(MeassageSpecInterface<std::uint8_t>* spec, Assistant* assistant,
                                TGInterfaceBuffer* tgBuffer, SysExMessageBuffer* sysExBuffer);
    void execUpdate(ModelSrv::ModelPart* part, const std::uint8_t& value, std::uint16_t index) override;
};

class CVLCMA_API AdditionaMultiParam8Updater : public UpdaterToSendMIDIMeassage<std::uint8_t> {
public:
    using UpdaterToSendMIDIMeassage<std::uint8_t>::UpdaterToSendMIDIMeassage;
};

class CVLCMA_API AdditionalBypassParam8Updater : public UpdaterToSendMIDIMeassage<std::uint8_t> {
public:
    static constexpr std::uint16_t Index_Reverb = 0;
    static constexpr std::uint16_t Index_Chorus = 1;
    static constexpr std::uint16_t Index_Insertion = 2;
    static constexpr std::uint16_t Index_MasterEq = 3;
    static constexpr std::uint16_t Owner_ADInput = 64;

    AdditionalBypassParam8Updater(MeassageSpecInterface<std::uint8_t>* spec, Assistant* assistant,
                                  SysExMessageBuffer* sysExBuffer, InsertionUnitManagementTool* units,
                                  SendMessageTools* tools);
    void execUpdate(ModelSrv::ModelPart* part, const std::uint8_t& value, std::uint16_t index) override;

    void updateToReverbBypassSwitch(ModelSrv::ModelPart* part, std::uint16_t index);
    void updateToChorusBypassSwitch(ModelSrv::ModelPart* part, std::uint16_t index);
    void updateToSystemBypassSwitch(ModelSrv::ModelPart* part, std::uint16_t index);
    void updateToInsertionBypassSwitch(ModelSrv::ModelPart* part, std::uint16_t index);
    void partInsertionBypassSwitch(std::uint16_t p);
    void adInsertionBypassSwitch();
    void updateToMasterFxBypassSwitch();
    void updateToMasterEqBypassSwitch(ModelSrv::ModelPart* part, std::uint16_t index);
    // The bypass byte: bit 0 insertion, bit 2 reverb, bit 3 chorus, bit 4
    // master EQ (each set while that effect is bypassed).
    static std::uint8_t getBypassSwData(ModelSrv::ModelPart* part);

private:
    void sendBypassByte(ModelSrv::ModelPart* part, std::uint16_t index);

    InsertionUnitManagementTool* units;
    SendMessageTools* tools;
};

class CVLCMA_API AdditionalTempoParam8Updater : public UpdaterToSendMIDIMeassage<std::uint8_t> {
public:
    using UpdaterToSendMIDIMeassage<std::uint8_t>::UpdaterToSendMIDIMeassage;
};

class CVLCMA_API AdditionalRemoteParam8Updater : public UpdaterToSendMIDIMeassage<std::uint8_t> {
public:
    AdditionalRemoteParam8Updater(MeassageSpecInterface<std::uint8_t>* spec, Assistant* assistant,
                                  SysExMessageBuffer* sysExBuffer)
        : UpdaterToSendMIDIMeassage<std::uint8_t>(spec, assistant, sysExBuffer, RemotePort)
    {
    }
};

// The editor-state blocks that become tone-generator commands or general
// operations of the send tools.
template <class T> class AdditionalToolUpdater : public ModelSrv::ModelUpdater<T> {
public:
    explicit AdditionalToolUpdater(SendMessageTools* tools)
        : tools(tools)
    {
    }

protected:
    SendMessageTools* tools;
};

class CVLCMA_API AdditionalSystemParam8Updater : public AdditionalToolUpdater<std::uint8_t> {
public:
    using AdditionalToolUpdater<std::uint8_t>::AdditionalToolUpdater;
    void update(ModelSrv::ModelPart* part, const std::uint8_t& value, std::uint16_t index) override;
};

class CVLCMA_API AdditionalUtilityParam8Updater : public AdditionalToolUpdater<std::uint8_t> {
public:
    using AdditionalToolUpdater<std::uint8_t>::AdditionalToolUpdater;
    void update(ModelSrv::ModelPart* part, const std::uint8_t& value, std::uint16_t index) override;
};

class CVLCMA_API AdditionalTempoParam16Updater : public AdditionalToolUpdater<std::uint16_t> {
public:
    using AdditionalToolUpdater<std::uint16_t>::AdditionalToolUpdater;
    void update(ModelSrv::ModelPart* part, const std::uint16_t& value, std::uint16_t index) override;
};

class CVLCMA_API AdditionalFavoriteParam8Updater : public AdditionalToolUpdater<std::uint8_t> {
public:
    using AdditionalToolUpdater<std::uint8_t>::AdditionalToolUpdater;
    void update(ModelSrv::ModelPart* part, const std::uint8_t& value, std::uint16_t index) override;
};

class CVLCMA_API AdditionalParameterUpdater : public ModelUpdaterSet {
public:
    AdditionalParameterUpdater(Assistant* assistant, TGInterfaceBuffer* tgBuffer, SysExMessageBuffer* sysExBuffer,
                               SendMessageTools* tools);
    ~AdditionalParameterUpdater() override;

private:
    MIDIMeassageSpecInterface<std::uint8_t> commonSpec;
    AdditionalPartParam8MIDIMeassageSpecInterface partSpec;
    MIDIMeassageSpecInterface<std::uint8_t> elementSpec;
    AdditionalVoiceParam8MIDIMeassageSpecInterface voiceSpec;
    CommonParamsSysExSpecIFaceTableForMultiMode<std::uint8_t> multiSpec;
    MIDIMeassageSpecInterface<std::uint8_t> bypassSpec;
    MIDIMeassageSpecInterface<std::uint8_t> tempoSpec;
    MIDIMeassageSpecInterface<std::uint8_t> remoteSpec;
    AdditionalParameterModel* model;

    AdditionalCommonParam8Updater* common = nullptr;
    AdditionalPartParam8Updater* part = nullptr;
    AdditionalElementParam8Updater* element = nullptr;
    AdditionaVoiceParam8Updater* voice = nullptr;
    AdditionaMultiParam8Updater* multi = nullptr;
    AdditionalBypassParam8Updater* bypass = nullptr;
    AdditionalTempoParam8Updater* tempo8 = nullptr;
    AdditionalRemoteParam8Updater* remote = nullptr;
    AdditionalSystemParam8Updater* system = nullptr;
    AdditionalUtilityParam8Updater* utility = nullptr;
    AdditionalTempoParam16Updater* tempo16 = nullptr;
    AdditionalFavoriteParam8Updater* favorite = nullptr;
};

} // namespace CMA
