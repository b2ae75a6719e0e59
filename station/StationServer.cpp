/*
 * Turns older instruments' files and contents into ones the content server can use, and creates
 * and deletes that server for the launcher. Listing and opening ask Server first and try the older
 * extensions only when it declines. A convertFrom hook hands its series' table to dispatch, which
 * finds the row for the content type, copies, converts or skips, and rewinds the output. The
 * converter is shared by these hooks and may be null, so each use tests it first. The wave memory
 * hooks store nothing and answer with fixed or derived numbers. The pointer from libcvlappcs_init
 * must go back to libcvlappcs_fin.
 */
#include "station/StationServer.h"

#include "content/ContentRequest.h"
#include "content/Utility.h"
#include "modeltree/ApplicationManager.h"
#include "station/NetBrowser.h"
#include "station/WaveSaveLoader.h"
#include "station/WuqProjectFile.h"
#include "station/YozProjectFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>

namespace ContSrv {

namespace {

using C = ContentConverter;
using D = StationServer::Dispatch;

// One row per content type the series knows; every other type does nothing.
constexpr StationServer::DispatchRow sarvoYozTable[] = {
    {ContType_Template, D::Convert, &C::convertTemplateFromSarvoYOZ},
    {ContType_Master, D::Convert, &C::convertMasterFromSarvoYOZ},
    {ContType_Performance, D::Convert, &C::convertPerformanceFromSarvoYOZ},
    {ContType_Voice, D::Convert, &C::convertVoiceFromSarvoYOZ},
    {ContType_Arpeggio, D::Convert, &C::convertArpeggio},
    {ContType_Pattern, D::Convert, &C::convertPattern},
    {ContType_Song, D::Convert, &C::convertSong},
    {ContType_System, D::Convert, &C::convertSystemFromSarvoYOZ},
    {ContType_SongChain, D::Copy, nullptr},
    {ContType_PatternChain, D::Success, nullptr},
    {ContType_PatternMixing, D::Convert, &C::convertTemplateFromSarvoYOZ},
    {ContType_SongMixing, D::Convert, &C::convertTemplateFromSarvoYOZ},
    {25, D::Convert, &C::convertDrumVoiceFromSarvoYOZ},
    {26, D::Convert, &C::convertVoiceFromSarvoYOZ},
    {27, D::Convert, &C::convertSampleVoice},
    {28, D::Convert, &C::convertSampleVoice},
};
// The array takes its size from its rows, so a row added or dropped by accident would go unnoticed
// without this count. Change both together.
static_assert(std::size(sarvoYozTable) == 16);

// Performances and type 25 go through the SarvoYOZ routines, while ordinary voices and type 26
// have LudoYOZ ones. ContType_SeqChain reports success without writing anything, so a caller gets
// an empty result there and not an error.
constexpr StationServer::DispatchRow ludoYozTable[] = {
    {ContType_Template, D::Convert, &C::convertTemplateFromLudoYOZ},
    {ContType_Master, D::Convert, &C::convertMasterFromLudoYOZ},
    {ContType_Performance, D::Convert, &C::convertPerformanceFromSarvoYOZ},
    {ContType_Voice, D::Convert, &C::convertVoiceFromLudoYOZ},
    {ContType_Arpeggio, D::Convert, &C::convertArpeggio},
    {ContType_System, D::Convert, &C::convertSystemFromLudoYOZ},
    {ContType_SeqChain, D::Success, nullptr},
    {25, D::Convert, &C::convertDrumVoiceFromSarvoYOZ},
    {26, D::Convert, &C::convertVoiceFromLudoYOZ},
};
static_assert(std::size(ludoYozTable) == 9);

// Arpeggios, patterns and songs are copied here, although the SarvoYOZ table converts them. The
// two mixing types share the template routine.
constexpr StationServer::DispatchRow sarvoWuqTable[] = {
    {ContType_Template, D::Convert, &C::convertTemplateFromSarvoWUQ},
    {ContType_Master, D::Convert, &C::convertMasterFromSarvoWUQ},
    {ContType_Performance, D::Convert, &C::convertPerformanceFromSarvoWUQ},
    {ContType_Voice, D::Convert, &C::convertVoiceFromSarvoWUQ},
    {ContType_Arpeggio, D::Copy, nullptr},
    {ContType_Pattern, D::Copy, nullptr},
    {ContType_Song, D::Copy, nullptr},
    {ContType_System, D::Convert, &C::convertSystemFromSarvoWUQ},
    {ContType_Favorite, D::Copy, nullptr},
    {ContType_SongChain, D::Copy, nullptr},
    {ContType_PatternChain, D::Copy, nullptr},
    {ContType_PatternMixing, D::Convert, &C::convertTemplateFromSarvoWUQ},
    {ContType_SongMixing, D::Convert, &C::convertTemplateFromSarvoWUQ},
};
static_assert(std::size(sarvoWuqTable) == 13);

// Voices are the one type handled for this series; dispatch answers ContRes_DoNothing for the
// rest.
constexpr StationServer::DispatchRow sarvoRackWuqTable[] = {
    {ContType_Voice, D::Convert, &C::convertVoiceFromSarvoWUQ},
};
static_assert(std::size(sarvoRackWuqTable) == 1);

// The voice kinds that share the voice files.
bool isVoiceKind(std::uint32_t type)
{
    return type >= 25 && type <= 28;
}

// The name must have at least four characters: for a shorter one the subtraction wraps round and
// substr throws, so both callers test the size first. "demo.abc" gives ".ABC".
std::string upperTail(const std::string& name)
{
    std::string tail = name.substr(name.size() - 4);
    // The lambda takes unsigned char because std::toupper is undefined for negative values, which
    // a plain char above 0x7F can be.
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::toupper(c); });
    return tail;
}

// Taking the array by reference lets N be deduced, so a list can grow without a count to maintain.
// Comparing with a std::string compares the text, not the pointers, and is case-sensitive; hence
// the upper-cased tail.
template <std::size_t N> bool isOneOf(const std::string& tail, const char* const (&list)[N])
{
    return std::any_of(std::begin(list), std::end(list), [&](const char* e) { return tail == e; });
}

constexpr const char* yozExtensions[] = {
    ProjectExtension_LudoYozAll,         ProjectExtension_LudoYozVoice,     ProjectExtension_LudoYozSeqChain,
    ProjectExtension_LudoYozVoiceEditor, ProjectExtension_SarvoGyxAll,      ProjectExtension_SarvoYozAll,
    ProjectExtension_SarvoYozVoice,      ProjectExtension_SarvoYozWaveform, ProjectExtension_SarvoYozArpeggio,
    ProjectExtension_SarvoYozPattern,    ProjectExtension_SarvoYozSong,     ProjectExtension_SarvoYozVoiceEditor,
};
constexpr const char* wuqExtensions[] = {
    ProjectExtension_SarvoWuqAll,         ProjectExtension_SarvoWuqVoice,           ProjectExtension_SarvoWuqWaveform,
    ProjectExtension_SarvoWuqArpeggio,    ProjectExtension_SarvoWuqPattern,         ProjectExtension_SarvoWuqSong,
    ProjectExtension_SarvoWuqVoiceEditor, ProjectExtension_SarvoRackWuqVoiceEditor,
};

// The list kind of an older instrument's file, 0 for one not listed.
std::uint32_t olderListKind(const std::string& tail)
{
    // Narrower than the two extension lists: ProjectExtension_SarvoYozAll, for one, can be opened
    // through yozExtensions but has no branch here. An extension that should be both listed and
    // opened needs an entry in both places.
    if (tail == ProjectExtension_LudoYozAll || tail == ProjectExtension_SarvoWuqAll)
        return 1;
    if (tail == ProjectExtension_LudoYozVoice || tail == ProjectExtension_SarvoWuqVoice)
        return 2;
    if (tail == ProjectExtension_SarvoWuqArpeggio)
        return 4;
    if (tail == ProjectExtension_LudoYozVoiceEditor || tail == ProjectExtension_SarvoWuqVoiceEditor ||
        tail == ProjectExtension_SarvoRackWuqVoiceEditor)
        return 7;
    return 0;
}

Interface::Capacities capacitiesOf(std::initializer_list<std::uint16_t> sizes)
{
    // Value-initialised, so slots beyond the given sizes stay 0. The copy checks no bounds: the
    // list must not be longer than Capacities, and its order alone decides which capacity a number
    // sets.
    Interface::Capacities capacities{};
    std::copy(sizes.begin(), sizes.end(), capacities.begin());
    return capacities;
}

} // namespace

// The span points at a table with static storage, so it stays valid for the whole run and callers
// may keep it. The same goes for the three accessors below.
std::span<const StationServer::DispatchRow> StationServer::sarvoYozDispatch()
{
    return sarvoYozTable;
}
std::span<const StationServer::DispatchRow> StationServer::ludoYozDispatch()
{
    return ludoYozTable;
}
std::span<const StationServer::DispatchRow> StationServer::sarvoWuqDispatch()
{
    return sarvoWuqTable;
}
std::span<const StationServer::DispatchRow> StationServer::sarvoRackWuqDispatch()
{
    return sarvoRackWuqTable;
}

// Defined here and not in the header, where NetBrowser and GenericWaveSaveLoader are only
// declared: deleting through unique_ptr needs the complete types.
StationParts::StationParts() = default;
StationParts::~StationParts() = default;

StationServer::StationServer(EvtSrv::EventPortManager* manager, std::uint16_t userMultiTemplates,
                             std::uint16_t userMasters, std::uint16_t userPerformances, std::uint16_t normalVoices,
                             std::uint16_t drumVoices, std::uint16_t mixingVoices, std::uint16_t sampleVoices,
                             std::uint16_t userWaveforms, std::uint16_t userArpeggios, std::uint16_t userPatterns,
                             std::uint16_t userSongs, std::uint16_t userRemotes, const char* presetRoot,
                             const char* userRoot, bool startLocal, std::uint8_t model)
    : Server(manager,
             capacitiesOf({userMultiTemplates, userMasters, userPerformances, normalVoices, drumVoices, mixingVoices,
                           sampleVoices, userWaveforms, userArpeggios, userPatterns, userSongs, userRemotes}),
             presetRoot != nullptr ? presetRoot : "", userRoot != nullptr ? userRoot : "", startLocal)
{
    // Both bases are complete by now, so this can be handed out as a server. A failed allocation
    // leaves the pointer null instead of throwing, and the hooks then answer ContRes_DoNothing or
    // false.
    converter.reset(new (std::nothrow) ContentConverter(manager, this, converterSystemSpec));
    netBrowser.reset(new (std::nothrow) SambaBrowser());
    waveSaveLoader.reset(new (std::nothrow) GenericWaveSaveLoader(this));
    if (model != 1)
        setClavierType(model);
}

// The content server's destructor joins the worker first; the converter,
// the browser and the save/loader go after it (StationParts).
StationServer::~StationServer() = default;

// ---- names

std::uint32_t StationServer::createDataFilename(std::uint32_t type, std::uint32_t number, std::string& name)
{
    // Types 25 to 28 are replaced by ContType_Voice and the number is passed on unchanged, so type
    // 25 number 3 and type 27 number 3 name the same file. The reverse lookup below must map the
    // same range, or names would not read back.
    return Server::createDataFilename(isVoiceKind(type) ? ContType_Voice : type, number, name);
}

std::uint32_t StationServer::getContentNumberFromFilename(std::uint32_t type, const char* name)
{
    return Server::getContentNumberFromFilename(isVoiceKind(type) ? ContType_Voice : type, name);
}

// ---- conversion

std::uint32_t StationServer::dispatch(std::span<const DispatchRow> table, std::uint32_t type, Data& in, Data& out)
{
    // Stands when there is no converter, when the type has no row and when the row says Nothing. A
    // missing converter also stops Copy and Success rows, which do not use it.
    std::uint32_t result = ContRes_DoNothing;
    const auto row = std::find_if(table.begin(), table.end(), [type](const DispatchRow& r) { return r.type == type; });
    if (converter && row != table.end()) {
        switch (row->action) {
        case Dispatch::Copy:
            result = copyData(in, out);
            break;
        case Dispatch::Success:
            result = ContRes_Success;
            break;
        case Dispatch::Convert:
            // Calls the row's member function on the converter. A Convert row must therefore hold
            // a routine; the nullptr in Copy and Success rows is never called.
            result = (converter.get()->*(row->routine))(in, out);
            break;
        case Dispatch::Nothing:
            break;
        }
    }
    // Runs for every outcome, failures included, so the caller can read out from its start without
    // knowing which action was taken.
    out.rewind();
    return result;
}

std::uint32_t StationServer::convertFromSarvoGYX(std::uint32_t type, Data& in, Data& out)
{
    // Only the system content has a routine of its own in this series; the rest takes the SarvoYOZ
    // path, where dispatch does the rewinding. The system branch bypasses dispatch and so has to
    // rewind out itself.
    if (type != ContType_System)
        return convertFromSarvoYOZ(type, in, out);
    std::uint32_t result = converter ? converter->convertSystemFromSarvoGYX(in, out) : ContRes_DoNothing;
    out.rewind();
    return result;
}

std::uint32_t StationServer::convertFromSarvoYOZ(std::uint32_t type, Data& in, Data& out)
{
    return dispatch(sarvoYozTable, type, in, out);
}

std::uint32_t StationServer::convertFromLudoYOZ(std::uint32_t type, Data& in, Data& out)
{
    return dispatch(ludoYozTable, type, in, out);
}

std::uint32_t StationServer::convertFromSarvoWUQV100(std::uint32_t type, Data& in, Data& out)
{
    return dispatch(sarvoWuqTable, type, in, out);
}

std::uint32_t StationServer::convertFromSarvoWUQV110(std::uint32_t type, Data& in, Data& out)
{
    return convertFromSarvoWUQV100(type, in, out);
}

std::uint32_t StationServer::convertFromSarvoRackWUQ(std::uint32_t type, Data& in, Data& out)
{
    return dispatch(sarvoRackWuqTable, type, in, out);
}

std::uint32_t StationServer::convertWaveformFromSarvoYOZ(Data& in, WaveformData& out)
{
    return converter ? converter->convertWaveformFromSarvoYOZ(in, out) : ContRes_DoNothing;
}

std::uint32_t StationServer::exchangeWaveformNumber(Data& data, const std::map<std::uint32_t, std::uint32_t>& map)
{
    // Tested before the converter: with no numbers to exchange the data is already right, so this
    // succeeds even when the converter is missing.
    if (map.empty())
        return ContRes_Success;
    return converter ? converter->exchangeWaveformNumber(data, map) : ContRes_DoNothing;
}

std::uint32_t StationServer::exchangeVoiceName(Data& data, const char* name)
{
    if (name == nullptr || !converter)
        return ContRes_DoNothing;
    return converter->exchangeVoiceName(data, name);
}

std::uint32_t StationServer::exchangeMultiName(Data& data, const char* name)
{
    if (name == nullptr || !converter)
        return ContRes_DoNothing;
    return converter->exchangeMultiName(data, name);
}

bool StationServer::isUserVoiceInPerformance(Data& data)
{
    // Without a converter the answer is false, the same as for a performance that uses no user
    // voice.
    return converter && converter->isUserVoiceInPerformance(data);
}

// ---- file lists and projects

std::uint32_t StationServer::encodeFileListElement(EvtSrv::MemoryHolder& holder, const std::string& directory,
                                                   const char* name)
{
    // Server's own encoder has the first turn, and its error code is dropped when it declines.
    // What follows adds an entry only for a recognised older file; other existing files return
    // success with nothing added, so one odd file does not end a listing.
    if (Server::encodeFileListElement(holder, directory, name) == ContRes_Success)
        return ContRes_Success;
    if (name == nullptr)
        return ContRes_DoNothing;
    struct stat status {};
    // The two parts are joined without a separator, so directory must end in a slash: "/a" and "b"
    // would ask for "/ab".
    const std::uint32_t result = Utility::stat((directory + name).c_str(), &status);
    if (result != ContRes_Success)
        return result;
    const std::string text(name);
    if (!S_ISREG(status.st_mode) || text.size() < 4)
        return ContRes_Success;
    const std::uint32_t kind = olderListKind(upperTail(text));
    if (kind == 0)
        return ContRes_Success;
    _FileListElement element;
    element.kind = kind;
    element.name = text;
    // 0x1C0 is octal 0700: only the owner's read, write and execute bits are kept. A file with
    // mode 0644 is listed with 0600.
    element.permissions = static_cast<std::uint32_t>(status.st_mode) & 0x1C0;
    element.userId = static_cast<std::uint16_t>(status.st_uid);
    element.groupId = static_cast<std::uint16_t>(status.st_gid);
    element.size = static_cast<std::uint32_t>(status.st_size);
    Request::encodeFileListElement(holder, element);
    return ContRes_Success;
}

ProjectFile* StationServer::createProjectFile(const std::string& path, std::uint32_t mode, std::uint32_t projectId,
                                              std::uint32_t& result)
{
    if (ProjectFile* own = Server::createProjectFile(path, mode, projectId, result))
        return own;
    // Older files can only be read, so any other mode stops here. On this return and the last one
    // result keeps what Server's attempt left in it.
    if (mode != OpenMode_Read || path.size() < 4)
        return nullptr;
    const std::string tail = upperTail(path);
    if (isOneOf(tail, yozExtensions))
        return createOlderProjectFile(OlderSeries::Yoz, path, mode, projectId, result);
    if (isOneOf(tail, wuqExtensions))
        return createOlderProjectFile(OlderSeries::Wuq, path, mode, projectId, result);
    return nullptr;
}

ProjectFile* StationServer::createOlderProjectFile(OlderSeries series, const std::string& path, std::uint32_t mode,
                                                   std::uint32_t projectId, std::uint32_t& result)
{
    // The reader is owned here until its constructor has reported through result. On failure it is
    // deleted on return and the caller gets null with the reason in result; on success release
    // passes ownership to the caller.
    std::unique_ptr<ProjectFile> reader;
    if (series == OlderSeries::Yoz)
        reader = std::make_unique<YozProjectFile>(path.c_str(), mode, this, projectId, getContentStore(), result);
    else
        reader = std::make_unique<WuqProjectFile>(path.c_str(), mode, this, projectId, getContentStore(), result);
    return result == ContRes_Success ? reader.release() : nullptr;
}

// ---- wave memory

std::uint32_t StationServer::sendWaveImageToMemory(void*, std::uint64_t, std::uint32_t, std::uint64_t)
{
    return ContRes_Success;
}

std::uint32_t StationServer::receiveWaveImageFromMemory(void*, std::uint64_t, std::uint32_t, std::uint64_t)
{
    // The caller's buffer is left as it was, so success here does not mean that wave data arrived.
    return ContRes_Success;
}

std::uint64_t StationServer::getDimmSize()
{
    return DimmSize;
}

std::uint64_t StationServer::getUnusedDimmSize()
{
    // Equal to the total of 0x40000000 bytes (1 GiB) at all times: sending a wave uses up none of
    // it.
    return DimmSize;
}

void StationServer::clearDimm()
{
}

std::uint32_t StationServer::getWaveId(std::uint64_t size)
{
    // The id is just the size cut to 32 bits, and getWaveAddress returns it as the address: a wave
    // of 4096 bytes gets id 4096 and address 4096. Waves of equal size share an id, so it cannot
    // serve as a unique key.
    return static_cast<std::uint32_t>(size);
}

std::uint32_t StationServer::getWaveAddress(std::uint32_t waveId)
{
    return waveId;
}

} // namespace ContSrv

namespace ContSrv {

StationServer::LauncherOptions StationServer::parseLauncherOptions(int argc, char** argv)
{
    // Starts with model 0, so without a model option the constructor calls setClavierType(0);
    // "--t41p" gives 1, which skips that call. Unknown arguments are ignored, and the scan
    // includes argv[0].
    LauncherOptions options;
    for (int i = 0; argv != nullptr && i < argc; ++i) {
        if (argv[i] == nullptr)
            continue;
        if (std::strcmp(argv[i], "--start-local") == 0)
            options.startLocal = true;
        else if (std::strcmp(argv[i], "--t31p") == 0)
            options.model = 0;
        else if (std::strcmp(argv[i], "--t41p") == 0)
            options.model = 1;
    }
    return options;
}

std::string StationServer::launcherRoot(const char* variable)
{
    const char* value = std::getenv(variable);
    if (value == nullptr || std::strlen(value) >= 260)
        return {};
    // Returned as a std::string copy, since a later change to the environment may invalidate the
    // pointer from getenv.
    return value;
}

} // namespace ContSrv

extern "C" void* libcvlappcs_init(int argc, char** argv, UtilSrv::ApplicationManager* application)
{
    using ContSrv::StationServer;
    const StationServer::LauncherOptions options = StationServer::parseLauncherOptions(argc, argv);
    const std::string presetRoot = StationServer::launcherRoot("SARVO_WUQ_EDITOR_PRESET");
    const std::string userRoot = StationServer::launcherRoot("SARVO_WUQ_EDITOR_USER");
    EvtSrv::EventPortManager* manager = application != nullptr ? application->getEventPortManager() : nullptr;
    // The capacities go by position: 128 multi templates, 128 masters, 512 performances, then 512
    // normal, 32 drum, 256 mixing and 0 sample voices, 1 waveform, 256 arpeggios, 0 patterns, 0
    // songs and 50 remotes. Null comes back if the server's own allocation fails.
    return new (std::nothrow) StationServer(manager, 128, 128, 512, 512, 32, 256, 0, 1, 256, 0, 0, 50,
                                            presetRoot.c_str(), userRoot.c_str(), options.startLocal, options.model);
}

extern "C" void libcvlappcs_fin(void* server)
{
    // The cast must name the exact type that was turned into void*. StationServer has two bases,
    // so a Server pointer passed here could hold a different address. Null is accepted and does
    // nothing.
    delete static_cast<ContSrv::StationServer*>(server);
}
