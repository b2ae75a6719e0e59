/*
 * Builds the updaters that turn writes to the system model into messages, TG records and edit
 * marks. Small class templates add the shared behaviour: one layer writes the edit mark, another
 * limits TG records to voice state, and a few classes handle single parameters. The constructor
 * creates message descriptions and updaters inside Parts and attaches them to the model's blocks;
 * after that a model write calls the updaters directly. The destructor detaches them while
 * descriptions and updaters still exist, so the system model has to live longer than this object.
 */
#include "parammodel/messaging/updaters/SystemParameterUpdater.h"

#include "parammodel/SystemParameterModel.h"
#include "parammodel/messaging/messages/MessageSpecInterfaces.h"
#include "parammodel/messaging/messages/SysExAddressTables.h"
#include "parammodel/messaging/tools/InsertionUnitManagementTool.h"
#include "parammodel/messaging/tools/SendMessageTools.h"
#include "parammodel/messaging/updaters/ConvertUpdaters.h"

namespace CMA {

namespace {

// Both audio insertion blocks, A and B, are tied to this one bypass, while the master effect uses
// EffectBypass_None.
constexpr std::uint16_t Bypass_Insertion = 2;
constexpr std::uint16_t Bypass_MasterEq = 3;

// Every system updater marks the editor state's utility "Mode Edit".
template <class Base> class UtilityEdit : public Base {
public:
    using Base::Base;
    // The senders call this only when isEnebleExecEditFlag allows it, so changes under a reflect
    // bit, in a mode transition or from a parameter request leave no mark. The mark is written
    // straight to memory and triggers no updater of the editor state.
    void execEditFlag(ModelSrv::ModelPart*, std::uint16_t) override
    {
        if (AdditionalParameterModel* editor = this->getAddModel())
            storeWithoutNotice(&editor->utility.param8, 0, ModeEdit_Edited);
    }
};

// TG output only in voice state; messages as always.
template <class Base> class VoiceStateTg : public Base {
public:
    using Base::Base;
    void execUpdate(ModelSrv::ModelPart* part, const typename Base::ValueType& value, std::uint16_t index) override
    {
        // With the switch off, TG records are neither sent nor collected, but the system-exclusive
        // message and the edit mark have their own conditions and still happen. The switch must be
        // set before the base runs, since the base reads it while sending.
        this->enableSendTgi(this->isStateVoice());
        Base::execUpdate(part, value, index);
        this->enableSendTgi(true);
    }
};

// Handles the 8-bit system parameters that need more than a plain send: the panel locks are merged
// into one byte, and two other cases send something extra before the normal output.
class SystemParam8Updater : public UtilityEdit<SystemParam8ConvertUpdater> {
public:
    SystemParam8Updater(MeassageSpecInterface<std::uint8_t>* spec, Assistant* assistant, TGInterfaceBuffer* tgBuffer,
                        SysExMessageBuffer* sysExBuffer)
        : UtilityEdit<SystemParam8ConvertUpdater>(spec, assistant, tgBuffer, sysExBuffer)
        , ownRecord(TGInterfaceBuffer::RecordSize)
    {
    }

    void execUpdate(ModelSrv::ModelPart* part, const std::uint8_t& value, std::uint16_t index) override
    {
        // Stays the written value except for the panel locks, which replace it with their combined
        // byte.
        std::uint8_t sent = value;
        if (index >= PanelLockAll && index <= PanelLockNumbers) {
            // The three panel locks share one byte.
            sent = 0;
            // The byte is built from the values stored in the block, not from the argument, so it
            // covers all three locks whichever one changed. Index 18 gives bit 0, 19 bit 1 and 20
            // bit 2: with 18 and 20 on and 19 off, the result is 1 | 4 = 5. It goes out under the
            // index of the lock that changed.
            for (std::uint16_t i = PanelLockAll; i <= PanelLockNumbers; ++i)
                if (this->getValueFromIndx(part, i) != 0)
                    sent = static_cast<std::uint8_t>(sent | (1u << (i - PanelLockAll)));
        } else if (index == ADInsertionConnectType) {
            // In voice state the audio input's unit takes the system's type.
            if (this->isStateVoice())
                sendADInsertionConnectType(*this, ownRecord, value);
        } else if (value == SustainController && isControllerAssignment(index)) {
            // Comes before the send below, so sustain is released before the new assignment goes
            // out.
            sendSustainOffOnParts();
        }
        // Calls the sending step directly instead of the base's execUpdate, because the byte to
        // send may differ from the value written.
        this->sendMessageToNormal(part, sent, index);
    }

private:
    // These are indexes into the system's 8-bit block and must follow its parameter order.
    static constexpr std::uint16_t PanelLockAll = 18;
    static constexpr std::uint16_t PanelLockNumbers = 20;
    static constexpr std::uint16_t ADInsertionConnectType = 27;
    // The MIDI controller number of the sustain pedal; it is compared with the parameter's value,
    // not with its index.
    static constexpr std::uint8_t SustainController = 64;

    static bool isControllerAssignment(std::uint16_t index)
    {
        // The list has gaps: 31, 35 and 36 are not treated as assignments, so a value of 64 there
        // releases nothing.
        for (std::uint16_t i : {30, 32, 33, 34, 37, 38})
            if (i == index)
                return true;
        return false;
    }

    // A controller assigned to the sustain number must not leave notes held.
    void sendSustainOffOnParts()
    {
        // Stays 0 in any state other than the three below, and the loop then sends nothing.
        // Performance state, for example, gives 4 and releases channels 0 to 3.
        std::uint8_t parts = 0;
        if (this->isStateVoice())
            parts = 1;
        else if (this->isStatePerformance())
            parts = 4;
        else if (this->isStateMulti())
            parts = 16;
        // Taken from the assistant at the time of the change, as the constructor of
        // SystemParameterUpdater does not keep its tools argument.
        SendMessageTools* tools = this->getAssistant()->getSendMessageTools();
        for (std::uint8_t channel = 0; channel < parts; ++channel)
            tools->sendSustainOff(channel);
    }

    // Separate from the shared TG buffer, so records already collected there are not passed along
    // with the insertion connect type.
    TGInterfaceBuffer ownRecord;
};

// Changes only the TG side: outside voice state no record is sent, and under the editor's master
// EQ bypass the record carries the parameter's default. The system-exclusive message still gets
// the value the user wrote.
class SystemMasterEqUpdater : public UtilityEdit<SystemMasterEqParam8ConvertUpdater> {
public:
    using UtilityEdit<SystemMasterEqParam8ConvertUpdater>::UtilityEdit;
    void sendTgInterface(ModelSrv::ModelPart* part, std::uint8_t value, std::uint16_t index) override
    {
        if (!this->isStateVoice())
            return;
        auto* block = dynamic_cast<ModelParams<std::uint8_t>*>(part);
        // If part is not an 8-bit block the cast gives null, and the value is sent unchanged even
        // under bypass.
        if (block != nullptr && editorBypass(this->getAssistant(), Bypass_MasterEq) != 0) {
            // getCurrentDefault takes no index and answers for the block's current one, so the
            // index has to be set first. Only the local copy of value is replaced; the model keeps
            // the user's setting.
            block->setCurrentIndex(index);
            value = block->getCurrentDefault();
        }
        SystemMasterEqParam8ConvertUpdater::sendTgInterface(part, value, index);
    }
};

// The autoload path is the editor's own: it is only marked as an edit.
class SystemAutoloadPathConvertUpdater : public ModelUpdaterCma<char*> {
public:
    explicit SystemAutoloadPathConvertUpdater(Assistant* assistant)
        : ModelUpdaterCma<char*>(assistant, UpdaterBlockMask, UpdaterMessageBulkMask, 0)
    {
    }
    void execCharUpdate(ModelSrv::ModelPart*, const char*, std::uint16_t) override
    {
        // The base class makes no such check before execCharUpdate, and the other updaters get it
        // from their sending step, so it has to be made here.
        if (!this->isEnebleExecEditFlag())
            return;
        if (AdditionalParameterModel* editor = this->getAddModel())
            storeWithoutNotice(&editor->utility.param8, 0, ModeEdit_Edited);
    }
};

using SystemParam16Updater = UtilityEdit<SystemParam16ConvertUpdater>;
using SystemAudioInputUpdater = UtilityEdit<VoiceStateTg<SystemAudioInputPartParam8ConvertUpdater>>;
using SystemMasterEffect8Updater = UtilityEdit<VoiceStateTg<SystemMasterEffectParam8ConvertUpdater>>;
using SystemMasterEffect16Updater =
    UtilityEdit<VoiceStateTg<EffectTypeWord<SystemMasterEffectParam16ConvertUpdater, EffectBypass_None>>>;
using SystemAdInsAUpdater =
    UtilityEdit<VoiceStateTg<EffectTypeWord<SystemAdInsAParam16ConvertUpdater, Bypass_Insertion>>>;
using SystemAdInsBUpdater =
    UtilityEdit<VoiceStateTg<EffectTypeWord<SystemAdInsBParam16ConvertUpdater, Bypass_Insertion>>>;
using QuickSetupNameUpdater = UtilityEdit<QuickSetupNameConvertUpdater>;
using QuickSetupParam8Updater = UtilityEdit<SystemQuickSetupParam8ConvertUpdater>;
using SeqSetupUpdater = UtilityEdit<SystemSeqSetupParam8ConvertUpdater>;
using RemoteUpdater = UtilityEdit<SystemRemoteParam8ConvertUpdater>;

} // namespace

// Keeps the descriptions and the updaters together, as the updaters hold plain pointers to the
// descriptions.
struct SystemParameterUpdater::Parts {
    // Description interfaces: built first, destroyed last.
    MIDIMeassageSpecInterface<std::uint8_t> param8Spec{
        55, SysExTable(sysExSystemParam8AddrTable, sysExSystemParam8SpecTable)};
    SystemParam16SysExSpecInterfaceTable param16Spec;
    SystemAudioInputPartSyeExSpecinterfaceTable audioInputSpec;
    // The master EQ and master effect descriptions use the voice address tables, so a change to
    // those tables affects the system messages too.
    SystemMasterSyeExSpecinterfaceTable<std::uint8_t> masterEqSpec{
        18, SysExTable(sysExVoiceMasterEqParam8AddrTable, sysExVoiceMasterEqParam8SpecTable)};
    SystemEffectSyeExSpecinterfaceTable masterEffect16Spec{
        21, SysExTable(sysExVoiceMasterEffectParam16AddrTable, sysExVoiceMasterEffectParam16SpecTable)};
    SystemMasterSyeExSpecinterfaceTable<std::uint8_t> masterEffect8Spec{
        1, SysExTable(sysExVoiceMasterEffectParam8AddrTable, sysExVoiceMasterEffectParam8SpecTable)};
    SystemEffectSyeExSpecinterfaceTable adInsASpec{
        21, SysExTable(sysExADInsAParam16AddrTable, sysExADInsAParam16SpecTable)};
    SystemEffectSyeExSpecinterfaceTable adInsBSpec{
        21, SysExTable(sysExADInsBParam16AddrTable, sysExADInsBParam16SpecTable)};
    QuickSetupNameSysExSpecIFaceTable quickSetupNameSpec;
    SystemQuickSetupSyeExSpecinterfaceTable quickSetupSpec;
    MIDIMeassageSpecInterface<std::uint8_t> seqSetupSpec{
        7, SysExTable(sysExSystemSeqSetupParam8AddrTable, sysExSystemSeqSetupParam8SpecTable)};
    MIDIMeassageSpecInterface<std::uint8_t> remoteSpec{
        5, SysExTable(sysExSystemRemoteParam8AddrTable, sysExSystemRemoteParam8SpecTable)};

    // Must remain the last member: members are destroyed in reverse order, so the updaters go
    // before the descriptions they point to.
    UpdaterAttachments updaters;
};

SystemParameterUpdater::SystemParameterUpdater(Assistant* assistant, TGInterfaceBuffer* tgBuffer,
                                               SysExMessageBuffer* sysExBuffer, SendMessageTools*)
    : parts(std::make_unique<Parts>())
{
    SystemParameterModel* system = assistant->getSystemModel();
    Parts& p = *parts;
    UpdaterAttachments& u = p.updaters;
    // own takes over the updater and returns a plain pointer, which is used below to attach it.
    auto* autoload = u.own(std::make_unique<SystemAutoloadPathConvertUpdater>(assistant));
    auto* param8 = u.own(std::make_unique<SystemParam8Updater>(&p.param8Spec, assistant, tgBuffer, sysExBuffer));
    auto* param16 = u.own(std::make_unique<SystemParam16Updater>(&p.param16Spec, assistant, tgBuffer, sysExBuffer));
    auto* audio = u.own(std::make_unique<SystemAudioInputUpdater>(&p.audioInputSpec, assistant, tgBuffer, sysExBuffer));
    auto* masterEq = u.own(std::make_unique<SystemMasterEqUpdater>(&p.masterEqSpec, assistant, tgBuffer, sysExBuffer));
    auto* effect16 =
        u.own(std::make_unique<SystemMasterEffect16Updater>(&p.masterEffect16Spec, assistant, tgBuffer, sysExBuffer));
    auto* effect8 =
        u.own(std::make_unique<SystemMasterEffect8Updater>(&p.masterEffect8Spec, assistant, tgBuffer, sysExBuffer));
    auto* insA = u.own(std::make_unique<SystemAdInsAUpdater>(&p.adInsASpec, assistant, tgBuffer, sysExBuffer));
    auto* insB = u.own(std::make_unique<SystemAdInsBUpdater>(&p.adInsBSpec, assistant, tgBuffer, sysExBuffer));
    // The quick setup and remote updaters receive no TG buffer.
    auto* quickName = u.own(std::make_unique<QuickSetupNameUpdater>(&p.quickSetupNameSpec, assistant, sysExBuffer));
    auto* quick = u.own(std::make_unique<QuickSetupParam8Updater>(&p.quickSetupSpec, assistant, sysExBuffer));
    auto* seq = u.own(std::make_unique<SeqSetupUpdater>(&p.seqSetupSpec, assistant, tgBuffer, sysExBuffer));
    auto* remote = u.own(std::make_unique<RemoteUpdater>(&p.remoteSpec, assistant, sysExBuffer));

    u.attach(autoload, system->system.autoloadPath);
    u.attach(param8, system->system.param8);
    u.attach(param16, system->system.param16);
    // Without any audio input part the updater still exists but is attached to nothing.
    if (system->audioInputParts.getElementCount() > 0)
        u.attach(audio, system->audioInputParts[0].param8);
    u.attach(masterEq, system->masterEq.param8);
    u.attach(effect16, system->masterEffect.param16);
    u.attach(effect8, system->masterEffect.param8);
    // Both blocks are needed: with only one present, neither insertion updater is attached.
    if (system->adInsertion.blocks.getElementCount() > 1) {
        u.attach(insA, system->adInsertion.blocks[0].param16);
        u.attach(insB, system->adInsertion.blocks[1].param16);
    }
    // All quick setups share one name updater and one parameter updater, so the setup that changed
    // is known only from the part passed in.
    for (std::uint16_t n = 0; n < system->quickSetups.getElementCount(); ++n) {
        u.attach(quickName, system->quickSetups[n].name);
        u.attach(quick, system->quickSetups[n].param8);
    }
    u.attach(seq, system->sequencer.param8);
    u.attach(remote, system->remote.param8);
}

// Defined here because unique_ptr needs the complete Parts type to delete it, and the header only
// declares that type.
SystemParameterUpdater::~SystemParameterUpdater()
{
    // Has to run before parts is released, or the model's blocks would keep pointers to deleted
    // updaters.
    parts->updaters.detachAll();
}

} // namespace CMA
