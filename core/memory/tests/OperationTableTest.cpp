#include "core/memory/N4VIMemAPI.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

// The memory's operations are called through the table by modules compiled
// against its header, so their places are the contract. On the Itanium C++
// ABI a pointer to a virtual member holds 1 + the byte offset of its place.
namespace {

template <class Member> std::ptrdiff_t slotOf(Member member)
{
    static_assert(sizeof(Member) == 2 * sizeof(void*), "an Itanium member pointer");
    std::uintptr_t raw = 0;
    std::memcpy(&raw, &member, sizeof raw);
    EXPECT_EQ(raw & 1u, 1u) << "not a virtual operation";
    return static_cast<std::ptrdiff_t>((raw - 1) / sizeof(void*));
}

// The memory's own operations, 117 to 283, in the order of their places.
std::vector<std::ptrdiff_t> ownPlaces()
{
    return {slotOf(&N4VIMemAPI::applyColorHuePreference),
            slotOf(&N4VIMemAPI::applyMidiPorts),
            slotOf(&N4VIMemAPI::assistant),
            slotOf(&N4VIMemAPI::portNameManager),
            slotOf(&N4VIMemAPI::applyModePreference),
            slotOf(&N4VIMemAPI::hostParameterNumber),
            slotOf(&N4VIMemAPI::addressFromHostParameterNumber),
            slotOf(&N4VIMemAPI::getHostParameterDefault),
            slotOf(&N4VIMemAPI::getHostParameterMinimum),
            slotOf(&N4VIMemAPI::getHostParameterMaximum),
            slotOf(&N4VIMemAPI::getHostParameterValue),
            slotOf(&N4VIMemAPI::setHostParameter),
            slotOf(&N4VIMemAPI::getHostParameterText),
            slotOf(&N4VIMemAPI::effectCategoryOfType),
            slotOf(&N4VIMemAPI::bankIndexFromBankSelect),
            slotOf(&N4VIMemAPI::bankSelectFromBankIndex),
            slotOf(&N4VIMemAPI::bankName),
            slotOf(&N4VIMemAPI::bankShortName),
            slotOf(&N4VIMemAPI::currentVoiceNameText),
            slotOf(&N4VIMemAPI::voiceName),
            slotOf(&N4VIMemAPI::getVoiceNames),
            slotOf(&N4VIMemAPI::isFavoriteVoice),
            slotOf(&N4VIMemAPI::setFavoriteVoice),
            slotOf(&N4VIMemAPI::clearFavoriteVoices),
            slotOf(&N4VIMemAPI::voiceCategoryName),
            slotOf(&N4VIMemAPI::voiceSubCategoryName),
            slotOf(&N4VIMemAPI::voiceCategoryShortName),
            slotOf(&N4VIMemAPI::voiceCategoryCode),
            slotOf(&N4VIMemAPI::arpeggioBankName),
            slotOf(&N4VIMemAPI::arpeggioName),
            slotOf(&N4VIMemAPI::getArpeggioNames),
            slotOf(&N4VIMemAPI::arpeggioCategoryName),
            slotOf(&N4VIMemAPI::arpeggioSubCategoryName),
            slotOf(&N4VIMemAPI::waveformBankName),
            slotOf(&N4VIMemAPI::waveformName),
            slotOf(&N4VIMemAPI::getWaveformNames),
            slotOf(&N4VIMemAPI::waveformCategoryName),
            slotOf(&N4VIMemAPI::getContentKind24Names),
            slotOf(&N4VIMemAPI::getMultiData),
            slotOf(&N4VIMemAPI::setMultiData),
            slotOf(&N4VIMemAPI::getMultiPartData),
            slotOf(&N4VIMemAPI::setMultiPartData),
            slotOf(&N4VIMemAPI::getPartVoiceSettings),
            slotOf(&N4VIMemAPI::setPartVoiceSettings),
            slotOf(&N4VIMemAPI::getArpeggioData),
            slotOf(&N4VIMemAPI::setArpeggioData),
            slotOf(&N4VIMemAPI::getArpeggioPartData),
            slotOf(&N4VIMemAPI::setArpeggioPartData),
            slotOf(&N4VIMemAPI::getArpeggioPartFlagData),
            slotOf(&N4VIMemAPI::setArpeggioPartFlagData),
            slotOf(&N4VIMemAPI::getPartVoiceData),
            slotOf(&N4VIMemAPI::setPartVoiceData),
            slotOf(&N4VIMemAPI::readVoice),
            slotOf(&N4VIMemAPI::storeVoice),
            slotOf(&N4VIMemAPI::isDrumBank),
            slotOf(&N4VIMemAPI::isUserBank),
            slotOf(&N4VIMemAPI::captureCompareBaselines),
            slotOf(&N4VIMemAPI::capturePartCompareBaseline),
            slotOf(&N4VIMemAPI::multiCompare),
            slotOf(&N4VIMemAPI::voiceCompare),
            slotOf(&N4VIMemAPI::dropVoiceCompare),
            slotOf(&N4VIMemAPI::getVoiceCompareBaseline),
            slotOf(&N4VIMemAPI::setVoiceCompareBaseline),
            slotOf(&N4VIMemAPI::getVoiceModeCompareMulti),
            slotOf(&N4VIMemAPI::setVoiceModeCompareMulti),
            slotOf(&N4VIMemAPI::getVoiceModeCompareArpeggio),
            slotOf(&N4VIMemAPI::setVoiceModeCompareArpeggio),
            slotOf(&N4VIMemAPI::resetParameter),
            slotOf(&N4VIMemAPI::resetControllerAssignments),
            slotOf(&N4VIMemAPI::rebindProxy),
            slotOf(&N4VIMemAPI::bindWidgetTree),
            slotOf(&N4VIMemAPI::bindWidgetTreeBlock),
            slotOf(&N4VIMemAPI::bindWidgetTreePart),
            slotOf(&N4VIMemAPI::bindWidgetTreePartBlock),
            slotOf(&N4VIMemAPI::bindWidgetTreePartElement),
            slotOf(&N4VIMemAPI::MAPI_canUndoRedo),
            slotOf(&N4VIMemAPI::connectPerformedUndoRedo),
            slotOf(&N4VIMemAPI::connectUpdateUndoRedoStatus),
            slotOf(&N4VIMemAPI::addTypeChangeWatcher),
            slotOf(&N4VIMemAPI::removeTypeChangeWatchers),
            slotOf(&N4VIMemAPI::sendCommand7),
            slotOf(&N4VIMemAPI::sendCommand8),
            slotOf(&N4VIMemAPI::storeAndSelectPartVoice),
            slotOf(&N4VIMemAPI::storeAndSelectVoice),
            slotOf(&N4VIMemAPI::chooseInstrumentPorts),
            slotOf(&N4VIMemAPI::loadUserData),
            slotOf(&N4VIMemAPI::listProjectEntries),
            slotOf(&N4VIMemAPI::listDocumentVoices),
            slotOf(&N4VIMemAPI::importPartFromDocument),
            slotOf(&N4VIMemAPI::initializeMixing),
            slotOf(&N4VIMemAPI::initializeNormalVoice),
            slotOf(&N4VIMemAPI::initializeDrumVoice),
            slotOf(&N4VIMemAPI::reinitialize),
            slotOf(&N4VIMemAPI::beginBulk),
            slotOf(&N4VIMemAPI::endBulk),
            slotOf(&N4VIMemAPI::setSyncAfterBulk),
            slotOf(&N4VIMemAPI::offerSync),
            slotOf(&N4VIMemAPI::setPreventSyncDialog),
            slotOf(&N4VIMemAPI::autoSyncManager),
            slotOf(&N4VIMemAPI::dataSyncManager),
            slotOf(&N4VIMemAPI::identityRequest),
            slotOf(&N4VIMemAPI::sendQueuedBulks),
            slotOf(&N4VIMemAPI::arpeggioTypeAddress),
            slotOf(&N4VIMemAPI::selectPartVoice),
            slotOf(&N4VIMemAPI::selectArpeggioType),
            slotOf(&N4VIMemAPI::sendEditorMode),
            slotOf(&N4VIMemAPI::requestMode),
            slotOf(&N4VIMemAPI::sendQuickSetup),
            slotOf(&N4VIMemAPI::requestAudioConnectionMode),
            slotOf(&N4VIMemAPI::sendEditorBulk),
            slotOf(&N4VIMemAPI::queueBulkBlock),
            slotOf(&N4VIMemAPI::queueBulk),
            slotOf(&N4VIMemAPI::transmitNextBulkBlock),
            slotOf(&N4VIMemAPI::requestNextBulkBlock),
            slotOf(&N4VIMemAPI::cancelBulk),
            slotOf(&N4VIMemAPI::waitUntilBulkIdle),
            slotOf(&N4VIMemAPI::waitReceiveIdle),
            slotOf(&N4VIMemAPI::setBulkEditBracket),
            slotOf(&N4VIMemAPI::answerParameterRequest),
            slotOf(&N4VIMemAPI::sendAllSoundOff),
            slotOf(&N4VIMemAPI::receiveSystemExclusive),
            slotOf(&N4VIMemAPI::receiveBulkDump),
            slotOf(&N4VIMemAPI::emitCancelCompare),
            slotOf(&N4VIMemAPI::emitCancelLibrary),
            slotOf(&N4VIMemAPI::setElementCorrectType),
            slotOf(&N4VIMemAPI::resetMenuBarLock),
            slotOf(&N4VIMemAPI::lockMenuBar),
            slotOf(&N4VIMemAPI::isMenuBarLocked),
            slotOf(&N4VIMemAPI::isVoiceMode),
            slotOf(&N4VIMemAPI::otherModeSaved),
            slotOf(&N4VIMemAPI::getOtherModeMultiData),
            slotOf(&N4VIMemAPI::setOtherModeMultiData),
            slotOf(&N4VIMemAPI::getOtherModeArpeggioData),
            slotOf(&N4VIMemAPI::setOtherModeArpeggioData),
            slotOf(&N4VIMemAPI::getOtherModePartVoiceData),
            slotOf(&N4VIMemAPI::setOtherModePartVoiceData),
            slotOf(&N4VIMemAPI::setNoteOnCallback),
            slotOf(&N4VIMemAPI::setNoteOffCallback),
            slotOf(&N4VIMemAPI::clearNoteOnCallback),
            slotOf(&N4VIMemAPI::clearNoteOffCallback),
            slotOf(&N4VIMemAPI::leaveCompareAndAudition),
            slotOf(&N4VIMemAPI::pushUndoRecord),
            slotOf(&N4VIMemAPI::getDocumentData),
            slotOf(&N4VIMemAPI::setDocumentData),
            slotOf(&N4VIMemAPI::suspendNoteForwarding),
            slotOf(&N4VIMemAPI::releaseMidiPorts),
            slotOf(&N4VIMemAPI::abortSync),
            slotOf(&N4VIMemAPI::hostKind),
            slotOf(&N4VIMemAPI::waitBulk),
            slotOf(&N4VIMemAPI::restartHostComponent),
            slotOf(&N4VIMemAPI::setHostConnection),
            slotOf(&N4VIMemAPI::setEditorMode),
            slotOf(&N4VIMemAPI::hostAudioInputList),
            slotOf(&N4VIMemAPI::sortedHostAudioInputs),
            slotOf(&N4VIMemAPI::proposePortPairs),
            slotOf(&N4VIMemAPI::setHostAudioInputs),
            slotOf(&N4VIMemAPI::hostMidiPortList),
            slotOf(&N4VIMemAPI::setHostMidiPort),
            slotOf(&N4VIMemAPI::selectHostPart),
            slotOf(&N4VIMemAPI::rescanMidiPorts),
            slotOf(&N4VIMemAPI::autoSyncAtStart),
            slotOf(&N4VIMemAPI::saveVstPreset),
            slotOf(&N4VIMemAPI::loadUserVoiceToCurrentPart),
            slotOf(&N4VIMemAPI::hostAudioInputsConfigured),
            slotOf(&N4VIMemAPI::isInstrumentPortName),
            slotOf(&N4VIMemAPI::portsAssigned),
            slotOf(&N4VIMemAPI::hostParameterLeaf)};
}

// The protected hooks, seen from a derived class.
struct MemoryHooks : N4VIMemAPI {
    static std::vector<std::ptrdiff_t> places()
    {
        return {slotOf(&MemoryHooks::updateLeaf), slotOf(&MemoryHooks::updateInside),
                slotOf(&MemoryHooks::updateTypeLeaf), slotOf(&MemoryHooks::leafFromAddress)};
    }
};
struct BaseHooks : ModelServiceIMemAPI {
    static std::vector<std::ptrdiff_t> places()
    {
        return {slotOf(&BaseHooks::updateLeaf), slotOf(&BaseHooks::updateInside), slotOf(&BaseHooks::updateTypeLeaf),
                slotOf(&BaseHooks::leafFromAddress)};
    }
    static std::ptrdiff_t lastInherited() { return slotOf(&BaseHooks::addressFromLeaf); }
};

} // namespace

TEST(OperationTable, OwnOperationsFollowOneAnotherAfterTheInheritedOnes)
{
    const std::vector<std::ptrdiff_t> places = ownPlaces();
    ASSERT_EQ(places.size(), 167u);
    EXPECT_EQ(places.front(), BaseHooks::lastInherited() + 1) << "applyColorHuePreference";
    for (std::size_t i = 1; i < places.size(); ++i)
        EXPECT_EQ(places[i], places[i - 1] + 1) << "operation " << 117 + i;
}

TEST(OperationTable, SelectPartVoiceStandsThirtyEightOperationsBeforeGetDocumentData)
{
    EXPECT_EQ(slotOf(&N4VIMemAPI::getDocumentData) - slotOf(&N4VIMemAPI::selectPartVoice), 39);
}

TEST(OperationTable, OverriddenInheritedOperationsKeepTheirBasesPlaces)
{
    using HideAll = std::int32_t (ModelServiceIMemAPI::*)();
    const struct {
        const char* name;
        std::ptrdiff_t memory;
        std::ptrdiff_t base;
    } cases[] = {
        {"QueryInterface", slotOf(&N4VIMemAPI::QueryInterface), slotOf(&IMemAPI::QueryInterface)},
        {"AddRef", slotOf(&N4VIMemAPI::AddRef), slotOf(&IMemAPI::AddRef)},
        {"Release", slotOf(&N4VIMemAPI::Release), slotOf(&IMemAPI::Release)},
        {"MAPI_undoRedo", slotOf(&N4VIMemAPI::MAPI_undoRedo), slotOf(&IMemAPI::MAPI_undoRedo)},
        {"MAPI_addUndoSnapshot", slotOf(&N4VIMemAPI::MAPI_addUndoSnapshot), slotOf(&IMemAPI::MAPI_addUndoSnapshot)},
        {"MAPI_addUndoBuffer", slotOf(&N4VIMemAPI::MAPI_addUndoBuffer), slotOf(&IMemAPI::MAPI_addUndoBuffer)},
        {"MAPI_clearUndoRedo", slotOf(&N4VIMemAPI::MAPI_clearUndoRedo), slotOf(&IMemAPI::MAPI_clearUndoRedo)},
        {"MAPI_startTotalRecall", slotOf(&N4VIMemAPI::MAPI_startTotalRecall), slotOf(&IMemAPI::MAPI_startTotalRecall)},
        {"MAPI_totalRecallSettings", slotOf(&N4VIMemAPI::MAPI_totalRecallSettings),
         slotOf(&IMemAPI::MAPI_totalRecallSettings)},
        {"MAPI_abortTotalRecall", slotOf(&N4VIMemAPI::MAPI_abortTotalRecall), slotOf(&IMemAPI::MAPI_abortTotalRecall)},
        {"MAPI_sendMIDI", slotOf(&N4VIMemAPI::MAPI_sendMIDI), slotOf(&IMemAPI::MAPI_sendMIDI)},
        {"MAPI_setMIDIProxy", slotOf(&N4VIMemAPI::MAPI_setMIDIProxy), slotOf(&IMemAPI::MAPI_setMIDIProxy)},
        {"MAPI_getMIDIProxy", slotOf(&N4VIMemAPI::MAPI_getMIDIProxy), slotOf(&IMemAPI::MAPI_getMIDIProxy)},
        {"MAPI_midiProxyCount", slotOf(&N4VIMemAPI::MAPI_midiProxyCount), slotOf(&IMemAPI::MAPI_midiProxyCount)},
        {"MAPI_getDisplayStringForValue", slotOf(&N4VIMemAPI::MAPI_getDisplayStringForValue),
         slotOf(&IMemAPI::MAPI_getDisplayStringForValue)},
        {"MAPI_saveDataStream", slotOf(&N4VIMemAPI::MAPI_saveDataStream), slotOf(&IMemAPI::MAPI_saveDataStream)},
        {"MAPI_loadDataStream", slotOf(&N4VIMemAPI::MAPI_loadDataStream), slotOf(&IMemAPI::MAPI_loadDataStream)},
        {"MAPI_receiveMIDI", slotOf(&N4VIMemAPI::MAPI_receiveMIDI), slotOf(&IMemAPI::MAPI_receiveMIDI)},
        {"MAPI_applyMidiPorts", slotOf(&N4VIMemAPI::MAPI_applyMidiPorts), slotOf(&IMemAPI::MAPI_applyMidiPorts)},
        {"MAPI_knobGuide", slotOf(&N4VIMemAPI::MAPI_knobGuide), slotOf(&IMemAPI::MAPI_knobGuide)},
        {"MAPI_knobMouseControl", slotOf(&N4VIMemAPI::MAPI_knobMouseControl), slotOf(&IMemAPI::MAPI_knobMouseControl)},
        {"MAPI_sliderMouseControl", slotOf(&N4VIMemAPI::MAPI_sliderMouseControl),
         slotOf(&IMemAPI::MAPI_sliderMouseControl)},
        {"MAPI_incDecAction", slotOf(&N4VIMemAPI::MAPI_incDecAction), slotOf(&IMemAPI::MAPI_incDecAction)},
        {"initialize", slotOf(&N4VIMemAPI::initialize), slotOf(&ModelServiceIMemAPI::initialize)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.memory, c.base) << c.name;
    EXPECT_EQ(MemoryHooks::places(), BaseHooks::places())
        << "updateLeaf, updateInside, updateTypeLeaf, leafFromAddress";
    // The destructor stands between MAPI_incDecAction and MAPI_suspended and
    // takes two places on this ABI; terminate and the widgetless
    // MAPI_hideInformation follow initialize.
    EXPECT_EQ(slotOf(&N4VIMemAPI::MAPI_suspended), slotOf(&IMemAPI::MAPI_incDecAction) + 3);
    EXPECT_EQ(slotOf(static_cast<HideAll>(&ModelServiceIMemAPI::MAPI_hideInformation)),
              slotOf(&N4VIMemAPI::initialize) + 2);
}
