# The source files that stay out of unity batches, each with the reason.
# A file is named by its path from the source root; it keeps out of the
# batches of every target that compiles it. Most reasons are helpers of an
# anonymous namespace (or static ones) whose names another file of the same
# target also uses: in one translation unit they would collide, or, where
# the two differ in their parameters, one file's call could quietly pick the
# other's overload (a free function of the same name in two files of a
# target is such a pair even when it compiles). Every pair is named once,
# whichever batch the files fall in today (the list was taken with one
# batch per target).

set_property(GLOBAL PROPERTY TIRN_UNITY_SKIPS "")

# tirn_unity_skip(<file> <reason>)
function(tirn_unity_skip file reason)
  if(reason STREQUAL "")
    message(FATAL_ERROR "tirn_unity_skip(${file}): give the reason")
  endif()
  set_property(GLOBAL APPEND PROPERTY TIRN_UNITY_SKIPS ${PROJECT_SOURCE_DIR}/${file})
endfunction()

# _tirn_targets_below(<out> <dir>): every target declared in dir and below.
function(_tirn_targets_below out dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _tirn_targets_below(below ${sub})
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# tirn_finish_unity_builds(): marks the named files in every target that
# compiles them (a source property belongs to the folder that declared the
# target). Called once, after every folder was added; a name no target
# compiles any more stops the configure, so the list stays true.
function(tirn_finish_unity_builds)
  if(NOT CMAKE_UNITY_BUILD)
    return()
  endif()
  get_property(skips GLOBAL PROPERTY TIRN_UNITY_SKIPS)
  _tirn_targets_below(targets ${PROJECT_SOURCE_DIR})
  set(found "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
      if(source MATCHES "^\\$<")
        continue()
      endif()
      get_filename_component(path ${source} ABSOLUTE BASE_DIR ${dir})
      if(path IN_LIST skips)
        set_source_files_properties(${path} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        list(APPEND found ${path})
      endif()
    endforeach()
  endforeach()
  foreach(skip IN LISTS skips)
    if(NOT skip IN_LIST found)
      # Fuzz-only, benchmark-only or test-only files are absent from some
      # configurations: only a file that no longer exists is an error.
      if(NOT EXISTS ${skip})
        message(FATAL_ERROR "cmake/TirnUnity.cmake names ${skip}, which is gone")
      endif()
    endif()
  endforeach()
endfunction()

# The list.
# addons/effects
tirn_unity_skip(addons/effects/editors/KilnEq738Editor.cpp
  "kParameters, kInitial and kBindings of its own, named as in KilnFlangerEditor.cpp")
tirn_unity_skip(addons/effects/editors/KilnFlangerEditor.cpp
  "displaySpeed, kSpeed and kPlain of its own, named as in KilnPhaserEditor.cpp")
tirn_unity_skip(addons/effects/editors/KilnReverbEditor.cpp
  "kBindings of its own, named as in KilnFlangerEditor.cpp")
tirn_unity_skip(addons/effects/editors/tests/EqReverbTest.cpp
  "displayOf of its own, named as in EditorsTest.cpp")
tirn_unity_skip(addons/effects/framework/JControl.cpp
  "clampUnit of its own, named as in JParameterStorage.cpp")
tirn_unity_skip(addons/effects/framework/JDial.cpp "clampUnit of its own, named as in JParameterStorage.cpp")
tirn_unity_skip(addons/effects/framework/JSlider.cpp
  "clampUnit and truncated of its own, named as in JDial.cpp and JParameterStorage.cpp")
tirn_unity_skip(addons/effects/framework/JTextEdit.cpp "truncated of its own, named as in JDial.cpp")
tirn_unity_skip(addons/effects/framework/tests/ControlTest.cpp
  "kParameters, kValues and kPrograms of its own, named as in ParameterStorageTest.cpp and WrapperTest.cpp")
tirn_unity_skip(addons/effects/framework/tests/DialSliderTest.cpp
  "kParameters, kValues and kPrograms of its own, named as in GuiEditorTest.cpp, ParameterStorageTest.cpp and WrapperTest.cpp")
tirn_unity_skip(addons/effects/framework/tests/EffectTest.cpp
  "kParameters and kPrograms of its own, named as in ParameterStorageTest.cpp")
tirn_unity_skip(addons/effects/framework/tests/GuiEditorTest.cpp
  "kParameters, kValues and kPrograms of its own, named as in ParameterStorageTest.cpp and WrapperTest.cpp")
tirn_unity_skip(addons/effects/framework/tests/TextEditTest.cpp
  "kParameters, kValues and kPrograms of its own, named as in ParameterStorageTest.cpp and WrapperTest.cpp")
tirn_unity_skip(addons/effects/framework/tests/WrapperTest.cpp
  "kParameters and kPrograms of its own, named as in ParameterStorageTest.cpp")

# addons/maineditor
tirn_unity_skip(addons/maineditor/CEventFilter.cpp
  "kStandAloneHost of its own, named as in mainEditorAddOn.cpp")
tirn_unity_skip(addons/maineditor/MainEditorCommands.cpp
  "kStandAloneHost and kPartCount of its own, named as in MainEditorSelection.cpp and mainEditorAddOn.cpp")
tirn_unity_skip(addons/maineditor/MainEditorIEditorExtensions.cpp
  "kStandAloneHost of its own, named as in mainEditorAddOn.cpp")
tirn_unity_skip(addons/maineditor/MainEditorOverlays.cpp
  "kStandAloneHost and kOnlineSynchronised of its own, named as in MainEditorCommands.cpp and mainEditorAddOn.cpp")
tirn_unity_skip(addons/maineditor/ModeSync.cpp
  "kOnlineSynchronised of its own, named as in MainEditorCommands.cpp")
tirn_unity_skip(addons/maineditor/effects/EffectElementOut.cpp
  "loadElementOutArrows of its own, named as in ?")
tirn_unity_skip(addons/maineditor/effects/EffectParamSuperClass.cpp
  "EffectEditorRow of its own, named as in mainEditorAddOn.cpp")
tirn_unity_skip(addons/maineditor/effects/tests/ADpNetEffectTest.cpp
  "ShowCounter of its own, named as in MultiCommonEffectTest.cpp")
tirn_unity_skip(addons/maineditor/effects/tests/EffectParamPageTest.cpp
  "expectedForm of its own, named as in ControllerAssignTest.cpp")
tirn_unity_skip(addons/maineditor/element/ElementAll.cpp
  "kCaptions of its own, named as in EffectSuperClass.cpp")
tirn_unity_skip(addons/maineditor/element/ElementAllParam.cpp
  "helpers of its own clash with declarations of the same names in other files of the target")
tirn_unity_skip(addons/maineditor/element/ElementAmplitudeLevelPanAEG.cpp
  "kCaptions of its own, named as in EffectSuperClass.cpp")
tirn_unity_skip(addons/maineditor/element/ElementAmplitudeScale.cpp
  "helpers of its own clash with declarations of the same names in other files of the target")
tirn_unity_skip(addons/maineditor/element/ElementCommon.cpp
  "helpers of its own clash with declarations of the same names in other files of the target")
tirn_unity_skip(addons/maineditor/element/ElementFilterScale.cpp
  "helpers of its own clash with declarations of the same names in other files of the target")
tirn_unity_skip(addons/maineditor/element/ElementFilterTypeFEG.cpp
  "kCaptions of its own, named as in EffectSuperClass.cpp")
tirn_unity_skip(addons/maineditor/element/ElementLFOEQ.cpp
  "kCaptions of its own, named as in EffectSuperClass.cpp")
tirn_unity_skip(addons/maineditor/element/ElementOscillatorPitch.cpp
  "kCaptions and elementHeading of its own, named as in EffectSuperClass.cpp and ElementCommon.cpp")
tirn_unity_skip(addons/maineditor/element/tests/AmplitudePageTest.cpp
  "kKnobModePreference, kKnobGuidePreference and enter of its own, named as in FilterPagesTest.cpp and OscillatorPitchTest.cpp")
tirn_unity_skip(addons/maineditor/element/tests/ElementAllTest.cpp
  "kPanSwitch and kMode of its own, named as in AmplitudePageTest.cpp")
tirn_unity_skip(addons/maineditor/element/tests/FilterPagesTest.cpp
  "kKnobModePreference and kKnobGuidePreference of its own, named as in OscillatorPitchTest.cpp")
tirn_unity_skip(addons/maineditor/element/tests/LfoEqPageTest.cpp
  "enter and leave of its own, named as in FilterPagesTest.cpp")
tirn_unity_skip(addons/maineditor/keyboard/Keyboard.cpp
  "kStandAloneHost, kVoiceCommonBlock and kVoiceTypeParam of its own, named as in EffectSuperClass.cpp, TreePartCopy.cpp and mainEditorAddOn.cpp")
tirn_unity_skip(addons/maineditor/keyboard/KeyboardControls.cpp
  "kStandAloneHost, kMidiThruPreference and kEditorStateBlock of its own, named as in Keyboard.cpp, MainEditorCommands.cpp and mainEditorAddOn.cpp")
tirn_unity_skip(addons/maineditor/keyboard/KeyboardPlay.cpp
  "kEditorStateBlock of its own, named as in MainEditorCommands.cpp")
tirn_unity_skip(addons/maineditor/library/LibraryArpeggio.cpp
  "EditFlagBlock, EditFlagVoice and PartVoiceBlock of its own, named as in LibraryVoice.cpp")
tirn_unity_skip(addons/maineditor/library/LibraryWave.cpp
  "EditFlagBlock, EditFlagVoice and EditorStateBlock of its own, named as in LibraryVoice.cpp")
tirn_unity_skip(addons/maineditor/library/VoicePayload.cpp
  "helpers of its own clash with declarations of the same names in other files of the target")
tirn_unity_skip(addons/maineditor/library/tests/LibraryArpWaveTest.cpp
  "EditFlag of its own, named as in LibraryVoiceTest.cpp")
tirn_unity_skip(addons/maineditor/library/tests/LibraryTransferTest.cpp
  "PartVoice of its own, named as in LibraryVoiceTest.cpp")
tirn_unity_skip(addons/maineditor/mixer/MixerVoicePanel.cpp
  "kSelectImage, kDash2 and kDash3 of its own, named as in MixerPartBar.cpp and MixerPartPanel.cpp")
tirn_unity_skip(addons/maineditor/mixer/VoiceDragHeader.cpp "parse of its own, named as in VoicePayload.cpp")
tirn_unity_skip(addons/maineditor/partcommon/PartCommonControlSet.cpp
  "kCaptions of its own, named as in EffectSuperClass.cpp")
tirn_unity_skip(addons/maineditor/partcommon/PartCommonGeneral.cpp
  "kPasteExclusions and kCaptions of its own, named as in EffectSuperClass.cpp and PartCommonControlSet.cpp")
tirn_unity_skip(addons/maineditor/partcommon/PartCommonLFO.cpp
  "kCaptions of its own, named as in EffectSuperClass.cpp")
tirn_unity_skip(addons/maineditor/partcommon/tests/ArpeggiatorTest.cpp
  "kMode of its own, named as in GeneralTest.cpp")
tirn_unity_skip(addons/maineditor/partcommon/tests/LfoTest.cpp
  "kMode of its own, named as in GeneralTest.cpp")
tirn_unity_skip(addons/maineditor/partcommon/tests/PartCommonEffectTest.cpp
  "kMode of its own, named as in GeneralTest.cpp")
tirn_unity_skip(addons/maineditor/tests/OverlaysTest.cpp "KeyCounter of its own, named as in WindowTest.cpp")
tirn_unity_skip(addons/maineditor/tree/TreeAndInfo.cpp
  "kPartOffset and kInputPartOffset of its own, named as in MainEditorIEditorExtensions.cpp")
tirn_unity_skip(addons/maineditor/tree/TreeMultiCommon.cpp
  "passEffectSelection, kImageFolder and kLineColour of its own, named as in TreePages.cpp and TreePart.cpp")
tirn_unity_skip(addons/maineditor/tree/TreePages.cpp
  "kRows and pageMaker of its own, named as in mainEditorAddOn.cpp")
tirn_unity_skip(addons/maineditor/tree/TreePart.cpp
  "findNameEditor, pageMaker and makePage of its own, named as in TreePages.cpp")
tirn_unity_skip(addons/maineditor/tree/TreePartCopy.cpp
  "kStandAloneHost and makePage of its own, named as in TreePages.cpp and mainEditorAddOn.cpp")
tirn_unity_skip(addons/maineditor/tree/tests/PageCopyTest.cpp
  "WarningSeam of its own, named as in TreePartTest.cpp")
tirn_unity_skip(addons/maineditor/tree/tests/TreeAndInfoTest.cpp
  "ElementPage of its own, named as in TreePartTest.cpp")

# addons/sync
tirn_unity_skip(addons/sync/BulkDialog.cpp "kEditorStateBlock of its own, named as in SetupUpper.cpp")
tirn_unity_skip(addons/sync/InitMixing.cpp "kEditorStateBlock of its own, named as in SetupUpper.cpp")
tirn_unity_skip(addons/sync/InitPart.cpp
  "kEditorStateBlock and kSelectPart of its own, named as in InitMixing.cpp and SetupUpper.cpp")
tirn_unity_skip(addons/sync/SetupVSTi.cpp "kListColor of its own, named as in SetupUpper.cpp")
tirn_unity_skip(addons/sync/SyncDialog.cpp
  "kEditorStateBlock, kModeParam and kMasterGroup of its own, named as in BulkDialog.cpp and SetupUpper.cpp")

# bridge
tirn_unity_skip(bridge/CVSTEditorConnect.cpp
  "kEditorState and kSelectPart of its own, named as in CUserVoiceSendBulk.cpp")
tirn_unity_skip(bridge/CVSTEditorConnectDocument.cpp
  "kPrefAutoSync of its own, named as in CVSTEditorConnect.cpp")
tirn_unity_skip(bridge/CVSTEditorConnectParameters.cpp
  "kModifiedBlock and kModifiedParam of its own, named as in CVSTEditorConnectDocument.cpp")
tirn_unity_skip(bridge/CVSTEditorConnectVoices.cpp
  "kEditorState and kSelectPart of its own, named as in CUserVoiceSendBulk.cpp")
tirn_unity_skip(bridge/tests/ObserverTest.cpp "s_application of its own, named as in ConnectTest.cpp")
tirn_unity_skip(bridge/tests/StateTest.cpp
  "kModified, pumpUntil and s_application of its own, named as in ConnectTest.cpp and ObserverTest.cpp")

# bulkdump
tirn_unity_skip(bulkdump/BulkTable.cpp
  "kHeaderHi and kFooterHi of its own, named as in BulkDumpAssistant.cpp")
tirn_unity_skip(bulkdump/MultiExecuters.cpp "BitField of its own, named as in MasterRemoteExecuters.cpp")
tirn_unity_skip(bulkdump/SystemExecuters.cpp
  "kInsertionA and kInsertionB of its own, named as in MultiExecuters.cpp")
tirn_unity_skip(bulkdump/VoiceExecuters.cpp
  "kKnobFunctions of its own, named as in MasterRemoteExecuters.cpp")
tirn_unity_skip(bulkdump/tests/MultiBlocksTest.cpp
  "Side, scramble and Block of its own, named as in SystemBlocksTest.cpp")
tirn_unity_skip(bulkdump/tests/RoundTripTest.cpp "Side of its own, named as in FileDumpTest.cpp")
tirn_unity_skip(bulkdump/tests/VoiceLinearRuleTest.cpp "Block of its own, named as in VoiceBlocksTest.cpp")

# content
tirn_unity_skip(content/ContentsServiceModel.cpp
  "its writeText() overloads the one of Configuration.cpp: in one unit a call could pick the other")
tirn_unity_skip(content/DiskFile.cpp "MaxFileSize of its own, named as in File.cpp")
tirn_unity_skip(content/InterfaceRecords.cpp
  "its readText() overloads the one of ContentsServiceModel.cpp: in one unit a call could pick the other")
tirn_unity_skip(content/ProjectFile.cpp "EntryTag and writeText of its own, named as in Configuration.cpp")
tirn_unity_skip(content/ServerWalks.cpp "withSlash of its own, named as in ContentStore.cpp")
tirn_unity_skip(content/Utility.cpp
  "its withoutTrailingSlash() overloads the one of StoragePath.cpp: in one unit a call could pick the other")
tirn_unity_skip(content/tests/ContentRequestTest.cpp "keybank of its own, named as in DataTest.cpp")
tirn_unity_skip(content/tests/InterfaceRecordsTest.cpp
  "its info() overloads ConfigurationTest.cpp's: in one unit the suite's calls picked the other")
tirn_unity_skip(content/tests/ProjectFileTest.cpp "bytesOf of its own, named as in DataTest.cpp")
tirn_unity_skip(content/tests/ServerCoreTest.cpp
  "putFile and TestServer of its own, named as in ContentStoreTest.cpp and ProjectFileTest.cpp")
tirn_unity_skip(content/tests/ServerEditsTest.cpp "tableText of its own, named as in ContentStoreTest.cpp")
tirn_unity_skip(content/tests/ServerLoadTest.cpp
  "tableText and GatedServer of its own, named as in ContentStoreTest.cpp and ServerProjectsTest.cpp")
tirn_unity_skip(content/tests/ServerWaveTest.cpp
  "Wide of its own, named as in ModelValueNamesGen.cpp, ProjectFileTest.cpp and ServerLoadTest.cpp")
tirn_unity_skip(content/tests/WorkTest.cpp
  "putFile and tableText of its own, named as in ContentStoreTest.cpp")

# core/assistants
tirn_unity_skip(core/assistants/EditorSendBridges.cpp
  "kSendFailure of its own, named as in N4VIMemAPIBulk.cpp")
tirn_unity_skip(core/assistants/N4VAssistant.cpp "dataOf of its own, named as in N4VIMemAPIDocument.cpp")
tirn_unity_skip(core/assistants/N4VJobAssistant.cpp
  "a using-directive of another file of the target makes its kBanks ambiguous")

# core/memory
tirn_unity_skip(core/memory/N4VIMemAPIBulk.cpp
  "kParts, bridgeOf and facadeOf of its own, named as in N4VIMemAPIFurther.cpp and N4VQObject.cpp")
tirn_unity_skip(core/memory/N4VIMemAPICompare.cpp
  "kModeParam, kAnySender and validPart of its own, named as in N4VIMemAPIDataBlocks.cpp and N4VIMemAPIRequests.cpp")
tirn_unity_skip(core/memory/N4VIMemAPIDataBlocks.cpp
  "kMultiPartVoiceBlock of its own, named as in N4VIMemAPILeafHook.cpp")
tirn_unity_skip(core/memory/N4VIMemAPIDocument.cpp
  "kModeParam and kMemoryAsSender of its own, named as in N4VIMemAPILibrary.cpp and N4VIMemAPIRequests.cpp")
tirn_unity_skip(core/memory/N4VIMemAPILibrary.cpp
  "kVoiceCommonBlock and bridgeOf of its own, named as in N4VIMemAPIFurther.cpp and N4VIMemAPILeafHook.cpp")
tirn_unity_skip(core/memory/N4VIMemAPIModes.cpp
  "kModeParam, kVoiceMode and kAnySender of its own, named as in N4VIMemAPIDataBlocks.cpp, N4VIMemAPIRequests.cpp and N4VQObject.cpp")
tirn_unity_skip(core/memory/N4VIMemAPIPortAssignment.cpp
  "kSystemBlock and uuidPreference of its own, named as in N4VIMemAPILeafHook.cpp and N4VIMemAPIPortNames.cpp")
tirn_unity_skip(core/memory/N4VIMemAPIRequests.cpp
  "kMultiPartVoiceBlock, kArpeggioPartBlock and kVoiceCommonBlock of its own, named as in N4VIMemAPILeafHook.cpp")
tirn_unity_skip(core/memory/N4VIMemAPIWidgets.cpp
  "kSystemBlock of its own, named as in N4VIMemAPILeafHook.cpp")
tirn_unity_skip(core/memory/N4VQObject.cpp
  "its facadeOf() overloads the one of BridgeToIMemAPI.cpp: in one unit a call could pick the other")
tirn_unity_skip(core/memory/N4VQObjectDocument.cpp
  "kStandAloneHost of its own, named as in N4VIMemAPIRequests.cpp")
tirn_unity_skip(core/memory/Vocabulary.cpp
  "its text() overloads the one of ValueTexts.cpp: in one unit a call could pick the other")
tirn_unity_skip(core/memory/bench/HostParameterBench.cpp
  "BenchBridge of its own, named as in ValueTextsBench.cpp")

# core/midi
tirn_unity_skip(core/midi/BulkDump.cpp "kTemplate of its own, named as in ParameterRequest.cpp")
tirn_unity_skip(core/midi/BulkDumpRequest.cpp "kTemplate of its own, named as in ParameterRequest.cpp")
tirn_unity_skip(core/midi/BulkError.cpp "registeredAtLoad of its own, named as in BridgeToIMemAPI.cpp")
tirn_unity_skip(core/midi/BulkSender.cpp
  "a using-directive of another file of the target makes its kEditorStateBlock ambiguous")
tirn_unity_skip(core/midi/MidiReceive.cpp
  "kOnline and facadeOf of its own, named as in BulkSender.cpp and N4VQObject.cpp")
tirn_unity_skip(core/midi/PortNameStrategy.cpp
  "its numberOf() overloads the one of N4VIMemAPIPortNames.cpp: in one unit a call could pick the other")
tirn_unity_skip(core/midi/ReceiveHandlers.cpp
  "kEditorState, kOnline and kOnlineState of its own, named as in BulkSender.cpp, MidiReceive.cpp and N4VQObject.cpp")
tirn_unity_skip(core/midi/SyncManager.cpp
  "facadeOf, kEditorState and kMode of its own, named as in MidiReceive.cpp, N4VQObject.cpp and ReceiveHandlers.cpp")
tirn_unity_skip(core/midi/TotalRecall.cpp
  "text and onGuiThread of its own, named as in BulkSender.cpp, ValueTexts.cpp and Vocabulary.cpp")
tirn_unity_skip(core/midi/tests/MidiPortNameManagerTest.cpp
  "kNotAssigned of its own, named as in PortNameStrategyTest.cpp")
tirn_unity_skip(core/midi/tests/PortNameManagerLayerTest.cpp
  "list of its own, named as in MidiPortNameManagerTest.cpp")

# core/names
tirn_unity_skip(core/names/ParameterRegistration.cpp "fits16 of its own, named as in N4VIMemAPIWidgets.cpp")

# eventports
tirn_unity_skip(eventports/CgcpBroker.cpp "restOf of its own, named as in MailSlotCarrier.cpp")
tirn_unity_skip(eventports/MailSlotCarrier.cpp "processId of its own, named as in EventPortManager.cpp")
tirn_unity_skip(eventports/SocketAdapter.cpp "processId of its own, named as in EventPortManager.cpp")
tirn_unity_skip(eventports/SocketCarrier.cpp
  "processId and nameOf of its own, named as in EventPortManager.cpp and MailSlotCarrier.cpp")

# modelservice
tirn_unity_skip(modelservice/tests/ModelMemoryTest.cpp "Memory of its own, named as in AddressMapTest.cpp")

# modeltree
tirn_unity_skip(modeltree/ModelNode.cpp
  "its round4() overloads the one of MemoryPool.cpp: in one unit a call could pick the other")
tirn_unity_skip(modeltree/ModelRootEvents.cpp "NoBehave of its own, named as in ModelRoot.cpp")
tirn_unity_skip(modeltree/StateMachine.cpp
  "its cvn_get_result_message() overloads the one of ResultCodes.cpp: in one unit a call could pick the other")
tirn_unity_skip(modeltree/tests/ModelNodeTest.cpp "Tree of its own, named as in ModelPartTest.cpp")
tirn_unity_skip(modeltree/tests/ModelNodeVectorTest.cpp
  "ServerName of its own, named as in ModelRootTest.cpp")
tirn_unity_skip(modeltree/tests/PatcherThreadTest.cpp
  "startServer and stopServer of its own, named as in LauncherTest.cpp")

# parammodel/ArpeggioParameterModel.cpp
tirn_unity_skip(parammodel/ArpeggioParameterModel.cpp
  "onOff of its own, named as in AdditionalParameterModel.cpp")

# parammodel/MasterParameterModel.cpp
tirn_unity_skip(parammodel/MasterParameterModel.cpp
  "channelNames and onOff of its own, named as in AdditionalParameterModel.cpp and ArpeggioParameterModel.cpp")

# parammodel/MultiParameterTables.cpp
tirn_unity_skip(parammodel/MultiParameterTables.cpp
  "knobFunction1Names, knobFunction2Names and channelNames of its own, named as in ArpeggioParameterModel.cpp and MasterParameterModel.cpp")

# parammodel/SystemParameterModel.cpp
tirn_unity_skip(parammodel/SystemParameterModel.cpp
  "connectTypeNames, splitNames and inputModeNames of its own, named as in AdditionalParameterModel.cpp and MultiParameterTables.cpp")

# parammodel/VoiceParameterTables.cpp
tirn_unity_skip(parammodel/VoiceParameterTables.cpp
  "plain, onOff and switchModeNames of its own, named as in AdditionalParameterModel.cpp, AssistantModes.cpp, MultiParameterTables.cpp and SystemParameterModel.cpp")

# parammodel/jobs
tirn_unity_skip(parammodel/jobs/CompareJobs.cpp
  "perfBankMsb, perfBankLsb and perfProgramNumber of its own, named as in MixingJobs.cpp and PerformanceJobs.cpp")
tirn_unity_skip(parammodel/jobs/CopyJobs.cpp
  "performanceParts, mixingParts and partSwitch of its own, named as in ControlChanges.cpp, JobToolsReceivedBulk.cpp, JobToolsStates.cpp, JobToolsTemporary.cpp, MixingJobs.cpp and PerformanceJobs.cpp")
tirn_unity_skip(parammodel/jobs/JobReceiver.cpp
  "commonCompareStateFlag of its own, named as in ClientInterface.cpp")
tirn_unity_skip(parammodel/jobs/JobToolsLayouts.cpp
  "metronomePart of its own, named as in ClientInterface.cpp")
tirn_unity_skip(parammodel/jobs/JobToolsModels.cpp
  "commonCompareStateFlag of its own, named as in ClientInterface.cpp")
tirn_unity_skip(parammodel/jobs/JobToolsReceivedBulk.cpp
  "commonCompareStateFlag of its own, named as in ClientInterface.cpp")
tirn_unity_skip(parammodel/jobs/JobToolsStates.cpp
  "multiParts, voiceKnob1 and voiceKnob2 of its own, named as in ControlChanges.cpp, JobToolsReceivedBulk.cpp and PhysicalControllers.cpp")
tirn_unity_skip(parammodel/jobs/JobToolsTemporary.cpp
  "arpeggioSwitch, voiceParts and categoryMain of its own, named as in JobReceiver.cpp, JobToolsContents.cpp and JobToolsStates.cpp")
tirn_unity_skip(parammodel/jobs/MasterJobs.cpp
  "programNumber and read8 of its own, named as in ChannelMessages.cpp and ProgramChangeUpdaters.cpp")
tirn_unity_skip(parammodel/jobs/MixCompareJobs.cpp
  "mixingParts, groupVoiceSelection and multiProgramNumber of its own, named as in CompareJobs.cpp, JobToolsStates.cpp, MixingJobs.cpp, MultiJobs.cpp, VoiceCompareJobs.cpp and VoiceJobs.cpp")
tirn_unity_skip(parammodel/jobs/MixingJobs.cpp
  "multiCurrentNumber, dialogExecute and executeDone of its own, named as in AssistantJobs.cpp and MultiJobs.cpp")
tirn_unity_skip(parammodel/jobs/MultiJobs.cpp
  "audioInputItems, performanceParts and commonCurrentSelectPart of its own, named as in ClientInterface.cpp, JobToolsLayouts.cpp, JobToolsReceivedBulk.cpp and VoiceJobs.cpp")
tirn_unity_skip(parammodel/jobs/PerformanceCreatorJobs.cpp
  "performanceParts, groupVoiceSelection and commonCurrentSelectPart of its own, named as in ClientInterface.cpp, ControlChanges.cpp, JobToolsReceivedBulk.cpp, JobToolsStates.cpp, PerformanceJobs.cpp, VoiceCompareJobs.cpp and VoiceJobs.cpp")
tirn_unity_skip(parammodel/jobs/PerformanceJobs.cpp
  "performanceParts and partSwitch of its own, named as in ControlChanges.cpp and JobToolsReceivedBulk.cpp")
tirn_unity_skip(parammodel/jobs/RemoteSystemJobs.cpp
  "metronomePart of its own, named as in ClientInterface.cpp")
tirn_unity_skip(parammodel/jobs/SplitHiLoUpdater.cpp
  "groupSuspended of its own, named as in JobToolsStates.cpp")
tirn_unity_skip(parammodel/jobs/VoiceCompareJobs.cpp
  "voiceParts, partModeEditCompare and modeEdited of its own, named as in JobReceiver.cpp, JobToolsLayouts.cpp, JobToolsTemporary.cpp and VoiceJobs.cpp")
tirn_unity_skip(parammodel/jobs/VoiceJobs.cpp
  "voiceParts, metronomePart and groupControllerReset of its own, named as in ClientInterface.cpp, JobReceiver.cpp, JobToolsLayouts.cpp, JobToolsStates.cpp, JobToolsTemporary.cpp and ProgramChangeUpdaters.cpp")
tirn_unity_skip(parammodel/jobs/tests/EditorStateTableTest.cpp
  "a using-directive of another file of the suite makes its systemParam8Spec ambiguous")
tirn_unity_skip(parammodel/jobs/tests/MixCompareJobsTest.cpp
  "modeEditCompare, compareStateFlag and partSwitch of its own, named as in CompareJobsTest.cpp")
tirn_unity_skip(parammodel/jobs/tests/MixingJobsTest.cpp
  "mixCapacities, currentSelectPart and modeEditCompare of its own, named as in PerformanceJobsTest.cpp")

# parammodel/messaging
tirn_unity_skip(parammodel/messaging/assistant/ContentsWork.cpp
  "Bank_Msb, Bank_Lsb and Bank_ProgramNumber of its own, named as in Assistant.cpp and AssistantModes.cpp")
tirn_unity_skip(parammodel/messaging/received/ReceivedOperations.cpp
  "read8, write8 and stateResult of its own, named as in ProgramChangeUpdaters.cpp, RecevedParameterHandlers.cpp and SysExHandlerTree.cpp")
tirn_unity_skip(parammodel/messaging/received/channel/ChannelMessages.cpp
  "read8 of its own, named as in ProgramChangeUpdaters.cpp")
tirn_unity_skip(parammodel/messaging/received/channel/ControlChanges.cpp
  "bankMsb and bankLsb of its own, named as in ChannelMessages.cpp")
tirn_unity_skip(parammodel/messaging/received/channel/PhysicalControllers.cpp
  "read8 of its own, named as in ProgramChangeUpdaters.cpp")
tirn_unity_skip(parammodel/messaging/tests/EffectCatalogueSourceTest.cpp
  "kinds of its own, named as in EffectCatalogueTest.cpp")
tirn_unity_skip(parammodel/messaging/tests/ManagementToolsTest.cpp
  "unitTable of its own, named as in KilnMonitorTest.cpp")
tirn_unity_skip(parammodel/messaging/tests/MessageSpecInterfaceTest.cpp
  "Voice, Performance and Multi of its own, named as in ConvertUpdaterTest.cpp")
tirn_unity_skip(parammodel/messaging/tests/ModelUpdaterSetsTest.cpp
  "Voice, Performance and Multi of its own, named as in AdditionalParameterUpdaterTest.cpp")
tirn_unity_skip(parammodel/messaging/updaters/MultiParameterUpdater.cpp
  "Bypass_Insertion and Bypass_MasterEq of its own, named as in SystemParameterUpdater.cpp")
tirn_unity_skip(parammodel/messaging/updaters/ProgramChangeUpdaters.cpp
  "its voiceOf() overloads the one of RecevedParameterHandlers.cpp: in one unit a call could pick the other")
tirn_unity_skip(parammodel/messaging/updaters/VoiceParameterUpdater.cpp
  "Common_MonoPoly and Bypass_Insertion of its own, named as in MetronomeParameterUpdater.cpp and SystemParameterUpdater.cpp")

# parammodel/bench
tirn_unity_skip(parammodel/bench/EditToWireBench.cpp
  "DirectOnly and EditorSpec of its own, named as in CoreModelBench.cpp")
tirn_unity_skip(parammodel/bench/ReceivedChangeBench.cpp
  "DirectOnly and EditorSpec of its own, named as in CoreModelBench.cpp")

# parammodel/tests
tirn_unity_skip(parammodel/tests/RemoteParameterModelTest.cpp
  "Recorder of its own, named as in AdditionalParameterModelTest.cpp")
tirn_unity_skip(parammodel/tests/SystemParameterModelTest.cpp
  "servedSpec of its own, named as in MultiParameterModelTest.cpp")

# platform/memapi
tirn_unity_skip(platform/memapi/StdIMemAPI.cpp "normalisedMember of its own, named as in CSimpleNotifier.cpp")
tirn_unity_skip(platform/memapi/tests/ResolveTest.cpp "PlainProxy of its own, named as in ParamInfoTest.cpp")
tirn_unity_skip(platform/memapi/tests/WatcherTest.cpp
  "Receiver of its own, named as in MemoryInterfaceTest.cpp")

# platform/utilities
tirn_unity_skip(platform/utilities/Utilities.cpp
  "its kCancelled (the dialog's cancel code) differs from TDocuSaveLoad.cpp's kCancelled")

# plugin
tirn_unity_skip(plugin/tests/ServiceTest.cpp
  "its make() overloads the one of BundleTest.cpp: in one unit a call could pick the other")

# station
tirn_unity_skip(station/MasterConversion.cpp
  "its own put() narrows to a byte; the using-declaration of Conversion::put in the other fills would win over it")
tirn_unity_skip(station/PerformanceConversion.cpp
  "Element_WaveSelect and Element_WaveNumber of its own, named as in ContentConverter.cpp")
tirn_unity_skip(station/SequenceConversion.cpp
  "olderNameWidth of its own, named as in PerformanceConversion.cpp")
tirn_unity_skip(station/StationServerWaves.cpp "Keybank of its own, named as in PerformanceConversion.cpp")
tirn_unity_skip(station/SystemConversion.cpp
  "WuqEffectSize of its own, named as in PerformanceConversion.cpp")
tirn_unity_skip(station/VoiceConversion.cpp
  "Source, K and B of its own, named as in ContentConverter.cpp and PerformanceConversion.cpp")
tirn_unity_skip(station/YozProjectExtract.cpp "isVoiceKind of its own, named as in StationServer.cpp")
tirn_unity_skip(station/tests/OlderLoadTest.cpp
  "a using-directive of another file of the target makes its Bytes ambiguous")
tirn_unity_skip(station/tests/SystemConversionTest.cpp
  "Series of its own, named as in VoiceConversionTest.cpp")

# transport
tirn_unity_skip(transport/bench/MidiRoadBench.cpp "CountingReader of its own, named as in InputParserBench.cpp")

# tests/support
tirn_unity_skip(tests/support/virtual_instrument/Codec.cpp
  "its toString() overloads the one of BlockTable.cpp: in one unit a call could pick the other")
tirn_unity_skip(tests/support/virtual_instrument/Journal.cpp
  "its toString() overloads the one of BlockTable.cpp: in one unit a call could pick the other")
tirn_unity_skip(tests/support/virtual_instrument/VirtualInstrument.cpp
  "kStart and kEnd of its own, named as in Codec.cpp")
tirn_unity_skip(tests/support/virtual_instrument/tests/OnlineTest.cpp
  "kHeartBeatRequest of its own, named as in LoopbackTest.cpp")
tirn_unity_skip(tests/support/virtual_instrument/tests/SequencerTest.cpp
  "kHeartBeatRequest, kHeartBeat and kIdentityRequest of its own, named as in LoopbackTest.cpp and OnlineTest.cpp")

# widgets
tirn_unity_skip(widgets/CScaleGraph.cpp "kHitReach of its own, named as in CGraphEdit.cpp")
tirn_unity_skip(widgets/bench/ValueListBench.cpp "application() of its own, named as in WidgetsBench.cpp")
tirn_unity_skip(widgets/screens/ValueListScreens.cpp
  "its panel() overloads the one of TwinPluralScreens.cpp: in one unit a call could pick the other")
tirn_unity_skip(widgets/tests/FilterEditTest.cpp "kHeight of its own, named as in EnvelopeEditTest.cpp")
tirn_unity_skip(widgets/tests/LfoGraphTest.cpp "kHeight of its own, named as in EnvelopeEditTest.cpp")
tirn_unity_skip(widgets/tests/PopupDialTest.cpp
  "kKnob and kKnobModePreference of its own, named as in DialTest.cpp")
tirn_unity_skip(widgets/tests/ScaleGraphTest.cpp "kHeight of its own, named as in EnvelopeEditTest.cpp")
tirn_unity_skip(widgets/tests/TwinSliderTest.cpp "mouse of its own, named as in FaderTest.cpp")
tirn_unity_skip(widgets/tests/ValueListTest.cpp
  "kStepDirectionPreference of its own, named as in SpinButtonTest.cpp")
