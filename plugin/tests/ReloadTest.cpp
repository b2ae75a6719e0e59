// A project saved and opened again, as a DAW does it: a new processor and
// controller, the processor given the saved state and the controller its
// component state, and the host reading its parameters at once. The
// controller loads the real editor bridge.

#include "bridge/CVSTEditorConnect.h"
#include "core/assistants/N4VAssistant.h"
#include "core/memory/N4VIMemAPI.h"
#include "genericeditor/CompIMPInitialise.h"
#include "modeltree/ModelParameters.h"
#include "modeltree/ModelPart.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/SystemParameterModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/messaging/assistant/Assistant.h"
#include "platform/vst3/MemoryStream.h"
#include "platform/vst3/PresetFile.h"
#include "plugin/EditorParameter.h"
#include "plugin/VstN4v.h"
#include "plugin/VstN4vController.h"
#include "plugin/presets/VoicePresets.h"
#include "plugin/tests/PluginTestSupport.h"
#include "tests/support/SettingsSandbox.h"

#include <QCoreApplication>

#include <algorithm>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace tirnplugin;
using namespace plugintest;

namespace {

constexpr int kPartParameters = 224;

// One instance of the plug-in as a host holds it: processor and controller
// linked, the host's handler recording what reaches it.
struct Instance {
    Instance()
    {
        // A host that names itself in 8-bit text: edits wait for the
        // controller's idle step.
        context = new TestContext({u"Some Host", u"1.0.0", false});
        controller = static_cast<VstN4vController*>(static_cast<vst3::IEditController*>(VstN4vController::create()));
        initialized = controller->initialize(static_cast<vst3::IHostApplication*>(context)) == vst3::kResultOk;
        handler = new RecordingHandler();
        controller->setComponentHandler(handler);
        processor = static_cast<VstN4v*>(static_cast<vst3::IComponent*>(VstN4v::create()));
        processor->initialize(static_cast<vst3::IHostApplication*>(context));
        peer = new RecordingPeer(processor);
        connected = initialized && controller->connect(peer) == vst3::kResultOk &&
                    processor->connection() == controller->connection();
    }
    ~Instance()
    {
        controller->disconnect(peer);
        peer->release();
        processor->terminate();
        processor->release();
        controller->terminate();
        controller->release();
        handler->release();
        context->release();
    }
    N4VIMemAPI* memory() const { return static_cast<CVSTEditorConnect*>(controller->connection())->memory(); }
    std::vector<vst3::ParamID> partParameters()
    {
        std::vector<vst3::ParamID> ids;
        for (int index = 0; index < kPartParameters; ++index) {
            vst3::ParameterInfo info{};
            controller->getParameterInfo(index, info);
            ids.push_back(info.id);
        }
        return ids;
    }
    std::size_t performs()
    {
        std::size_t n = 0;
        for (const auto& call : handler->calls())
            n += call.what == "perform";
        return n;
    }

    TestContext* context = nullptr;
    VstN4vController* controller = nullptr;
    RecordingHandler* handler = nullptr;
    VstN4v* processor = nullptr;
    RecordingPeer* peer = nullptr;
    bool initialized = false;
    bool connected = false;
};

class HostReload : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensureApplication(); }
    // The editor's add-ons play no part in the host's parameters.
    void SetUp() override { CompIMPInitialise::setAddOnModules({}); }
    void TearDown() override { CompIMPInitialise::setAddOnModules(CompIMPInitialise::defaultAddOnModules()); }

    SettingsSandbox sandbox;
};

// The normalized form of a plain value: its place in the parameter's range.
double normalized(VstIEditorConnect* connection, vst3::ParamID id, std::int32_t plain)
{
    const std::int32_t minimum = connection->getParamMin(id);
    const std::int32_t maximum = connection->getParamMax(id);
    return static_cast<double>(plain - minimum) / static_cast<double>(maximum - minimum);
}

// The processor's state as a host saves it.
std::vector<char> savedState(Instance& instance)
{
    auto* stream = new vst3::MemoryStream();
    EXPECT_EQ(instance.processor->getState(stream), vst3::kResultOk);
    std::vector<char> bytes = stream->bytes();
    stream->release();
    return bytes;
}

// A state given to the processor and the controller as a host restores it.
void restore(Instance& instance, const std::vector<char>& state)
{
    auto* stream = new vst3::MemoryStream(const_cast<char*>(state.data()), static_cast<vst3::int64>(state.size()));
    EXPECT_EQ(instance.processor->setState(stream), vst3::kResultOk);
    stream->seek(0, vst3::IBStream::kIBSeekSet, nullptr);
    EXPECT_EQ(instance.controller->setComponentState(stream), vst3::kResultOk);
    stream->release();
}

TEST_F(HostReload, TheHostReadsTheRestoredValuesAndGivesNoneBack)
{
    // A project whose 224 part parameters all differ from a new document's,
    // saved; then the editor holds a new document's values again, as a
    // host's new instance would before it restores the project.
    Instance one;
    ASSERT_TRUE(one.connected);
    VstIEditorConnect* connection = one.controller->connection();
    std::map<vst3::ParamID, std::int32_t> saved;
    std::map<vst3::ParamID, std::int32_t> fresh;
    int k = 0;
    for (vst3::ParamID id : one.partParameters()) {
        const std::int32_t minimum = connection->getParamMin(id);
        const std::int32_t maximum = connection->getParamMax(id);
        ASSERT_LT(minimum, maximum) << id;
        fresh[id] = connection->getParamValue(id);
        std::int32_t value = minimum + (k++ * 7 + 3) % (maximum - minimum + 1);
        if (value == fresh[id])
            value = value == maximum ? minimum : value + 1;
        one.memory()->setHostParameter(id, value);
        ASSERT_EQ(connection->getParamValue(id), value) << id;
        saved[id] = value;
    }
    ASSERT_EQ(saved.size(), static_cast<std::size_t>(kPartParameters));
    const std::vector<char> state = savedState(one);
    for (const auto& [id, value] : fresh)
        one.memory()->setHostParameter(id, value);
    for (const auto& [id, value] : saved)
        ASSERT_NE(connection->getParamValue(id), value) << id << ": a new document's value";
    const std::size_t performsBefore = one.performs();

    restore(one, state);

    // Without the event loop running, the host reads the project's values.
    int differing = 0;
    for (const auto& [id, value] : saved) {
        ASSERT_EQ(connection->getParamValue(id), value) << id << ": the editor's document";
        const double expected = normalized(connection, id, value);
        differing += one.controller->getParamNormalized(id) != expected;
        EXPECT_DOUBLE_EQ(one.controller->getParamNormalized(id), expected) << id;
    }
    EXPECT_EQ(differing, 0);

    // The host hands those values back in its next block: nothing changes.
    auto* changes = new ParameterChanges();
    for (const auto& [id, value] : saved)
        changes->queues.push_back(new ParamQueue(id, {one.controller->getParamNormalized(id)}));
    vst3::ProcessData block{};
    block.numSamples = 64;
    block.inputParameterChanges = changes;
    // Then one changed value: the editor takes the host's values in the
    // order they came, so once it holds this one, it has seen the block.
    const vst3::ParamID last = 37012000; // "Volume 1": its observer hears the host in either mode
    const std::int32_t lastValue =
        saved.at(last) == connection->getParamMin(last) ? connection->getParamMax(last) : connection->getParamMin(last);
    auto* after = new ParameterChanges();
    after->queues.push_back(new ParamQueue(last, {normalized(connection, last, lastValue)}));
    vst3::ProcessData next{};
    next.numSamples = 64;
    next.inputParameterChanges = after;
    std::thread audio([&] {
        one.processor->process(block);
        one.processor->process(next);
    });
    audio.join();
    changes->release();
    after->release();
    EXPECT_TRUE(waitFor([&] { return connection->getParamValue(last) == lastValue; }));
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        one.controller->idleStep();
    }
    for (const auto& [id, value] : saved)
        if (id != last)
            EXPECT_EQ(connection->getParamValue(id), value) << id;
    EXPECT_EQ(one.performs(), performsBefore) << "no edit reaches the host";
}

TEST_F(HostReload, AProjectSavedDuringAutomationLoadsAsItWasWritten)
{
    // An audio thread automates part 1's 14 parameters, a block each
    // millisecond, between two sets of values, while the host saves the
    // project again and again. Each saved state loads into a second
    // instance and saves from there byte for byte as it was, holding for
    // each parameter its value before the automation or one the host gave.
    Instance one;
    Instance two;
    ASSERT_TRUE(one.connected && two.connected);
    VstIEditorConnect* connection = one.controller->connection();
    // Both documents in the form a load gives them.
    restore(one, savedState(one));
    const std::vector<vst3::ParamID> ids = [&] {
        auto all = one.partParameters();
        return std::vector<vst3::ParamID>(all.begin(), all.begin() + 14);
    }();
    std::map<vst3::ParamID, std::vector<std::int32_t>> allowed;
    for (vst3::ParamID id : ids)
        allowed[id] = {connection->getParamValue(id), connection->getParamMin(id), connection->getParamMax(id)};
    std::vector<ParameterChanges*> sets(2);
    for (std::size_t set = 0; set < 2; ++set) {
        sets[set] = new ParameterChanges();
        for (vst3::ParamID id : ids)
            sets[set]->queues.push_back(new ParamQueue(id, {normalized(connection, id, allowed[id][1 + set])}));
    }
    std::atomic<bool> stop{false};
    std::atomic<long> blocks{0};
    std::thread audio([&] {
        for (long block = 0; !stop.load(); ++block) {
            vst3::ProcessData data{};
            data.numSamples = 64;
            data.inputParameterChanges = sets[static_cast<std::size_t>(block % 2)];
            one.processor->process(data);
            blocks.store(block + 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    for (int save = 0; save < 4; ++save) {
        // Some automation between two saves.
        const long before = blocks.load();
        EXPECT_TRUE(waitFor([&] { return blocks.load() > before + 5; }));
        const std::vector<char> state = savedState(one);
        restore(two, state);
        EXPECT_EQ(savedState(two), state) << "save " << save;
        for (vst3::ParamID id : ids) {
            const std::int32_t value = two.controller->connection()->getParamValue(id);
            EXPECT_NE(std::find(allowed[id].begin(), allowed[id].end(), value), allowed[id].end())
                << id << ": " << value;
        }
    }
    stop = true;
    audio.join();
    for (ParameterChanges* set : sets)
        set->release();
}

TEST_F(HostReload, TheSelectedPartComesBackWithTheProject)
{
    // A project saved with part 6 selected opens in a new instance with
    // part 6 selected, its document the saved one.
    CompIMPInitialise::setAddOnModules(CompIMPInitialise::defaultAddOnModules());
    Instance one;
    Instance two;
    ASSERT_TRUE(one.connected && two.connected);
    ASSERT_NE(one.memory()->MAPI_getIndParam(202, 1, 0), 0) << "multi mode";
    restore(one, savedState(one));
    one.controller->connection()->selectPart(5);
    QCoreApplication::processEvents();
    ASSERT_EQ(one.memory()->MAPI_getIndParam(20, 1, 0), 5);
    const std::vector<char> state = savedState(one);
    QByteArray saved;
    ASSERT_TRUE(one.memory()->getDocumentData(saved));

    restore(two, state);
    QCoreApplication::processEvents();
    EXPECT_EQ(two.memory()->MAPI_getIndParam(20, 1, 0), 5);
    QByteArray reloaded;
    ASSERT_TRUE(two.memory()->getDocumentData(reloaded));
    EXPECT_EQ(reloaded, saved);
    EXPECT_EQ(savedState(two), state);
}

TEST_F(HostReload, SavingAfterARealConnectClearsTheHostsModifiedFlag)
{
    constexpr vst3::ParamID kModified = 201005000;
    Instance one;
    ASSERT_TRUE(one.connected);
    // The host's copy of the flag says modified; saving clears it whatever
    // the editor's flag says (here already clear, so no change of the
    // editor's tells the copy).
    ASSERT_EQ(one.controller->connection()->getParamValue(kModified), 0);
    one.controller->setParameterValue(kModified, 1);
    auto* stream = new vst3::MemoryStream();
    ASSERT_EQ(one.processor->getState(stream), vst3::kResultOk);
    stream->release();
    EXPECT_EQ(one.controller->editorParameter(kModified)->plain(), 0) << "the project now holds the document";
    EXPECT_EQ(one.controller->connection()->getParamValue(kModified), 0);
}

// --- a damaged project --------------------------------------------------------------

// The values of one parameter block that lie outside the ranges of its
// parameter table: "node[index]=value" for each. A row without values is
// no parameter of the block's current type, and holds what it is given.
template <class T>
void outOfRange(ModelSrv::ModelParameters<T>& block, const std::string& where, std::vector<std::string>& out)
{
    auto* spec = block.getSpec();
    const auto* values = static_cast<const T*>(block.getMemory(ModelSrv::ModelPartIndex_All));
    if (spec == nullptr || values == nullptr)
        return;
    for (std::uint16_t i = 0; i < block.getElementSum(); ++i) {
        if (spec->getValueSum(i) == 0)
            continue;
        const T value = values[i];
        if (value < spec->getMin(i) || value > spec->getMax(i))
            out.push_back(where + "[" + std::to_string(i) + "]=" + std::to_string(value));
    }
}

// Every parameter block below part, walked through the model tree.
void outOfRangeBelow(ModelSrv::ModelPart* part, const std::string& where, std::vector<std::string>& out)
{
    if (part == nullptr)
        return;
    if (auto* bytes = dynamic_cast<ModelSrv::ModelParameters<std::uint8_t>*>(part)) {
        outOfRange(*bytes, where, out);
        return;
    }
    if (auto* words = dynamic_cast<ModelSrv::ModelParameters<std::uint16_t>*>(part)) {
        outOfRange(*words, where, out);
        return;
    }
    std::vector<std::uint16_t> ids;
    part->getChildIds(ids);
    for (std::uint16_t id : ids)
        outOfRangeBelow(part->getChildPart(id), where + "/" + std::to_string(id), out);
}

// The values of the edit a document carries that lie outside their ranges.
std::vector<std::string> documentValuesOutOfRange(N4VIMemAPI* memory)
{
    std::vector<std::string> out;
    N4VAssistant* bridge = memory->assistant();
    CMA::Assistant* model = bridge != nullptr ? bridge->model() : nullptr;
    if (model == nullptr)
        return {"no model"};
    outOfRangeBelow(model->getMultiModel(), "multi", out);
    outOfRangeBelow(model->getArpeggioModel(), "arpeggio", out);
    for (std::uint16_t p = 0; p < 16; ++p) {
        // A normal voice plays eight elements; the others are no part of it.
        CMA::VoiceParameterModel* voice = model->getVoiceModel(p);
        const std::string name = "voice" + std::to_string(p);
        outOfRangeBelow(&voice->common, name + ".common", out);
        outOfRangeBelow(&voice->insertion, name + ".insertion", out);
        outOfRangeBelow(&voice->audition, name + ".audition", out);
        const std::uint16_t played = voice->getVoiceType() == 0 ? 8 : voice->elements.getElementCount();
        for (std::uint16_t e = 0; e < played; ++e)
            outOfRangeBelow(&voice->elements[e], name + ".element" + std::to_string(e), out);
        outOfRangeBelow(&model->getAdditionalModel()->parts[p], "additional.part" + std::to_string(p), out);
    }
    CMA::SystemParameterModel* system = model->getSystemModel();
    outOfRangeBelow(&system->system, "system", out);
    outOfRangeBelow(&system->masterEq, "masterEq", out);
    outOfRangeBelow(&system->masterEffect, "masterEffect", out);
    outOfRangeBelow(&system->adInsertion, "adInsertion", out);
    for (std::uint16_t p = 0; p < system->audioInputParts.getElementCount(); ++p)
        outOfRangeBelow(&system->audioInputParts[p], "audioInput" + std::to_string(p), out);
    outOfRangeBelow(&model->getAdditionalModel()->bypass, "bypass", out);
    outOfRangeBelow(&model->getAdditionalModel()->common, "additional.common", out);
    return out;
}

// The stretches of a saved editor document that hold the elements a normal
// voice does not play (8 to 72): nothing initialises or reads them, so a
// load may put their values into range. Found by the images of the voices
// as the editor holds them, which the document carries whole.
std::vector<std::pair<qsizetype, qsizetype>> unplayedElements(N4VIMemAPI* memory, const QByteArray& document)
{
    std::vector<std::pair<qsizetype, qsizetype>> stretches;
    CMA::Assistant* model = memory->assistant()->model();
    for (std::uint16_t p = 0; p < 16; ++p) {
        CMA::VoiceParameterModel* voice = model->getVoiceModel(p);
        if (voice->getVoiceType() != 0)
            continue;
        QByteArray image(static_cast<qsizetype>(voice->getMemorySize(ModelSrv::ModelPartIndex_All)), '\0');
        voice->serialize(image.data(), ModelSrv::ModelPartIndex_All);
        const qsizetype at = document.indexOf(image);
        if (at < 0)
            continue;
        const auto* base = static_cast<const char*>(voice->getMemory(ModelSrv::ModelPartIndex_All));
        for (std::uint16_t e = 8; e < voice->elements.getElementCount(); ++e) {
            ModelSrv::ModelPart& element = voice->elements[e];
            const auto* from = static_cast<const char*>(element.getMemory(ModelSrv::ModelPartIndex_All));
            stretches.emplace_back(at + (from - base),
                                   static_cast<qsizetype>(element.getMemorySize(ModelSrv::ModelPartIndex_All)));
        }
    }
    return stretches;
}

// Whether two documents differ only inside the given stretches.
bool sameOutside(const QByteArray& a, const QByteArray& b,
                 const std::vector<std::pair<qsizetype, qsizetype>>& stretches)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] == b[i])
            continue;
        const bool inside = std::any_of(stretches.begin(), stretches.end(),
                                        [i](const auto& s) { return i >= s.first && i < s.first + s.second; });
        if (!inside)
            return false;
    }
    return true;
}

// The plug-in state blob around a document: format 0, the length, the bytes.
std::vector<char> stateBlob(const std::vector<char>& bytes)
{
    std::vector<char> blob(8 + bytes.size());
    const std::int32_t format = 0;
    const auto n = static_cast<std::int32_t>(bytes.size());
    std::memcpy(blob.data(), &format, 4);
    std::memcpy(blob.data() + 4, &n, 4);
    std::copy(bytes.begin(), bytes.end(), blob.begin() + 8);
    return blob;
}

// The editor's document once the processor was given a state, as a host
// restores a project.
QByteArray documentAfterRestoring(Instance& instance, const std::vector<char>& state)
{
    auto* in = new vst3::MemoryStream(const_cast<char*>(state.data()), static_cast<vst3::int64>(state.size()));
    EXPECT_EQ(instance.processor->setState(in), vst3::kResultOk);
    in->release();
    QByteArray now;
    EXPECT_TRUE(instance.memory()->getDocumentData(now));
    return now;
}

TEST_F(HostReload, ADamagedProjectIsRefusedWholeOrLoadsWithEveryValueInRange)
{
    Instance one;
    ASSERT_TRUE(one.connected);
    N4VIMemAPI* memory = one.memory();
    // A saved project (edits in several blocks), loaded and saved once, as
    // a host keeps it.
    memory->setHostParameter(37012000, 37); // Volume 1
    memory->setHostParameter(37014001, 20); // Pan 2
    std::vector<char> saved;
    for (int round = 0; round < 2; ++round) {
        auto* stream = new vst3::MemoryStream();
        ASSERT_EQ(one.processor->getState(stream), vst3::kResultOk);
        saved = stream->bytes();
        stream->release();
        if (round == 0) {
            auto* in = new vst3::MemoryStream(saved.data(), static_cast<vst3::int64>(saved.size()));
            ASSERT_EQ(one.processor->setState(in), vst3::kResultOk);
            in->release();
        }
    }
    ASSERT_GT(saved.size(), 1000u);
    ASSERT_EQ(documentValuesOutOfRange(memory), std::vector<std::string>{}) << "the saved project itself";
    const std::vector<char> document(saved.begin() + 8, saved.end());
    // The document part ends the state: the editor document the memory
    // writes, after the window state and the preferences.
    QByteArray project;
    ASSERT_TRUE(memory->getDocumentData(project));
    ASSERT_LT(static_cast<std::size_t>(project.size()), document.size());
    const std::size_t projectAt = document.size() - static_cast<std::size_t>(project.size());
    ASSERT_EQ(QByteArray(document.data() + projectAt, project.size()), project);

    // Another edit in the editor, so that a project that loads changes the
    // document.
    memory->setHostParameter(37012000, 90);

    struct Damage {
        std::string what;
        std::vector<char> blob;
        // What the editor document is when the damaged state loads: the
        // project exactly as the state carries it. Empty: it must not load.
        QByteArray asLoaded;
    };
    std::vector<Damage> damages;
    // Single bits across the whole document, at positions spread evenly
    // with a stride that walks through every bit of a byte.
    constexpr int kFlips = 32;
    for (int k = 0; k < kFlips; ++k) {
        const std::size_t at =
            ((document.size() * static_cast<std::size_t>(k)) / kFlips + static_cast<std::size_t>(k) * 37) %
            document.size();
        const int bit = (k * 3) % 8;
        std::vector<char> bytes = document;
        bytes[at] = static_cast<char>(bytes[at] ^ (1 << bit));
        QByteArray asLoaded = project;
        if (at >= projectAt)
            asLoaded[static_cast<qsizetype>(at - projectAt)] = bytes[at];
        damages.push_back(
            {"bit " + std::to_string(bit) + " of byte " + std::to_string(at), stateBlob(bytes), asLoaded});
    }
    for (const std::size_t keep :
         {std::size_t{4}, std::size_t{12}, document.size() / 3, document.size() / 2, document.size() - 1}) {
        damages.push_back({"cut to " + std::to_string(keep) + " bytes",
                           stateBlob(std::vector<char>(document.begin(), document.begin() + static_cast<long>(keep))),
                           {}});
    }
    std::mt19937 random(20240611);
    for (const std::size_t size : {std::size_t{64}, document.size()}) {
        std::vector<char> bytes(size);
        for (char& c : bytes)
            c = static_cast<char>(random() & 0xFF);
        damages.push_back({std::to_string(size) + " random bytes", stateBlob(bytes), {}});
    }
    {
        // The frame's head kept, the rest random.
        std::vector<char> bytes = document;
        for (std::size_t i = 64; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(random() & 0xFF);
        damages.push_back({"random after the frame's head", stateBlob(bytes), {}});
    }

    int refused = 0;
    int loaded = 0;
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        QByteArray expected;
        ASSERT_TRUE(memory->getDocumentData(expected));
        const QByteArray now = documentAfterRestoring(one, damage.blob);
        if (now == expected) {
            ++refused;
            continue;
        }
        ++loaded;
        // Loaded: as the state has it, not corrected into something else.
        EXPECT_FALSE(damage.asLoaded.isEmpty()) << damage.what << ": loaded";
        EXPECT_TRUE(now == damage.asLoaded || sameOutside(now, damage.asLoaded, unplayedElements(memory, now)))
            << damage.what << ": loaded other than the state has it";
        EXPECT_EQ(documentValuesOutOfRange(memory), std::vector<std::string>{}) << damage.what;
    }
    EXPECT_GT(refused, 0);
    RecordProperty("refused", refused);
    RecordProperty("loaded", loaded);
}

TEST_F(HostReload, AProjectWithAUserVoiceValueOutOfRangeIsRefusedWhole)
{
    // A project whose user bank holds a voice of its own, its bytes found
    // once in the state; then one byte of that voice at a time set to 0xFF.
    // A state refused leaves the edit as it was; one that loads holds the
    // voice exactly as the state has it, every value of it in its range.
    constexpr std::int32_t kUserBank = 9;
    constexpr std::int32_t kNumber = 7;
    Instance one;
    ASSERT_TRUE(one.connected);
    N4VIMemAPI* memory = one.memory();
    VstIEditorConnect* connection = one.controller->connection();
    QByteArray preset;
    QByteArray files;
    ASSERT_EQ(memory->readVoice(&preset, &files, 0, 5), 0);
    ASSERT_EQ(memory->storeVoice("Out Of Range", &preset, &files, kUserBank, kNumber), 0);
    restore(one, savedState(one));
    const std::vector<char> state = savedState(one);
    const QByteArray voice = *connection->getUserVoiceData(kUserBank, kNumber);
    ASSERT_GT(voice.size(), 64);
    const QByteArray blob(state.data(), static_cast<qsizetype>(state.size()));
    const qsizetype at = blob.indexOf(voice);
    ASSERT_GE(at, 0);
    ASSERT_EQ(blob.indexOf(voice, at + 1), -1);

    int refused = 0;
    constexpr int kPlaces = 16;
    for (int k = 0; k < kPlaces; ++k) {
        const qsizetype offset = (voice.size() - 1) * k / (kPlaces - 1);
        if (voice[offset] == '\xFF')
            continue;
        // Another edit first, so that a state that loads changes the document.
        memory->setHostParameter(37012000, 90 + k % 2);
        QByteArray before;
        ASSERT_TRUE(memory->getDocumentData(before));
        std::vector<char> damaged = state;
        damaged[static_cast<std::size_t>(at + offset)] = '\xFF';
        QByteArray damagedVoice = voice;
        damagedVoice[offset] = '\xFF';
        if (documentAfterRestoring(one, damaged) == before) {
            ++refused;
            continue;
        }
        EXPECT_EQ(*connection->getUserVoiceData(kUserBank, kNumber), damagedVoice) << "byte " << offset << " loaded";
        EXPECT_TRUE(memory->isExactVoiceFor(damagedVoice, kUserBank)) << "byte " << offset << " loaded out of range";
    }
    EXPECT_GT(refused, 0);
    RecordProperty("refused", refused);
}

// A preset file as a host loads it: the component chunk to the processor,
// the controller chunk to the controller.
void loadPresetFile(Instance& instance, const std::vector<char>& file)
{
    const auto preset = vst3::readPresetFile(file.data(), file.size());
    ASSERT_TRUE(preset);
    for (const auto& [id, processor] :
         {std::pair{vst3::kComponentStateChunk, true}, std::pair{vst3::kControllerStateChunk, false}}) {
        const auto* chunk = preset->find(id);
        ASSERT_NE(chunk, nullptr);
        auto* stream = new vst3::MemoryStream(chunk->data.data(), static_cast<vst3::int64>(chunk->data.size()));
        if (processor)
            EXPECT_EQ(instance.processor->setState(stream), vst3::kResultOk);
        else
            EXPECT_EQ(instance.controller->setState(stream), vst3::kResultOk);
        stream->release();
    }
}

TEST_F(HostReload, APresetWithDamagedUserVoiceDataChangesNothing)
{
    constexpr std::int32_t kUserBank = 9;
    Instance one;
    ASSERT_TRUE(one.connected);
    N4VIMemAPI* memory = one.memory();
    VstIEditorConnect* connection = one.controller->connection();
    const QByteArray* given = connection->getUserVoiceData(kUserBank, 3);
    ASSERT_NE(given, nullptr);
    const QByteArray voice = *given;
    ASSERT_GT(voice.size(), 16);
    // The editor in multi mode, part 1 on a voice of its own.
    ASSERT_EQ(connection->selectVoice(0, 5), 0);
    ASSERT_TRUE(memory->setEditorMode(1));
    QByteArray before;
    ASSERT_TRUE(memory->getDocumentData(before));
    const int mode = memory->MAPI_getIndParam(202, 1, 0);
    ASSERT_NE(mode, 0);

    std::mt19937 random(7);
    const auto randomBytes = [&](qsizetype size) {
        QByteArray bytes(size, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random() & 0xFF);
        return bytes;
    };
    const struct {
        const char* what;
        QByteArray data;
    } cases[] = {
        {"cut by one byte", voice.left(voice.size() - 1)},
        {"cut in half", voice.left(voice.size() / 2)},
        {"only its first 8 bytes", voice.left(8)},
        {"one byte more", voice + QByteArray(1, '\x01')},
        {"random, as long as a voice", randomBytes(voice.size())},
        {"random, 200 bytes", randomBytes(200)},
        {"zeros, as long as a voice", QByteArray(voice.size(), '\0')},
        {"0xFF, as long as a voice", QByteArray(voice.size(), '\xFF')},
    };
    for (const auto& c : cases) {
        loadPresetFile(one, VstN4vUserBank::file(kUserBank, 3, c.data, presetMetaInfo("Piano", "Synth", "")));
        QCoreApplication::processEvents();
        QByteArray now;
        ASSERT_TRUE(memory->getDocumentData(now));
        EXPECT_EQ(now, before) << c.what;
        EXPECT_EQ(memory->MAPI_getIndParam(202, 1, 0), mode) << c.what << ": the mode";
    }

    // The voice itself loads, into voice mode.
    loadPresetFile(one, VstN4vUserBank::file(kUserBank, 3, voice, presetMetaInfo("Piano", "Synth", "")));
    QByteArray now;
    ASSERT_TRUE(memory->getDocumentData(now));
    EXPECT_NE(now, before);
    EXPECT_EQ(memory->MAPI_getIndParam(202, 1, 0), 0) << "voice mode";
}

} // namespace
