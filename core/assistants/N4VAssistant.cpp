/*
 * Builds one document's services (event port manager, station server, parameter engine and the
 * engine's content work) and answers the editor's calls on them. A call works on the engine's
 * models, as whole byte images or single values, looks up contents through the work, or goes on to
 * the job, storage and bulk assistants. These three borrow the services, so they are made after
 * setUp and deleted before the services go. When the manager cannot be allocated there is no
 * engine, the accessors return null and calls such as readMultiModel answer false.
 */
#include "core/assistants/N4VAssistant.h"

#include "content/ContentTypes.h"
#include "content/Data.h"
#include "content/File.h"
#include "content/Work.h"
#include "core/assistants/EditorSendBridges.h"
#include "core/memory/MemoryMembers.h"
#include "core/names/ParameterRegistration.h"
#include "eventports/EventPortManager.h"
#include "modelservice/ModelServiceIMemAPI.h"
#include "modeltree/ModelParameters.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/EffectNodes.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/MultiParameterTables.h"
#include "parammodel/SystemParameterModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/jobs/JobTools.h"
#include "parammodel/messaging/assistant/Assistant.h"
#include "station/StationServer.h"

#include <new>
#include <string>
#include <vector>

namespace {

// The engine's MIDI output group of a write made through the bridge.
constexpr std::uint16_t kBridgeWriteGroup = 38;

// The editor's content kinds with names of their own.
constexpr std::uint32_t kArpeggioUserBase = 8192;
// User waveforms are keyed from here in the name map: the first in the list gets 8193, the second
// 8194.
constexpr std::uint32_t kWaveformUserBase = 8193;

// The additional model's part record: its per-part mark; the favourite
// leaf: bank MSB, LSB, program and the flag.
constexpr std::uint16_t kPartMark = 3;
constexpr std::uint16_t kFavoriteFlag = 3;

// Holds the engine's MIDI output suspended for one write; resumes on
// every path.
class SuspendedOutput {
public:
    explicit SuspendedOutput(CMA::Assistant* model)
        : m_model(model)
    {
        // A null engine makes the guard do nothing, so setCurrent and setString can create it
        // without testing first.
        if (m_model != nullptr)
            m_model->suspendOutputMidi(kBridgeWriteGroup);
    }
    ~SuspendedOutput()
    {
        if (m_model != nullptr)
            m_model->resumeOutputMidi();
    }
    // A copy would resume the output a second time for one suspension.
    SuspendedOutput(const SuspendedOutput&) = delete;
    SuspendedOutput& operator=(const SuspendedOutput&) = delete;

private:
    CMA::Assistant* m_model;
};

ModelSrv::ModelPart* partOf(const TMemLeaf& leaf)
{
    // The static cast checks nothing, so the leaf must really point at a ModelPart.
    return static_cast<ModelSrv::ModelPart*>(leaf.leaf);
}

// The parameter names of an 8- or 16-bit parameter block; false for any
// other node or when the block cannot list them.
bool parameterNames(ModelSrv::ModelPart* node, std::vector<std::string>& names)
{
    if (auto* block8 = dynamic_cast<ModelSrv::ModelParameters<std::uint8_t>*>(node))
        return block8->getElementNames(names) == ModelSrv::ModelRes_Success;
    if (auto* block16 = dynamic_cast<ModelSrv::ModelParameters<std::uint16_t>*>(node))
        return block16->getElementNames(names) == ModelSrv::ModelRes_Success;
    return false;
}

bool nameAt(ModelSrv::ModelPart* node, int index, QString& name)
{
    // The whole name list is fetched for one name. A negative index or one past the end answers
    // false and leaves name as it was.
    std::vector<std::string> names;
    if (!parameterNames(node, names) || index < 0 || static_cast<std::size_t>(index) >= names.size())
        return false;
    name = QString::fromLatin1(names[static_cast<std::size_t>(index)].c_str());
    return true;
}

bool readImage(ModelSrv::ModelPart* part, QByteArray& bytes)
{
    if (part == nullptr)
        return false;
    const std::uint32_t size = part->getMemorySize(ModelSrv::ModelPartIndex_All);
    // Bytes no value covers read as zero, not as whatever the buffer held:
    // two images of the same model are the same bytes.
    bytes.fill('\0', static_cast<qsizetype>(size));
    // After this call bytes has the model's size even when the answer is false; only a null part
    // leaves the caller's array alone.
    return part->serialize(bytes.data(), ModelSrv::ModelPartIndex_All) == size;
}

// A model image of another size than the model's is refused whole.
bool writeImage(ModelSrv::ModelPart* part, const QByteArray& bytes)
{
    if (part == nullptr)
        return false;
    // deserialize is given no length, so the byte count has to be compared here, before it reads
    // from the array.
    const std::uint32_t size = part->getMemorySize(ModelSrv::ModelPartIndex_All);
    if (static_cast<std::uint32_t>(bytes.size()) != size)
        return false;
    return part->deserialize(bytes.constData(), ModelSrv::ModelPartIndex_All, part->getRoot(), false) == size;
}

int sizeOf(ModelSrv::ModelPart* part)
{
    // Null counts as size 0, which lets voiceModelSize hand in voicePart's result untested.
    return part != nullptr ? static_cast<int>(part->getMemorySize(ModelSrv::ModelPartIndex_All)) : 0;
}

ContSrv::Data dataOf(const QByteArray& bytes)
{
    ContSrv::Data data;
    // An empty array skips the write and gives a fresh Data, so emptiness is left for the
    // receiving assistant to judge.
    if (!bytes.isEmpty())
        data.write(reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<std::uint64_t>(bytes.size()));
    return data;
}

QByteArray bytesOf(const ContSrv::Data& data)
{
    // QByteArray's constructor copies the bytes, so the result outlives the Data, which is a local
    // in readVoiceContent and importPart.
    return QByteArray(reinterpret_cast<const char*>(data.getData()), static_cast<qsizetype>(data.getSize()));
}

constexpr const char* kNoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

} // namespace

// The service record: the bridge's back reference, then the manager, the
// engine, the station server, the engine's content work (not owned) and the
// send bridge.
struct N4VAssistant::Services {
    N4VAssistant* bridge = nullptr;
    std::unique_ptr<EvtSrv::EventPortManager> manager;
    std::unique_ptr<CMA::Assistant> model;
    std::unique_ptr<ContSrv::StationServer> station;
    ContSrv::Work* work = nullptr;
    std::unique_ptr<CEditorSendMessage> sendBridge;
    // True only while setUp holds the manager's lock. If building the station server or the engine
    // throws, the destructor uses it to release the lock before the manager goes.
    bool managerLocked = false;

    ~Services()
    {
        // The engine before the station server; the manager last, its lock
        // left first when still held.
        model.reset();
        station.reset();
        if (manager != nullptr && managerLocked)
            manager->unlock();
        manager.reset();
        // The engine was built with a raw pointer to this bridge, so the bridge must outlive it.
        sendBridge.reset();
    }
};

N4VAssistant::StationServerSettings N4VAssistant::stationServerSettings(const char* presetFolder,
                                                                        const char* userFolder)
{
    // setUp passes the twelve capacities to the station server one by one by index, so their order
    // here must match that constructor's parameters.
    return {{128, 128, 512, 384, 32, 256, 0, 2049, 256, 0, 0, 30}, presetFolder, userFolder, true, 1};
}

CMA::CoreModelSpec N4VAssistant::coreModelSpec()
{
    // The braces value-initialise the record, so a field not assigned below has its default or
    // zero, not an indeterminate value.
    CMA::CoreModelSpec spec{};
    spec.multi = {16, 2, 2};
    spec.voice = {16, 2, 73};
    spec.metronome = {1, 2, 1};
    spec.waveform = {1, 1, 1};
    spec.system = {0, 2, 2, 0, 6};
    spec.master = {4};
    spec.remote = {12};
    spec.localServer = true;
    return spec;
}

std::uint32_t N4VAssistant::managerBehaviour()
{
    // Only the direct carrier: every event between the document's ports is
    // a call in the caller's thread. Set by behaviour bits, never through
    // the process environment that the host's other threads read.
    return EvtSrv::ConBehave_Default | EvtSrv::ConBehave_DisableOtherThread | EvtSrv::ConBehave_DisableOtherProcess |
           EvtSrv::ConBehave_DisableOverNetwork | EvtSrv::ConBehave_DisableCgcp;
}

N4VAssistant::N4VAssistant(ModelServiceIMemAPI* memory, const char* presetFolder, const char* userFolder)
    : ModelServiceAssistant(memory)
    , m_memory(memory)
{
    setUp(presetFolder, userFolder);
    // The assistants need a complete engine. The forwarders at the end test these pointers before
    // each use.
    if (model() != nullptr) {
        m_jobAssistant = new CN4VJobAssistant(model(), work(), manager());
        m_storageAssistant = new CN4VStorageAssistant(stationServer(), model(), memory);
        m_bulkAssistant = new CN4VBulkAssistant(model(), manager(), memory);
        // Mode 3 puts the engine in the multi state. The mixing is selected after that, and
        // resetMixing needs the job assistant, so both calls follow its creation.
        changeMode(3);
        resetMixing(0);
    }
}

void N4VAssistant::setUp(const char* presetFolder, const char* userFolder)
{
    m_services = std::make_unique<Services>();
    m_services->bridge = this;
    // Made before the engine, whose constructor takes a pointer to it.
    m_services->sendBridge = std::make_unique<CEditorSendMessage>(m_memory);
    m_services->manager.reset(new (std::nothrow) EvtSrv::EventPortManager(managerBehaviour()));
    // Leaving here keeps the station server, engine and work null, and the constructor then makes
    // no assistants.
    if (m_services->manager == nullptr)
        return;
    // No port of the manager handles events while the station server and
    // the engine register theirs.
    m_services->manager->lock();
    m_services->managerLocked = true;
    const StationServerSettings s = stationServerSettings(presetFolder, userFolder);
    const auto& c = s.capacities;
    m_services->station = std::make_unique<ContSrv::StationServer>(
        m_services->manager.get(), c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10], c[11],
        s.presetFolder, s.userFolder, s.startLocal, s.keyboardModel);
    m_services->model = std::make_unique<CMA::Assistant>(
        m_services->manager.get(), coreModelSpec(), m_services->sendBridge.get(), nullptr, nullptr, nullptr, false);
    m_services->work = m_services->model->getWork();
    m_services->manager->unlock();
    // Lowered right after the unlock, so that ~Services does not unlock a second time.
    m_services->managerLocked = false;
}

N4VAssistant::~N4VAssistant()
{
    // The assistants were given pointers to the engine, manager, station server and work, so they
    // go while those still exist.
    delete m_jobAssistant;
    delete m_storageAssistant;
    delete m_bulkAssistant;
    // Cleared before the services go, so a forwarder reached during their teardown does not use a
    // deleted assistant.
    m_jobAssistant = nullptr;
    m_storageAssistant = nullptr;
    m_bulkAssistant = nullptr;
    // reset stores null before it deletes, so model() and the other accessors already answer null
    // while ~Services runs.
    m_services.reset();
}

EvtSrv::EventPortManager* N4VAssistant::manager() const
{
    return m_services != nullptr ? m_services->manager.get() : nullptr;
}

CMA::Assistant* N4VAssistant::model() const
{
    return m_services != nullptr ? m_services->model.get() : nullptr;
}

ContSrv::StationServer* N4VAssistant::stationServer() const
{
    return m_services != nullptr ? m_services->station.get() : nullptr;
}

ContSrv::Work* N4VAssistant::work() const
{
    return m_services != nullptr ? m_services->work : nullptr;
}

bool N4VAssistant::validPart(int part) const
{
    // This covers the engine's presence as well as the range, so a caller that passes it may use
    // model() without another test.
    return model() != nullptr && part >= 0 && part < N4VMemory::kParts;
}

// --- the base's operations -----------------------------------------------------

void N4VAssistant::registerParameterNames()
{
    if (model() != nullptr)
        registerParameterMaps(this, model());
}

bool N4VAssistant::setCurrent(const TMemLeaf& leaf, int value, bool force)
{
    // The guard needs a name: an unnamed temporary would resume the output before the base's write
    // starts.
    const SuspendedOutput suspended(model());
    return ModelServiceAssistant::setCurrent(leaf, value, force);
}

bool N4VAssistant::setString(const TMemLeaf& leaf, const QString& text)
{
    const SuspendedOutput suspended(model());
    return ModelServiceAssistant::setString(leaf, text);
}

bool N4VAssistant::getNameFromValue(const TMemLeaf& leaf, int value, QString& name)
{
    // A whole parameter block: value picks the parameter, named by it.
    if (leaf.index == -1 && leaf.leaf != nullptr && nameAt(partOf(leaf), value, name))
        return true;
    // Single parameters end up here, and so does a whole block that has no name at position value.
    return ModelServiceAssistant::getNameFromValue(leaf, value, name);
}

bool N4VAssistant::getParamName(const TMemLeaf& leaf, QString& name, bool* ok)
{
    ModelSrv::ModelPart* node = partOf(leaf);
    if (dynamic_cast<CMA::ModelParams<std::uint8_t>*>(node) == nullptr &&
        dynamic_cast<CMA::ModelParams<std::uint16_t>*>(node) == nullptr)
        return ModelServiceAssistant::getParamName(leaf, name, ok);
    // Cleared first, so an index outside the block gives an empty name, and false both as the
    // result and through ok.
    name.clear();
    nameAt(node, leaf.index, name);
    if (ok != nullptr)
        *ok = !name.isEmpty();
    return !name.isEmpty();
}

bool N4VAssistant::getParamNodeName(void* node, QString& name)
{
    if (node == nullptr)
        return false;
    auto* part = static_cast<ModelSrv::ModelPart*>(node);
    // An element of a drum voice is its key.
    const int voicePartNumber = partOfVoiceModel(node);
    // A part number of 0 or more also means that the engine exists, because partOfVoiceModel
    // answers -1 without one.
    if (voicePartNumber >= 0) {
        auto* voice = model()->getVoiceModel(static_cast<std::uint16_t>(voicePartNumber));
        // The voice's present type decides, so the same element node is named by its key in a drum
        // voice and by the base in another.
        if (voice->getVoiceType() == CMA::VoiceParameterModel::VoiceType_Drum) {
            for (std::uint16_t e = 0; e < voice->elements.getElementCount() && e < CN4VJobAssistant::kDrumKeyCount;
                 ++e) {
                // Nodes are matched by address. Only the element itself gets a key name; a node
                // below it, such as its param8, goes on to the base's naming.
                if (&voice->elements[e] == part) {
                    // Element 37 gives 37 % 12 = 1 and 37 / 12 = 3, hence "Drum Key C#3"; element
                    // 0 is "Drum Key C0".
                    name = QString::asprintf("Drum Key %s%d", kNoteNames[e % 12], e / 12);
                    return true;
                }
            }
        }
    }
    if (!ModelServiceAssistant::getParamNodeName(node, name))
        return false;
    // An empty name still counts as success, and leaving here keeps name.at(0) below from reading
    // an empty string.
    if (name.isEmpty())
        return true;
    // At most one rule applies. "insertion" becomes "Common" and is not then taken for "common";
    // the two parameter blocks get an empty name but still answer true; a name starting with
    // "pNET" keeps its small first letter.
    if (name == QLatin1String("param8") || name == QLatin1String("param16"))
        name.clear();
    else if (name == QLatin1String("common"))
        name = QStringLiteral("Master");
    else if (name == QLatin1String("insertion"))
        name = QStringLiteral("Common");
    else if (!name.startsWith(QLatin1String("pNET")) && name.at(0) >= QLatin1Char('a') &&
             name.at(0) <= QLatin1Char('z'))
        name[0] = name.at(0).toUpper();
    return true;
}

// --- mode --------------------------------------------------------------------

bool N4VAssistant::changeMode(int mode)
{
    CMA::Assistant* engine = model();
    if (engine == nullptr)
        return false;
    // Modes 2 and 3 lead to the same multi state. Any number other than 0, 2 and 3 is refused
    // before the engine or a name is touched.
    std::uint32_t state = 0;
    if (mode == 0)
        state = StmcSrv::StateTyp_GeneralVoice;
    else if (mode == 2 || mode == 3)
        state = StmcSrv::StateTyp_GeneralMulti;
    else
        return false;
    // The engine leaves the old mode and enters the new one (nothing when
    // the mode is current).
    engine->changeState(state, StmcSrv::StateTyp_GeneralMain);
    // The names that prefix the parameter paths of the information panel:
    // in multi mode the first part is "Part1", in voice mode nothing.
    const bool multi = state == StmcSrv::StateTyp_GeneralMulti;
    // Only the first part's nodes and voice model 0 take this name; the nodes of the other parts
    // are left alone. The names are set again even when the mode was already current.
    const char* partName = multi ? "Part1" : "";
    engine->getMultiModel()->setName(multi ? "Multi" : "");
    engine->getMultiModel()->parts[0].setName(partName);
    engine->getAdditionalModel()->parts[0].setName(partName);
    engine->getArpeggioModel()->parts[0].setName(partName);
    engine->getArpeggioModel()->partsFlag[0].setName(partName);
    engine->getVoiceModel(0)->setName(partName);
    return true;
}

bool N4VAssistant::resetMixing(int number)
{
    CMA::Assistant* engine = model();
    // Both are tested before the first write, so a refused call leaves the part marks as they
    // were.
    if (engine == nullptr || m_jobAssistant == nullptr)
        return false;
    const std::uint8_t off = 0;
    auto& parts = engine->getAdditionalModel()->parts;
    // Every part's mark is cleared before the new mixing is selected, so marks left from earlier
    // work do not stand beside it.
    for (std::uint16_t p = 0; p < parts.getElementCount(); ++p)
        parts[p].param8.writeValue(&off, kPartMark, false);
    return m_jobAssistant->selectMixing(number);
}

// --- model data ----------------------------------------------------------------

ModelSrv::ModelPart* N4VAssistant::voicePart(int part) const
{
    // Null stands for a part out of range or a missing engine. readImage and sizeOf both accept
    // it, so their callers need no test.
    return validPart(part) ? model()->getVoiceModel(static_cast<std::uint16_t>(part)) : nullptr;
}

int N4VAssistant::multiModelSize()
{
    return model() != nullptr ? sizeOf(model()->getMultiModel()) : 0;
}

int N4VAssistant::arpeggioModelSize()
{
    return model() != nullptr ? sizeOf(model()->getArpeggioModel()) : 0;
}

int N4VAssistant::voiceModelSize()
{
    return sizeOf(voicePart(0));
}

int N4VAssistant::multiPartModelSize()
{
    // The size is measured on part 0. A write to another part is still compared with that part's
    // own size in writeImage.
    return model() != nullptr ? sizeOf(&model()->getMultiModel()->parts[0]) : 0;
}

int N4VAssistant::arpeggioPartModelSize()
{
    return model() != nullptr ? sizeOf(&model()->getArpeggioModel()->parts[0]) : 0;
}

int N4VAssistant::arpeggioPartFlagModelSize()
{
    return model() != nullptr ? sizeOf(&model()->getArpeggioModel()->partsFlag[0]) : 0;
}

bool N4VAssistant::readMultiModel(QByteArray& bytes, bool)
{
    return model() != nullptr && readImage(model()->getMultiModel(), bytes);
}

bool N4VAssistant::writeMultiModel(const QByteArray& bytes, bool)
{
    CMA::Assistant* engine = model();
    // The size is tested here although writeImage tests it too: the insertion switches are cleared
    // before the image is stored, and an image of the wrong size must leave the model as it was.
    if (engine == nullptr || static_cast<int>(bytes.size()) != multiModelSize())
        return false;
    // The insertion switches of the parts and the audio-input parts come
    // from the image alone; the correcting rules and program changes stay
    // off while it is stored, so the values stand as they come.
    CMA::MultiParameterModel* multi = engine->getMultiModel();
    const std::uint8_t off = 0;
    for (std::uint16_t p = 0; p < multi->parts.getElementCount(); ++p)
        multi->parts[p].param8.writeValue(&off, CMA::MultiParameterModel::PartNode::Param_InsertionSwitch, false);
    // A plain index into the audio-input part's 8-bit block, so it must follow any change in that
    // block's layout.
    constexpr std::uint16_t audioInsertionSwitch = 7;
    for (std::uint16_t p = 0; p < multi->audioInputParts.getElementCount(); ++p)
        multi->audioInputParts[p].param8.writeValue(&off, audioInsertionSwitch, false);
    engine->enableMultiParamCorrectAndProgramChange(false);
    const bool written = writeImage(multi, bytes);
    // The rules must come back on even when the image was not stored whole, so the result is kept
    // and returned only afterwards.
    engine->enableMultiParamCorrectAndProgramChange(true);
    return written;
}

bool N4VAssistant::readArpeggioModel(QByteArray& bytes)
{
    return model() != nullptr && readImage(model()->getArpeggioModel(), bytes);
}

bool N4VAssistant::writeArpeggioModel(const QByteArray& bytes)
{
    // Unlike the multi and voice images, this one is stored without switching any correction off
    // first.
    return model() != nullptr && writeImage(model()->getArpeggioModel(), bytes);
}

bool N4VAssistant::readVoiceModel(QByteArray& bytes, int part)
{
    return readImage(voicePart(part), bytes);
}

bool N4VAssistant::writeVoiceModel(const QByteArray& bytes, int part)
{
    if (!validPart(part))
        return false;
    CMA::VoiceParameterModel* voice = model()->getVoiceModel(static_cast<std::uint16_t>(part));
    const std::uint16_t elements = voice->elements.getElementCount();
    // The setting is changed on every element before the image is stored, because the one
    // deserialize call fills all of them.
    for (std::uint16_t e = 0; e < elements; ++e)
        voice->elements[e].param8.changeCorrectType(false);
    const bool written = writeImage(voice, bytes);
    // Every element ends with the setting true, also after a failed store. A false set earlier
    // through setElementCorrectType therefore does not outlast a voice write.
    for (std::uint16_t e = 0; e < elements; ++e)
        voice->elements[e].param8.changeCorrectType(true);
    return written;
}

bool N4VAssistant::readMultiPartModel(QByteArray& bytes, int part)
{
    // validPart has refused negative numbers before the cast, which would turn -1 into index
    // 65535.
    return validPart(part) && readImage(&model()->getMultiModel()->parts[static_cast<std::uint16_t>(part)], bytes);
}

bool N4VAssistant::writeMultiPartModel(const QByteArray& bytes, int part)
{
    // Only this part is replaced, and the correcting rules stay on, unlike in writeMultiModel.
    return validPart(part) && writeImage(&model()->getMultiModel()->parts[static_cast<std::uint16_t>(part)], bytes);
}

bool N4VAssistant::readArpeggioPartModel(QByteArray& bytes, int part)
{
    return validPart(part) && readImage(&model()->getArpeggioModel()->parts[static_cast<std::uint16_t>(part)], bytes);
}

bool N4VAssistant::writeArpeggioPartModel(const QByteArray& bytes, int part)
{
    return validPart(part) && writeImage(&model()->getArpeggioModel()->parts[static_cast<std::uint16_t>(part)], bytes);
}

bool N4VAssistant::readArpeggioPartFlagModel(QByteArray& bytes, int part)
{
    // A part's arpeggio data lies in two lists, parts and partsFlag, so copying a part takes this
    // image as well as the one from readArpeggioPartModel.
    return validPart(part) &&
           readImage(&model()->getArpeggioModel()->partsFlag[static_cast<std::uint16_t>(part)], bytes);
}

bool N4VAssistant::writeArpeggioPartFlagModel(const QByteArray& bytes, int part)
{
    return validPart(part) &&
           writeImage(&model()->getArpeggioModel()->partsFlag[static_cast<std::uint16_t>(part)], bytes);
}

int N4VAssistant::partOfVoiceModel(void* node)
{
    if (model() == nullptr || node == nullptr)
        return -1;
    ModelSrv::ModelPart* root = static_cast<ModelSrv::ModelPart*>(node);
    // The climb ends at the node without a parent, which for a node inside a voice is the voice
    // model. An element, a block below it and the voice itself therefore give the same part; a
    // node of another model matches none and gives -1.
    while (root->getParentNode() != nullptr)
        root = root->getParentNode();
    for (int p = 0; p < N4VMemory::kParts; ++p)
        if (model()->getVoiceModel(static_cast<std::uint16_t>(p)) == root)
            return p;
    return -1;
}

bool N4VAssistant::setElementCorrectType(int part, int element, int type)
{
    if (!validPart(part) || element < 0 || element >= CN4VJobAssistant::kDrumKeyCount)
        return false;
    CMA::VoiceParameterModel* voice = model()->getVoiceModel(static_cast<std::uint16_t>(part));
    // kDrumKeyCount is only the upper limit. The voice may have fewer elements, so its own count
    // is tested before the element is used.
    if (element >= voice->elements.getElementCount())
        return false;
    // Any number other than 0 selects the true setting, which is also what writeVoiceModel leaves
    // behind.
    voice->elements[static_cast<std::uint16_t>(element)].param8.changeCorrectType(type != 0);
    return true;
}

bool N4VAssistant::initializeSystemEffects()
{
    if (model() == nullptr)
        return false;
    CMA::SystemParameterModel& system = *model()->getSystemModel();
    // Only these three nodes and the audio input parts are initialised; this method does not reset
    // the other parts of the system model.
    system.masterEq.initialize(true);
    system.masterEffect.initialize(true);
    system.adInsertion.initialize(true);
    for (std::uint16_t p = 0; p < system.audioInputParts.getElementCount(); ++p)
        system.audioInputParts[p].initialize(true);
    return true;
}

int N4VAssistant::effectTypeCategory(void* node, int type)
{
    // Type numbers above 65535 are refused before the cast to 16 bits, which would turn 65536 into
    // type 0. The answer 0 also stands for a node that is none of the four effect kinds.
    if (node == nullptr || type < 0 || type > 0xFFFF)
        return 0;
    auto* part = static_cast<ModelSrv::ModelPart*>(node);
    const auto t = static_cast<std::uint16_t>(type);
    // The node's class decides which spec is asked, so a type number has a meaning only together
    // with its effect node.
    if (auto* reverb = dynamic_cast<CMA::ReverbNode*>(part))
        return reverb->spec.getCategoryOfType(t);
    if (auto* chorus = dynamic_cast<CMA::ChorusNode*>(part))
        return chorus->spec.getCategoryOfType(t);
    if (auto* insertion = dynamic_cast<CMA::BlockNode*>(part))
        return insertion->spec.getCategoryOfType(t);
    if (auto* master = dynamic_cast<CMA::MasterEffectNode*>(part))
        return master->spec.getCategoryOfType(t);
    return 0;
}

// A message handed on as if it came from outside: source 7, no extra byte.
bool N4VAssistant::passSystemExclusive(int length, const unsigned char* bytes)
{
    // A negative length has to stop here, since the cast below would turn -1 into 4,294,967,295.
    if (model() == nullptr || bytes == nullptr || length <= 0)
        return false;
    return model()->receiveSystemExclusive(static_cast<std::uint32_t>(length), bytes, 7, 255) ==
           ModelSrv::ModelRes_Success;
}

// A part's program change as the arpeggio follow makes it (source 4).
bool N4VAssistant::receiveProgramChange(int part, int program)
{
    // The range is tested before the value is narrowed to one byte; program 256 would otherwise
    // arrive as program 0.
    if (model() == nullptr || !validPart(part) || program < 0 || program > 127)
        return false;
    return model()->receiveProgramChange(static_cast<std::uint8_t>(part), static_cast<std::uint8_t>(program), 4) ==
           ModelSrv::ModelRes_Success;
}

// --- contents -------------------------------------------------------------------

namespace {

QString contentName(ContSrv::Work* work, std::uint32_t type, std::uint32_t number)
{
    // A failed lookup and a content with an empty name look the same to the caller: both give an
    // empty string.
    std::string name;
    if (work == nullptr || work->getContentName(type, number, name) != ContSrv::ContRes_Success)
        return {};
    return QString::fromStdString(name);
}

// Every entry of a kind into names, numbered from first (skipping the
// first skip entries).
bool collectKind(ContSrv::Work* work, std::uint32_t type, int first, std::size_t skip, QMap<int, QString>& names)
{
    std::vector<ContSrv::_ContentInfo> list;
    if (work == nullptr || work->getContentInfoList(type, list) != ContSrv::ContRes_Success)
        return false;
    // Keys follow the position in the list, not the content's own number. With first 1 and skip 1,
    // list[1] gets key 1 and list[2] key 2. A list no longer than skip adds nothing and still
    // succeeds; a key already in the map is overwritten.
    for (std::size_t i = skip; i < list.size(); ++i)
        names[first + static_cast<int>(i - skip)] = QString::fromStdString(list[i].name);
    return true;
}

} // namespace

QString N4VAssistant::voiceContentName(std::uint32_t number)
{
    return contentName(work(), ContSrv::ContType_Voice, number);
}

QString N4VAssistant::arpeggioContentName(std::uint32_t number)
{
    // Number 8195 asks for user arpeggio 3, while 8191 still goes to the presets unchanged.
    if (number >= kArpeggioUserBase)
        return contentName(work(), ContSrv::ContType_Arpeggio, number - kArpeggioUserBase);
    return contentName(work(), ContSrv::ContType_PresetArpeggio, number);
}

QString N4VAssistant::waveformContentName(bool user, std::uint32_t number)
{
    // The number goes through as it is. A key from 8193 up, as collectWaveformNames gives them, is
    // not converted here.
    return contentName(work(), user ? ContSrv::ContType_Waveform : ContSrv::ContType_PresetWaveform, number);
}

bool N4VAssistant::collectVoiceNames(QMap<int, QString>& names)
{
    ContSrv::Work* contents = work();
    if (contents == nullptr)
        return false;
    // The two bank tables run in parallel: a bank's program count is read at the same index as its
    // bank select.
    for (std::size_t bank = 0; bank < std::size(CMA::voiceBankSelTable); ++bank) {
        // A bank with MSB 63 and LSB 8 has the base 4128768 + 2048 = 4130816, so its program 5 is
        // content 4130821. showFavorite splits the number the same way.
        const std::uint32_t base = std::uint32_t{CMA::voiceBankSelTable[bank].msb} * 65536 +
                                   std::uint32_t{CMA::voiceBankSelTable[bank].lsb} * 256;
        for (std::uint32_t program = 0; program < CMA::voiceProgramNumberSum[bank]; ++program) {
            // Declared inside the loop, so a lookup that sets no name cannot inherit the one
            // before it.
            std::string name;
            const std::uint32_t result = contents->getContentName(ContSrv::ContType_Voice, base + program, name);
            // An empty content keeps its entry in the map. Any other error leaves that number out,
            // and the collection goes on.
            if (result == ContSrv::ContRes_Success || result == ContSrv::ContRes_EmptyContent)
                names[static_cast<int>(base + program)] = QString::fromStdString(name);
        }
    }
    return true;
}

bool N4VAssistant::collectArpeggioNames(QMap<int, QString>& names)
{
    // Both lists are collected before the results are joined; joining the calls directly would
    // skip the user list after a preset failure. On false the map may hold one of the two.
    const bool presets = collectKind(work(), ContSrv::ContType_PresetArpeggio, 1, 0, names);
    const bool users = collectKind(work(), ContSrv::ContType_Arpeggio, static_cast<int>(kArpeggioUserBase), 0, names);
    return presets && users;
}

bool N4VAssistant::collectWaveformNames(QMap<int, QString>& names)
{
    // The preset list's first entry is skipped, so each key equals the entry's position in the
    // list.
    const bool presets = collectKind(work(), ContSrv::ContType_PresetWaveform, 1, 1, names);
    const bool users = collectKind(work(), ContSrv::ContType_Waveform, static_cast<int>(kWaveformUserBase), 0, names);
    return presets && users;
}

bool N4VAssistant::collectContentKind24Names(QMap<int, QString>& names)
{
    return collectKind(work(), ContSrv::ContType_InitialTemplate, 0, 0, names);
}

bool N4VAssistant::voiceFavoriteState(std::uint32_t number, bool& favourite)
{
    ContSrv::_ContentInfo info;
    if (work() == nullptr ||
        work()->getContentInformation(ContSrv::ContType_Voice, number, info) != ContSrv::ContRes_Success)
        return false;
    // Written only after a successful lookup. A false return means that the state is unknown, not
    // that the voice is unmarked.
    favourite = info.favorite == ContSrv::ContFavoriteFlag_On;
    return true;
}

// The engine is used here without a test. markFavoriteVoice and unmarkFavoriteVoices have checked
// work() before, which is null when there is no engine.
void N4VAssistant::showFavorite(std::uint32_t number, bool flag)
{
    // The voice's bank select and program, then the flag, which is what
    // the windows listen to.
    auto& leaf = model()->getAdditionalModel()->favorite.param8;
    // Number 4130821 splits into 63, 8 and 5; the casts keep the low eight bits of each shift.
    const std::uint8_t values[3] = {static_cast<std::uint8_t>(number >> 16), static_cast<std::uint8_t>(number >> 8),
                                    static_cast<std::uint8_t>(number)};
    for (std::uint16_t i = 0; i < 3; ++i)
        leaf.writeValue(&values[i], i, false);
    // The flag is written last, so whoever reacts to it finds the whole voice number in place.
    const std::uint8_t shown = flag ? 1 : 0;
    leaf.writeValue(&shown, kFavoriteFlag, true);
}

bool N4VAssistant::markFavoriteVoice(std::uint32_t number, bool flag)
{
    ContSrv::Work* contents = work();
    if (contents == nullptr)
        return false;
    const std::uint32_t result = flag ? contents->setContentFavoriteFlag(ContSrv::ContType_Voice, number, true)
                                      : contents->clearContentFavoriteFlag(ContSrv::ContType_Voice, number, true);
    // The content service decides first; a refused change is not shown.
    if (result != ContSrv::ContRes_Success)
        return false;
    showFavorite(number, flag);
    return true;
}

bool N4VAssistant::unmarkFavoriteVoices(bool show)
{
    ContSrv::Work* contents = work();
    std::vector<ContSrv::_ContentInfo> voices;
    if (contents == nullptr ||
        contents->getContentInfoList(ContSrv::ContType_Voice, voices) != ContSrv::ContRes_Success)
        return false;
    // The marked voices are gathered before any is cleared, because the loop has to know which
    // clear is the last one.
    std::vector<std::uint32_t> marked;
    for (const ContSrv::_ContentInfo& voice : voices)
        if (voice.favorite == ContSrv::ContFavoriteFlag_On)
            marked.push_back(voice.number);
    bool cleared = true;
    for (std::size_t i = 0; i < marked.size(); ++i) {
        // Only the last clear passes true, as markFavoriteVoice does for its single change. With
        // no marked voice no clear is made and the answer is true.
        const bool last = i + 1 == marked.size();
        if (contents->clearContentFavoriteFlag(ContSrv::ContType_Voice, marked[i], last) != ContSrv::ContRes_Success)
            cleared = false;
        if (show)
            showFavorite(marked[i], false);
    }
    return cleared;
}

void N4VAssistant::reloadAllConfiguration()
{
    if (stationServer() != nullptr)
        stationServer()->reloadAllConfiguration();
}

bool N4VAssistant::voiceRelatedFiles(QStringList& files, int bankIndex, int program)
{
    std::uint32_t number = 0;
    ContSrv::_ContentInfo info;
    if (work() == nullptr || !CN4VJobAssistant::voiceContentNumber(bankIndex, program, number) ||
        work()->getContentInformation(ContSrv::ContType_Voice, number, info) != ContSrv::ContRes_Success)
        return false;
    // Emptied only after the lookup has succeeded, so a false answer leaves the caller's list as
    // it was.
    files.clear();
    for (const std::string& file : info.relatedFiles)
        files.append(QString::fromStdString(file));
    return true;
}

bool N4VAssistant::setVoiceRelatedFiles(const QStringList& files, int bankIndex, int program)
{
    std::uint32_t number = 0;
    // The bank index and program must first give a content number; without one nothing is written.
    if (work() == nullptr || !CN4VJobAssistant::voiceContentNumber(bankIndex, program, number))
        return false;
    std::vector<std::string> list;
    for (const QString& file : files)
        list.push_back(file.toStdString());
    return work()->setRelatedFiles(ContSrv::ContType_Voice, number, list, true) == ContSrv::ContRes_Success;
}

bool N4VAssistant::writeTemporaryVoiceFile(const unsigned char* bytes, unsigned length)
{
    CMA::JobTools* tools = model() != nullptr ? model()->getJobTools() : nullptr;
    // A null pointer is accepted only with length 0, which leads to an empty temporary voice.
    if (tools == nullptr || (bytes == nullptr && length > 0))
        return false;
    // The exits before releaseContentData delete this buffer. Once it has been handed to that
    // call, this method does not touch it again.
    auto* data = new ContSrv::Data();
    // The buffer is filled before the temporary voice is opened for writing, so a short write ends
    // here with no file open.
    if (length > 0 && data->write(bytes, length) != length) {
        delete data;
        return false;
    }
    ContSrv::DataFile* file =
        tools->openContentDataFile(ContSrv::ContType_Voice, ContSrv::ContentNumber_Temporary, ContSrv::OpenMode_Write);
    if (file == nullptr) {
        delete data;
        return false;
    }
    const bool written = tools->releaseContentData(file, data) == CMA::JOB::Result_Success;
    // The close stands first in the expression so that it runs even when the release failed. With
    // the operands swapped, && would skip it and leave the file open.
    return tools->closeContentDataFile(file) == CMA::JOB::Result_Success && written;
}

// --- forwarders -------------------------------------------------------------------

bool N4VAssistant::voiceInitNormalJob(int part, int all, int waveform, int common, const char* flags)
{
    // Here and in the forwarders below, the null test comes first: without the assistant the
    // answer is false or 0, or nothing happens.
    return m_jobAssistant != nullptr && m_jobAssistant->voiceInitNormalJob(part, all, waveform, common, flags);
}

bool N4VAssistant::voiceInitDrumJob(int part, int all, int waveform, int common, const bool* keys)
{
    return m_jobAssistant != nullptr && m_jobAssistant->voiceInitDrumJob(part, all, waveform, common, keys);
}

bool N4VAssistant::mixInitJob(int a, int b, int c, const char* parts, const char* audioParts)
{
    return m_jobAssistant != nullptr && m_jobAssistant->mixInitJob(a, b, c, parts, audioParts);
}

bool N4VAssistant::storeMixVoiceJob(int number, int bankIndex, int program)
{
    return m_jobAssistant != nullptr && m_jobAssistant->storeMixVoiceJob(number, bankIndex, program);
}

bool N4VAssistant::storeVoiceJob(int bankIndex, int program)
{
    return m_jobAssistant != nullptr && m_jobAssistant->storeVoiceJob(bankIndex, program);
}

bool N4VAssistant::reflectInitialMultiJob(int a, int b)
{
    return m_jobAssistant != nullptr && m_jobAssistant->reflectInitialMultiJob(a, b);
}

bool N4VAssistant::storeMixingAndSelect(int current, int number)
{
    return m_jobAssistant != nullptr && m_jobAssistant->storeMixingAndSelect(current, number);
}

bool N4VAssistant::reflectTemporaryVoice(int part)
{
    return m_jobAssistant != nullptr && m_jobAssistant->reflectTemporaryVoice(part);
}

bool N4VAssistant::readVoiceContent(QByteArray& out, int bankIndex, int program)
{
    ContSrv::Data data;
    if (m_jobAssistant == nullptr || !m_jobAssistant->readVoiceContent(data, bankIndex, program))
        return false;
    // out is replaced only after a successful read; on false it keeps the caller's bytes.
    out = bytesOf(data);
    return true;
}

bool N4VAssistant::storeVoiceContent(const char* name, const QByteArray& bytes, int bankIndex, int program)
{
    ContSrv::Data data = dataOf(bytes);
    return m_jobAssistant != nullptr && m_jobAssistant->storeVoiceContent(name, data, bankIndex, program);
}

bool N4VAssistant::isWholeVoiceContent(const QByteArray& bytes, bool drum, bool exact)
{
    ContSrv::Data data = dataOf(bytes);
    // The answer is also false when there is no job assistant, so false alone does not show that
    // the bytes are incomplete.
    return m_jobAssistant != nullptr && m_jobAssistant->isWholeVoiceContent(data, drum, exact);
}

bool N4VAssistant::setContentNameOfKind5(std::uint32_t number, const char* name)
{
    return m_jobAssistant != nullptr && m_jobAssistant->setContentNameOfKind5(number, name);
}

bool N4VAssistant::setContentNameOfKind6(std::uint32_t number, const char* name)
{
    return m_jobAssistant != nullptr && m_jobAssistant->setContentNameOfKind6(number, name);
}

bool N4VAssistant::importLibrary(const QByteArray& bundle)
{
    // The bundle is passed as a local Data that ends with this call, so the storage assistant must
    // not keep a reference to it.
    ContSrv::Data data = dataOf(bundle);
    return m_storageAssistant != nullptr && m_storageAssistant->importLibrary(data);
}

bool N4VAssistant::listProjectMixings(const QByteArray& bundle, QStringList& out)
{
    ContSrv::Data data = dataOf(bundle);
    return m_storageAssistant != nullptr && m_storageAssistant->listProjectMixings(data, out);
}

bool N4VAssistant::listProjectVoices(int kind, const QByteArray& bundle, QMap<int, QString>& voices)
{
    ContSrv::Data data = dataOf(bundle);
    return m_storageAssistant != nullptr && m_storageAssistant->listProjectVoices(kind, data, voices);
}

bool N4VAssistant::importPart(int kind, const QByteArray& bundle, std::uint32_t contentNumber, QByteArray& out)
{
    ContSrv::Data data = dataOf(bundle);
    // The part is collected in its own Data, so out is replaced only when the import has
    // succeeded.
    ContSrv::Data part;
    if (m_storageAssistant == nullptr || !m_storageAssistant->importPart(kind, data, contentNumber, part))
        return false;
    out = bytesOf(part);
    return true;
}

void N4VAssistant::setDeviceNumber(int number)
{
    if (m_bulkAssistant != nullptr)
        m_bulkAssistant->setDeviceNumber(number);
}

bool N4VAssistant::prepareBulk(int bulkType)
{
    return m_bulkAssistant != nullptr && m_bulkAssistant->prepareBulk(bulkType);
}

bool N4VAssistant::addBulkBlock(int which, int number)
{
    return m_bulkAssistant != nullptr && m_bulkAssistant->addBulkBlock(which, number);
}

void N4VAssistant::clearBulk()
{
    if (m_bulkAssistant != nullptr)
        m_bulkAssistant->clearBulk();
}

int N4VAssistant::bulkProgress()
{
    // A result of 0 can also mean that there is no bulk assistant, so it does not prove that a
    // transfer is waiting.
    return m_bulkAssistant != nullptr ? m_bulkAssistant->progress() : 0;
}

bool N4VAssistant::transmitNextBlock()
{
    return m_bulkAssistant != nullptr && m_bulkAssistant->transmitNextBlock();
}

bool N4VAssistant::requestNextBlock()
{
    return m_bulkAssistant != nullptr && m_bulkAssistant->requestNextBlock();
}

bool N4VAssistant::sendBulkEnd()
{
    return m_bulkAssistant != nullptr && m_bulkAssistant->sendBulkEnd();
}
