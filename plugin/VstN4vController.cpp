#include "plugin/VstN4vController.h"

#include "platform/vst3/HostIdentification.h"
#include "platform/vst3/Vst3Text.h"
#include "plugin/ConnectionRegistry.h"
#include "plugin/DAWInfo.h"
#include "plugin/HostParameters.h"
#include "plugin/PluginIds.h"
#include "plugin/VstN4vEditorView.h"
#include "plugin/common/BridgeLoader.h"
#include "plugin/common/StreamRead.h"
#include "plugin/presets/VoicePresets.h"

#include <QTimer>

#include <cstdio>
#include <cstring>
#include <dlfcn.h>

using namespace vst3;

namespace tirnplugin {

namespace {

// A QApplication the plug-in had to make stays for the process once the
// bridge has run in it: the bridge, the core and the add-ons stay mapped and
// keep Qt objects of their own.
void keepCreatedApplication()
{
    static QtEditorPump* keeper = nullptr;
    if (keeper == nullptr && QtEditorPump::applicationUsers() > 0) {
        keeper = new QtEditorPump("");
        keeper->attach(nullptr);
    }
}

} // namespace

FUnknown* VstN4vController::create()
{
    return static_cast<IEditController*>(new VstN4vController());
}

VstN4vController::VstN4vController() = default;

VstN4vController::~VstN4vController()
{
    shutDown();
}

tresult VstN4vController::queryInterface(const TUID id, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    if (id != nullptr && uidEqual(id, IUnitInfo::iid)) {
        *obj = static_cast<IUnitInfo*>(this);
        addRef();
        return kResultOk;
    }
    if (id != nullptr && uidEqual(id, IExternalEffectUsingHXA::iid)) {
        *obj = static_cast<IExternalEffectUsingHXA*>(this);
        addRef();
        return kResultOk;
    }
    return EditController::queryInterface(id, obj);
}

uint32 VstN4vController::addRef()
{
    return EditController::addRef();
}

uint32 VstN4vController::release()
{
    return EditController::release();
}

bool VstN4vController::onGuiThread() const
{
    return std::this_thread::get_id() == guiThread_;
}

tresult VstN4vController::initialize(FUnknown* context)
{
    const tresult base = EditController::initialize(context);
    if (base != kResultOk)
        return base;
    guiThread_ = std::this_thread::get_id();
    // The connection makes the editor's memory at once, and that needs Qt on
    // this thread.
    if (!qt_.attach(nullptr)) {
        std::fprintf(stderr, "TIRN6/TIRN8 VST: Qt runs on another thread of this host; the editor cannot start\n");
        std::fflush(stderr);
        return kResultFalse;
    }
    keepCreatedApplication();
    unicodeHost_ = isUnicodeHost(context);

    tryServicePath(context);
    if (connection_ == nullptr || bridgeModule_ == nullptr || shared_ == 0) {
        shared_ = 0;
        const LoadedBridge bridge = loadBridge(bridgePathBeside(reinterpret_cast<const void*>(&create)));
        if (!bridge)
            return kResultFalse;
        connection_ = bridge.connection;
        bridgeModule_ = bridge.module;
    }
    ConnectionRegistry::instance().add(connection_);
    initialized_ = true;

    connection_->setController(this);
    connection_->setHostMode(hostModeOf(context));
    connection_->connectEditor();
    publishParameters();

    timer_ = std::make_unique<QTimer>();
    timer_->setInterval(kIdleIntervalMs);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { idleStep(); });
    timer_->start();

    instrumentChannels_ = acceptsInstrumentChannels(context);
    root_ = Ref<IHostKitRoot>::query(context);
    subscribe();
    return kResultOk;
}

void VstN4vController::tryServicePath(FUnknown* context)
{
    shared_ = 0;
    Ref<IHostKitRoot> root = Ref<IHostKitRoot>::query(context);
    if (!root)
        return;
    TUID factoryIid;
    std::memcpy(factoryIid, IHostKitObjectFactory::iid.data(), 16);
    Ref<IHostKitObjectFactory> factory =
        Ref<IHostKitObjectFactory>::query(Ref<FUnknown>::adopt(root->getKitInterface(factoryIid)).get());
    if (!factory)
        return;
    const std::string uid = uidToString(kServiceGetterUid);
    FUnknown* object = factory->createObject("UID", uid.c_str());
    if (object == nullptr)
        return;
    Ref<IExtensionVSTServiceGetter> getter = Ref<IExtensionVSTServiceGetter>::query(object);
    Ref<IPluginBase> base = Ref<IPluginBase>::query(object);
    factory->releaseObject(object);
    if (!getter || !base || base->initialize(context) != kResultOk)
        return;
    IExtensionVSTService* service = getter->getService();
    if (service == nullptr)
        return;
    service->addRef();
    service_ = service;
    if (service_->attach(this) == 0 && connection_ != nullptr) {
        connection_->activate();
        shared_ = 1;
    }
}

tresult VstN4vController::setEditorConnection(VstIEditorConnect* connection, void* module)
{
    connection_ = connection;
    bridgeModule_ = module;
    return 0;
}

void VstN4vController::shutDown()
{
    if (!initialized_)
        return;
    initialized_ = false;
    if (timer_)
        timer_->stop();
    if (connection_ != nullptr) {
        connection_->setController(nullptr);
        if (shared_ == 1)
            connection_->deactivate();
    }
    unsubscribe();
    root_ = {};
    for (VstIObserver* observer : observers_) {
        if (connection_ != nullptr)
            connection_->removeObserver(observer);
        observer->destroy();
    }
    observers_.clear();
    timer_.reset();
    {
        FGuard guard(guiEventLocker_);
        edits_.clear();
    }
    if (connection_ != nullptr) {
        // No processor may be inside the connection when it ends.
        ConnectionRegistry::instance().remove(connection_);
        editorParameters_.clear();
        if (shared_ != 1) {
            connection_->destroy();
            unloadBridge(bridgeModule_);
        }
    }
    connection_ = nullptr;
    bridgeModule_ = nullptr;
    if (service_ != nullptr) {
        if (shared_ == 1)
            service_->detach(this);
        service_->release();
        service_ = nullptr;
    }
    qt_.detach();
}

tresult VstN4vController::terminate()
{
    shutDown();
    // A failed initialize may have taken a service reference or Qt.
    if (service_ != nullptr) {
        service_->release();
        service_ = nullptr;
    }
    qt_.detach();
    return EditController::terminate();
}

bool VstN4vController::sendConnectionMessage(const char* id, const char* attribute)
{
    Ref<IMessage> message = allocateMessage();
    if (!message || message->getAttributes() == nullptr)
        return false;
    message->setMessageID(id);
    VstIEditorConnect* address = connection_;
    message->getAttributes()->setBinary(attribute, &address, sizeof address);
    return sendMessage(message.get()) == kResultOk;
}

tresult VstN4vController::connect(IConnectionPoint* other)
{
    tresult result = EditController::connect(other);
    suppressEdits_ = true;
    if (result == kResultOk) {
        result = sendConnectionMessage(kConnectMessage, kConnectBinary) ? kResultOk : kResultFalse;
        if (result == kResultOk) {
            // A message of its own: hosts may queue messages.
            Ref<IMessage> message = allocateMessage();
            if (!message || message->getAttributes() == nullptr) {
                result = kResultFalse;
            } else {
                message->setMessageID(kUnicodeHostMessage);
                message->getAttributes()->setInt(kUnicodeHostBinary, unicodeHost_ ? 1 : 0);
                result = sendMessage(message.get());
            }
        }
    }
    if (connection_ != nullptr)
        connection_->refreshObservers();
    refreshParameters();
    suppressEdits_ = false;
    // No Linux DAW starts the integration; without it the editor would
    // never open the instrument's ports in a DAW.
    if (result == kResultOk && !connectedOnce_ && hostModeOf(hostContext()) == kHostModeUnidentified) {
        connectedOnce_ = true;
        startHostIntegration();
    }
    return result;
}

tresult VstN4vController::disconnect(IConnectionPoint* other)
{
    sendConnectionMessage(kDisconnectMessage, kDisconnectBinary);
    return EditController::disconnect(other);
}

tresult VstN4vController::notify(IMessage*)
{
    return kResultOk;
}

tresult VstN4vController::setComponentState(IBStream*)
{
    // The host calls this after it gave the processor the project's state,
    // and reads the parameters next. The restore's changes still wait in the
    // edit queue: the host copies take the editor's values now, and the
    // queued values, which would hand the host what it is being given, are
    // dropped. Gestures stay, so each begin keeps its end.
    refreshParameters();
    FGuard guard(guiEventLocker_);
    std::erase_if(edits_, [](const Edit& edit) { return edit.kind == kPerformEdit; });
    return kResultOk;
}

tresult VstN4vController::getState(IBStream*)
{
    return kResultOk;
}

tresult VstN4vController::setState(IBStream* state)
{
    // A preset's controller chunk: a voice to select, or a user voice to
    // load into the current part. Anything else is ignored.
    if (connection_ == nullptr || state == nullptr)
        return kResultOk;
    int32 kind = -1;
    int32 got = 0;
    if (state->read(&kind, 4, &got) != kResultOk || got != 4)
        return kResultOk;
    int32 fields[2] = {};
    if (!readExactly(state, fields, sizeof fields))
        return kResultOk;
    const int32 bank = fields[0];
    const int32 number = fields[1];
    if (kind == 1) {
        connection_->selectVoice(bank, number);
    } else if (kind == 2) {
        int32 n = 0;
        if (!readExactly(state, &n, 4) || n <= 0 || n > kMaxUserVoiceBytes)
            return kResultOk;
        const int64 left = bytesLeft(state);
        if (left >= 0 && n > left)
            return kResultOk;
        std::vector<char> bytes(static_cast<std::size_t>(n));
        if (readExactly(state, bytes.data(), n))
            connection_->setUserVoiceData(bank, number, bytes.data(), n);
    }
    return kResultOk;
}

IPlugView* VstN4vController::createView(FIDString name)
{
    if (name == nullptr || std::strcmp(name, kEditorViewType) != 0)
        return nullptr;
    return new VstN4vEditorView(this, connection_);
}

void VstN4vController::deliverEdit(int kind, ParamID id, double value)
{
    if (unicodeHost_ && onGuiThread()) {
        if (!suppressEdits_)
            deliverNow({kind, id, value});
        return;
    }
    FGuard guard(guiEventLocker_);
    edits_.push_back({kind, id, value});
}

void VstN4vController::deliverNow(const Edit& edit)
{
    switch (edit.kind) {
    case kBeginEdit:
        beginEdit(edit.id);
        break;
    case kEndEdit:
        endEdit(edit.id);
        break;
    case kPerformEdit:
        setParamNormalized(edit.id, edit.value);
        performEdit(edit.id, edit.value);
        break;
    default:
        break;
    }
}

void VstN4vController::idleStep()
{
    for (VstIObserver* observer : observers_)
        observer->idle();
    for (;;) {
        Edit edit;
        {
            FGuard guard(guiEventLocker_);
            if (edits_.empty())
                break;
            edit = edits_.front();
            edits_.pop_front();
        }
        deliverNow(edit);
    }
}

std::size_t VstN4vController::queuedEdits()
{
    FGuard guard(guiEventLocker_);
    return edits_.size();
}

bool VstN4vController::idleTimerRunning() const
{
    return timer_ && timer_->isActive();
}

// ---- IUnitInfo --------------------------------------------------------------

int32 VstN4vController::getUnitCount()
{
    return kUnitCount;
}

tresult VstN4vController::getUnitInfo(int32 unitIndex, UnitInfo& info)
{
    info.id = unitIndex + 1;
    info.parentUnitId = kRootUnitId;
    info.programListId = unitIndex + 1;
    char name[32];
    if (unitIndex == 0)
        std::snprintf(name, sizeof name, "Common");
    else if (unitIndex == 1)
        std::snprintf(name, sizeof name, "Part%d / Voice", 1);
    else
        std::snprintf(name, sizeof name, "Part%d", static_cast<int>(unitIndex));
    copyUtf8ToUtf16(info.name, 128, name);
    return kResultOk;
}

int32 VstN4vController::getProgramListCount()
{
    return 0;
}

tresult VstN4vController::getProgramListInfo(int32, ProgramListInfo&)
{
    return kResultOk;
}

tresult VstN4vController::getProgramName(ProgramListID, int32, String128)
{
    return kResultOk;
}

tresult VstN4vController::getProgramInfo(ProgramListID, int32, CString, String128)
{
    return kResultOk;
}

tresult VstN4vController::hasProgramPitchNames(ProgramListID, int32)
{
    return kResultOk;
}

tresult VstN4vController::getProgramPitchName(ProgramListID, int32, int16, String128)
{
    return kResultOk;
}

UnitID VstN4vController::getSelectedUnit()
{
    return 0;
}

tresult VstN4vController::selectUnit(UnitID)
{
    return kResultOk;
}

tresult VstN4vController::getUnitByBus(MediaType, BusDirection, int32, int32, UnitID&)
{
    return kResultOk;
}

tresult VstN4vController::setUnitProgramData(int32, int32, IBStream*)
{
    return kResultOk;
}

// ---- IExternalEffectUsingHXA -------------------------------------------------

tresult VstN4vController::startHostIntegration()
{
    // Once per instance: the editor's ports and its start-up
    // synchronisation are not started twice.
    if (connection_ == nullptr || integrationStarted_)
        return 0;
    assignInstrumentPorts();
    connection_->setEditorPortsOpen(!stateLoaded_);
    integrationStarted_ = true;
    connection_->startupSync();
    restartLatency();
    return 0;
}

tresult VstN4vController::getValue(float* value)
{
    if (value != nullptr)
        *value = 1.4142135f;
    return 0;
}

// ---- VstIControllerInterface -------------------------------------------------

void VstN4vController::saveVoicePreset(std::int32_t bank, std::int32_t number)
{
    // The editor's voice library asks for one user voice in the user's
    // folder; the answer goes nowhere.
    if (connection_ == nullptr)
        return;
    PresetRequest request;
    request.bank = bank;
    request.number = number;
    writeVoicePreset(*connection_, request);
}

void VstN4vController::restartLatency()
{
    restartComponent(kLatencyChanged);
}

bool VstN4vController::isLegacyHost()
{
    return isLegacyHostOf(hostContext());
}

void VstN4vController::setStateLoaded(bool loaded)
{
    stateLoaded_ = loaded;
}

bool VstN4vController::isHostIntegrationStarted()
{
    return integrationStarted_;
}

bool VstN4vController::applyHostParameter(ParamID id, double normalized, std::int32_t* result)
{
    // The connection's host-inbox worker, with what the host's audio thread
    // handed over.
    if (result != nullptr)
        *result = 0;
    EditorParameter* parameter = editorParameter(id);
    if (parameter == nullptr)
        return false;
    const std::int32_t plain = parameter->plainOf(normalized);
    if (!parameter->exchangePlain(plain))
        return false;
    if (result != nullptr)
        *result = plain;
    return true;
}

void VstN4vController::setParameterValue(ParamID id, std::int32_t value)
{
    if (EditorParameter* parameter = editorParameter(id))
        parameter->setPlain(value);
}

// ---- host parameters -----------------------------------------------------------

EditorParameter* VstN4vController::editorParameter(ParamID id) const
{
    const auto found = editorParameters_.find(id);
    return found != editorParameters_.end() ? found->second : nullptr;
}

void VstN4vController::publishParameters()
{
    const auto make =
        bridgeModule_ != nullptr
            ? reinterpret_cast<GetVSTObserverObjectFunction>(::dlsym(bridgeModule_, kGetVSTObserverObject))
            : nullptr;
    auto publish = [&](std::unique_ptr<EditorParameter> parameter) -> EditorParameter* {
        EditorParameter* added = static_cast<EditorParameter*>(addParameter(std::move(parameter)));
        if (added != nullptr)
            editorParameters_.emplace(added->getInfo().id, added);
        return added;
    };
    for (int part = 1; part <= kHostParts; ++part) {
        const std::int32_t channel = part - 1;
        const std::int32_t kind = part == 1 ? kObserverKindFirst : kObserverKindOther;
        for (const PartParameterRow& row : kPartParameters) {
            const ParamID id = hostParameterId(row.block, row.param, channel);
            char title[64];
            std::snprintf(title, sizeof title, row.title, part);
            const int32 steps = row.stepsFromRange ? connection_->getParamRange(id) : 0;
            EditorParameter* parameter =
                publish(std::make_unique<EditorParameter>(connection_, ParameterInfo::kCanAutomate, id, part + 1, steps,
                                                          title, true, row.parser, row.textOffset));
            if (parameter != nullptr && make != nullptr)
                addObserver(make, *parameter, row.block, row.param, channel, kind, &performCallback);
        }
    }
    const ParamID modifiedId = hostParameterId(kModifiedBlock, kModifiedParam, 0);
    EditorParameter* modified =
        publish(std::make_unique<EditorParameter>(connection_, ParameterInfo::kNoFlags, modifiedId, kModifiedUnit,
                                                  connection_->getParamRange(modifiedId), "", false));
    if (modified != nullptr && make != nullptr)
        addObserver(make, *modified, kModifiedBlock, kModifiedParam, 0, kObserverKindFirst, &performModifiedCallback);
    refreshParameters();
}

void VstN4vController::addObserver(GetVSTObserverObjectFunction make, const EditorParameter& parameter,
                                   std::int32_t block, std::int32_t param, std::int32_t channel, std::int32_t kind,
                                   VstPerformEditCallback perform)
{
    VstIObserver* observer = nullptr;
    make(&observer, this, parameter.getInfo().id, block, param, channel, perform, kind, &beginCallback, &endCallback);
    if (observer == nullptr)
        return;
    connection_->addObserver(observer);
    observers_.push_back(observer);
}

void VstN4vController::refreshParameters()
{
    for (const auto& [id, parameter] : editorParameters_)
        parameter->refresh();
}

void VstN4vController::performCallback(void* context, ParamID id, std::int32_t value)
{
    auto* self = static_cast<VstN4vController*>(context);
    EditorParameter* parameter = self != nullptr ? self->editorParameter(id) : nullptr;
    if (parameter == nullptr || !parameter->exchangePlain(value))
        return;
    self->deliverEdit(kPerformEdit, id, parameter->normalizedOf(value));
}

void VstN4vController::performModifiedCallback(void* context, ParamID id, std::int32_t value)
{
    // The host hears that the document was edited, never that it was saved.
    auto* self = static_cast<VstN4vController*>(context);
    EditorParameter* parameter = self != nullptr ? self->editorParameter(id) : nullptr;
    if (parameter == nullptr || !parameter->exchangePlain(value) || value == 0)
        return;
    self->deliverEdit(kPerformEdit, id, parameter->normalizedOf(value));
}

void VstN4vController::beginCallback(void* context, ParamID id)
{
    if (auto* self = static_cast<VstN4vController*>(context))
        self->deliverEdit(kBeginEdit, id, 0);
}

void VstN4vController::endCallback(void* context, ParamID id)
{
    if (auto* self = static_cast<VstN4vController*>(context))
        self->deliverEdit(kEndEdit, id, 0);
}

} // namespace tirnplugin
