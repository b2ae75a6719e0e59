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

// Every operation by its absolute place, the protected ones seen from a
// derived class. The deleting destructor (97) has no member pointer; the two
// MAPI_hideInformation overloads are told apart by their signatures.
struct AllPlaces : N4VIMemAPI {
    struct Row {
        std::ptrdiff_t place;
        const char* name;
        std::ptrdiff_t actual;
    };
    static std::vector<Row> rows()
    {
        using HideOne = std::int32_t (ModelServiceIMemAPI::*)(TMemProxy*);
        using HideAll = std::int32_t (ModelServiceIMemAPI::*)();
        return {
            {0, "QueryInterface", slotOf(&AllPlaces::QueryInterface)},
            {1, "AddRef", slotOf(&AllPlaces::AddRef)},
            {2, "Release", slotOf(&AllPlaces::Release)},
            {3, "MAPI_stringList", slotOf(&AllPlaces::MAPI_stringList)},
            {4, "MAPI_translateErrorCode", slotOf(&AllPlaces::MAPI_translateErrorCode)},
            {5, "MAPI_forceRecursiveUpdate", slotOf(&AllPlaces::MAPI_forceRecursiveUpdate)},
            {6, "MAPI_associateEditor", slotOf(&AllPlaces::MAPI_associateEditor)},
            {7, "MAPI_getAssociatedEditor", slotOf(&AllPlaces::MAPI_getAssociatedEditor)},
            {8, "MAPI_registerWindowControl", slotOf(&AllPlaces::MAPI_registerWindowControl)},
            {9, "MAPI_sendWindowControl", slotOf(&AllPlaces::MAPI_sendWindowControl)},
            {10, "MAPI_undoRedo", slotOf(&AllPlaces::MAPI_undoRedo)},
            {11, "MAPI_addUndoSnapshot", slotOf(&AllPlaces::MAPI_addUndoSnapshot)},
            {12, "MAPI_addUndoBuffer", slotOf(&AllPlaces::MAPI_addUndoBuffer)},
            {13, "MAPI_clearUndoRedo", slotOf(&AllPlaces::MAPI_clearUndoRedo)},
            {14, "MAPI_startTotalRecall", slotOf(&AllPlaces::MAPI_startTotalRecall)},
            {15, "MAPI_totalRecallSettings", slotOf(&AllPlaces::MAPI_totalRecallSettings)},
            {16, "MAPI_abortTotalRecall", slotOf(&AllPlaces::MAPI_abortTotalRecall)},
            {17, "MAPI_ignoreIntermediateChanges", slotOf(&AllPlaces::MAPI_ignoreIntermediateChanges)},
            {18, "MAPI_setIgnoreIntermediateChanges", slotOf(&AllPlaces::MAPI_setIgnoreIntermediateChanges)},
            {19, "MAPI_closingDown", slotOf(&AllPlaces::MAPI_closingDown)},
            {20, "MAPI_qself", slotOf(&AllPlaces::MAPI_qself)},
            {21, "MAPI_online", slotOf(&AllPlaces::MAPI_online)},
            {22, "MAPI_setOnline", slotOf(&AllPlaces::MAPI_setOnline)},
            {23, "MAPI_pairCopy", slotOf(&AllPlaces::MAPI_pairCopy)},
            {24, "MAPI_pairBreak", slotOf(&AllPlaces::MAPI_pairBreak)},
            {25, "MAPI_getNumElements", slotOf(&AllPlaces::MAPI_getNumElements)},
            {26, "MAPI_getNumParams", slotOf(&AllPlaces::MAPI_getNumParams)},
            {27, "MAPI_getNumChannels", slotOf(&AllPlaces::MAPI_getNumChannels)},
            {28, "MAPI_getLibData", slotOf(&AllPlaces::MAPI_getLibData)},
            {29, "MAPI_setLibData", slotOf(&AllPlaces::MAPI_setLibData)},
            {30, "MAPI_getLibInfo", slotOf(&AllPlaces::MAPI_getLibInfo)},
            {31, "MAPI_registerObserver", slotOf(&AllPlaces::MAPI_registerObserver)},
            {32, "MAPI_unregisterObserver", slotOf(&AllPlaces::MAPI_unregisterObserver)},
            {33, "MAPI_findObserver", slotOf(&AllPlaces::MAPI_findObserver)},
            {34, "MAPI_getIndParamDefault", slotOf(&AllPlaces::MAPI_getIndParamDefault)},
            {35, "MAPI_getIndParamMin", slotOf(&AllPlaces::MAPI_getIndParamMin)},
            {36, "MAPI_getIndParamMax", slotOf(&AllPlaces::MAPI_getIndParamMax)},
            {37, "MAPI_getIndParam", slotOf(&AllPlaces::MAPI_getIndParam)},
            {38, "MAPI_setIndParam", slotOf(&AllPlaces::MAPI_setIndParam)},
            {39, "MAPI_dirtyAllFlags", slotOf(&AllPlaces::MAPI_dirtyAllFlags)},
            {40, "MAPI_lcdFlags", slotOf(&AllPlaces::MAPI_lcdFlags)},
            {41, "MAPI_smFlags", slotOf(&AllPlaces::MAPI_smFlags)},
            {42, "MAPI_parse", slotOf(&AllPlaces::MAPI_parse)},
            {43, "MAPI_assignServerChannel", slotOf(&AllPlaces::MAPI_assignServerChannel)},
            {44, "MAPI_assignServer", slotOf(&AllPlaces::MAPI_assignServer)},
            {45, "MAPI_lock", slotOf(&AllPlaces::MAPI_lock)},
            {46, "MAPI_tryLock", slotOf(&AllPlaces::MAPI_tryLock)},
            {47, "MAPI_suspendNotifications", slotOf(&AllPlaces::MAPI_suspendNotifications)},
            {48, "MAPI_setIncomingMidiMsgParamChangeHandle",
             slotOf(&AllPlaces::MAPI_setIncomingMidiMsgParamChangeHandle)},
            {49, "MAPI_memApiTaskObject", slotOf(&AllPlaces::MAPI_memApiTaskObject)},
            {50, "MAPI_blocked", slotOf(&AllPlaces::MAPI_blocked)},
            {51, "MAPI_sendMIDI", slotOf(&AllPlaces::MAPI_sendMIDI)},
            {52, "MAPI_readMIDI", slotOf(&AllPlaces::MAPI_readMIDI)},
            {53, "MAPI_setMIDIProxy", slotOf(&AllPlaces::MAPI_setMIDIProxy)},
            {54, "MAPI_setWorkspace", slotOf(&AllPlaces::MAPI_setWorkspace)},
            {55, "MAPI_workspace", slotOf(&AllPlaces::MAPI_workspace)},
            {56, "MAPI_getMIDIProxy", slotOf(&AllPlaces::MAPI_getMIDIProxy)},
            {57, "MAPI_midiProxyCount", slotOf(&AllPlaces::MAPI_midiProxyCount)},
            {58, "MAPI_cs", slotOf(&AllPlaces::MAPI_cs)},
            {59, "MAPI_prefs", slotOf(&AllPlaces::MAPI_prefs)},
            {60, "MAPI_getIndParamDirectMemAPI", slotOf(&AllPlaces::MAPI_getIndParamDirectMemAPI)},
            {61, "MAPI_getElementDirty", slotOf(&AllPlaces::MAPI_getElementDirty)},
            {62, "MAPI_getIndParamDirty", slotOf(&AllPlaces::MAPI_getIndParamDirty)},
            {63, "MAPI_getIndFloatParam", slotOf(&AllPlaces::MAPI_getIndFloatParam)},
            {64, "MAPI_getDisplayStringForValue", slotOf(&AllPlaces::MAPI_getDisplayStringForValue)},
            {65, "MAPI_frequency", slotOf(&AllPlaces::MAPI_frequency)},
            {66, "MAPI_faderConvertLinearToNonLinear", slotOf(&AllPlaces::MAPI_faderConvertLinearToNonLinear)},
            {67, "MAPI_faderConvertNonLinearToLinear", slotOf(&AllPlaces::MAPI_faderConvertNonLinearToLinear)},
            {68, "MAPI_xtndInterface", slotOf(&AllPlaces::MAPI_xtndInterface)},
            {69, "MAPI_translateSymbolicNames", slotOf(&AllPlaces::MAPI_translateSymbolicNames)},
            {70, "MAPI_maxAllChannels", slotOf(&AllPlaces::MAPI_maxAllChannels)},
            {71, "MAPI_blinkingTimer", slotOf(&AllPlaces::MAPI_blinkingTimer)},
            {72, "MAPI_postParamChangeMIDImsg", slotOf(&AllPlaces::MAPI_postParamChangeMIDImsg)},
            {73, "MAPI_identicalElements", slotOf(&AllPlaces::MAPI_identicalElements)},
            {74, "MAPI_signalSlot", slotOf(&AllPlaces::MAPI_signalSlot)},
            {75, "MAPI_slotSignal", slotOf(&AllPlaces::MAPI_slotSignal)},
            {76, "MAPI_serviceFrequentTasks", slotOf(&AllPlaces::MAPI_serviceFrequentTasks)},
            {77, "MAPI_MPNotify", slotOf(&AllPlaces::MAPI_MPNotify)},
            {78, "MAPI_saveDataStream", slotOf(&AllPlaces::MAPI_saveDataStream)},
            {79, "MAPI_loadDataStream", slotOf(&AllPlaces::MAPI_loadDataStream)},
            {80, "MAPI_getIndParamEditState", slotOf(&AllPlaces::MAPI_getIndParamEditState)},
            {81, "MAPI_saveIStream", slotOf(&AllPlaces::MAPI_saveIStream)},
            {82, "MAPI_loadIStream", slotOf(&AllPlaces::MAPI_loadIStream)},
            {83, "MAPI_receiveMIDI", slotOf(&AllPlaces::MAPI_receiveMIDI)},
            {84, "MAPI_applyMidiPorts", slotOf(&AllPlaces::MAPI_applyMidiPorts)},
            {85, "MAPI_getRV362FromInpatch", slotOf(&AllPlaces::MAPI_getRV362FromInpatch)},
            {86, "MAPI_setRV362FromInpatch", slotOf(&AllPlaces::MAPI_setRV362FromInpatch)},
            {87, "MAPI_reqMeterData", slotOf(&AllPlaces::MAPI_reqMeterData)},
            {88, "MAPI_meterTable", slotOf(&AllPlaces::MAPI_meterTable)},
            {89, "MAPI_reqTimeCodeCounter", slotOf(&AllPlaces::MAPI_reqTimeCodeCounter)},
            {90, "MAPI_fsNotifier", slotOf(&AllPlaces::MAPI_fsNotifier)},
            {91, "MAPI_showInformation", slotOf(&AllPlaces::MAPI_showInformation)},
            {93, "MAPI_knobGuide", slotOf(&AllPlaces::MAPI_knobGuide)},
            {94, "MAPI_knobMouseControl", slotOf(&AllPlaces::MAPI_knobMouseControl)},
            {95, "MAPI_sliderMouseControl", slotOf(&AllPlaces::MAPI_sliderMouseControl)},
            {96, "MAPI_incDecAction", slotOf(&AllPlaces::MAPI_incDecAction)},
            {98, "MAPI_suspended", slotOf(&AllPlaces::MAPI_suspended)},
            {99, "initialize", slotOf(&AllPlaces::initialize)},
            {100, "terminate", slotOf(&AllPlaces::terminate)},
            {102, "MAPI_setUpdatesEnabled", slotOf(&AllPlaces::MAPI_setUpdatesEnabled)},
            {103, "MAPI_isUpdatesEnabled", slotOf(&AllPlaces::MAPI_isUpdatesEnabled)},
            {104, "MAPI_getParamName", slotOf(&AllPlaces::MAPI_getParamName)},
            {105, "MAPI_getParamPath", slotOf(&AllPlaces::MAPI_getParamPath)},
            {106, "MAPI_isStringParam", slotOf(&AllPlaces::MAPI_isStringParam)},
            {107, "MAPI_getStringParam", slotOf(&AllPlaces::MAPI_getStringParam)},
            {108, "MAPI_setStringParam", slotOf(&AllPlaces::MAPI_setStringParam)},
            {109, "MAPI_getRawStringForValue", slotOf(&AllPlaces::MAPI_getRawStringForValue)},
            {110, "updateLeaf", slotOf(&AllPlaces::updateLeaf)},
            {111, "updateInside", slotOf(&AllPlaces::updateInside)},
            {112, "updateTypeLeaf", slotOf(&AllPlaces::updateTypeLeaf)},
            {113, "getParamInfo", slotOf(&AllPlaces::getParamInfo)},
            {114, "setParamInfo", slotOf(&AllPlaces::setParamInfo)},
            {115, "leafFromAddress", slotOf(&AllPlaces::leafFromAddress)},
            {116, "addressFromLeaf", slotOf(&AllPlaces::addressFromLeaf)},
            {92, "MAPI_hideInformation(TMemProxy*)",
             slotOf(static_cast<HideOne>(&ModelServiceIMemAPI::MAPI_hideInformation))},
            {101, "MAPI_hideInformation()", slotOf(static_cast<HideAll>(&ModelServiceIMemAPI::MAPI_hideInformation))},
            {117, "applyColorHuePreference", slotOf(&AllPlaces::applyColorHuePreference)},
            {283, "hostParameterLeaf", slotOf(&AllPlaces::hostParameterLeaf)},
            {284, "setSendSuppressed", slotOf(&AllPlaces::setSendSuppressed)},
        };
    }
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

// Other libraries (the sync add-on, the bridge) reach the memory only through
// the table, so each place is pinned by number, not only by neighbourhood.
TEST(OperationTable, EveryOperationStandsAtItsNumber)
{
    // The destructor is one operation (97) of the table, but two places on
    // this ABI (the complete and the deleting one): every later operation
    // stands one place further on.
    for (const auto& row : AllPlaces::rows())
        EXPECT_EQ(row.actual, row.place > 97 ? row.place + 1 : row.place) << row.name << " (" << row.place << ")";
}
