// Requests 25 and 32: WAV and AIFF files into and out of waveforms, and
// standard MIDI files forwarded to the "Port_MmsWork" client.
//
// Sample files are read and written on disk in pieces (FileStore::Disk). An
// export is written beside its path and replaces it only once complete, so
// a failed or cancelled export leaves the path as it was.

#include "content/AifFile.h"
#include "content/ContentRequest.h"
#include "content/Server.h"
#include "content/ServerHandling.h"
#include "content/WavFile.h"

#include <memory>
#include <string>

namespace ContSrv {

using namespace Handling;

namespace {

// Returns an owning raw pointer. Opening can fail without a null return, so callers ask
// getResult() and hand the object to a WaveFileParameter, which deletes it.
GenericWaveFile* createWaveFile(bool aiff, const std::string& path, std::uint32_t mode, std::uint32_t id)
{
    if (aiff)
        return new AifFile(path.c_str(), mode, id, FileStore::Disk);
    return new WavFile(path.c_str(), mode, id, FileStore::Disk);
}

} // namespace

Server::WaveFileParameter::WaveFileParameter(std::uint32_t portIndex_, GenericWaveFile* object_)
    : Parameter(portIndex_)
    , object(object_)
{
}

// The parameter owns its file object, so deleting a job or a refused request also ends the file.
// Nothing else may delete the object once a parameter holds it.
Server::WaveFileParameter::~WaveFileParameter()
{
    delete object;
}

Server::LoadWaveParameter::LoadWaveParameter(std::uint32_t portIndex_, GenericWaveFile* object_,
                                             std::uint32_t destinationWaveform_, std::uint32_t loadArgument1_,
                                             std::uint32_t loadArgument2_)
    : WaveFileParameter(portIndex_, object_)
    , destinationWaveform(destinationWaveform_)
    , loadArgument1(loadArgument1_)
    , loadArgument2(loadArgument2_)
{
}

Server::SaveWaveParameter::SaveWaveParameter(std::uint32_t portIndex_, GenericWaveFile* object_,
                                             std::uint32_t sourceWaveform_, std::uint32_t sourceKeybank_)
    : WaveFileParameter(portIndex_, object_)
    , sourceWaveform(sourceWaveform_)
    , sourceKeybank(sourceKeybank_)
{
}

// Every request that decodes gets a fresh project id and a reply carrying it, even when refused;
// an unknown load type answers ContRes_DoNothing. For sample files, success means only that the
// job was queued: the outcome follows later through sendLoadProgress.
void Server::loadGenericFormat(const char* sender, EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* holder)
{
    Request::LoadGenericFormat payload;
    if (!readOrRefuseProject(request, payload, holder))
        return;
    const std::uint32_t id = nextProjectId();
    const std::uint32_t portIndex = clientIdOf(sender);
    std::uint32_t result = ContRes_DoNothing;
    switch (payload.loadType) {
    case LoadType_Wave:
    case LoadType_Aiff: {
        GenericWaveFile* file = createWaveFile(payload.loadType == LoadType_Aiff, payload.path, OpenMode_Read, id);
        // Built before the file is checked, so that deleting the parameter on the failure path
        // frees the file with it.
        auto* parameter = new LoadWaveParameter(portIndex, file, payload.a, payload.b, payload.c);
        if (file->getResult() != ContRes_Success) {
            // A file that is not there keeps its reason; one that does not
            // parse is not a sample file.
            result = file->isOpened() ? ContRes_BadFileFormat : file->getResult();
            delete parameter;
            break;
        }
        // Ownership passes here whatever the result, so neither parameter nor file may be used
        // afterwards.
        result = executeLoadWave(portIndex, parameter);
        break;
    }
    case LoadType_Pattern:
        // The event carries the same project id that the reply returns to the requester.
        result = sendEventToMmsClientPort(EvtTyp_LoadPatternFromSmf, portIndex, id, payload.path, payload.a, payload.b);
        break;
    case LoadType_Song:
        result = sendEventToMmsClientPort(EvtTyp_LoadSongFromSmf, portIndex, id, payload.path, payload.a,
                                          ContentNumber_Void);
        break;
    default:
        break;
    }
    writeProjectReply(holder, result, id);
}

// Takes ownership of parameter at once, so every early return frees it and its file. The checks
// that reserve nothing come first and the wave ids last, which leaves only the failure of the
// second id with something to undo.
std::uint32_t Server::executeLoadWave(std::uint32_t, LoadWaveParameter* parameter)
{
    std::unique_ptr<LoadWaveParameter> owned(parameter);
    GenericWaveFile& file = *parameter->object;
    // Tested before the size, so that a missing DIMM gets its own answer instead of passing for
    // full memory.
    if (getDimmSize() == 0)
        return ContRes_NoDimmInstalled;
    if (!file.isLoadableFormat())
        return ContRes_BadFileFormat;
    const std::uint64_t size = file.getImageSizeForPlay();
    // An image exactly as large as the unused memory is still accepted.
    if (size > getUnusedDimmSize())
        return ContRes_WaveMemoryFull;
    const std::uint32_t checked = checkLoadDestinationWaveform(parameter->destinationWaveform);
    if (checked != ContRes_Success)
        return checked;
    // Each channel gets its own wave id and an equal share of the image: a stereo image of 400000
    // bytes asks for two ids of 200000 each, a mono one for a single id of 400000.
    const std::uint16_t channels = file.getSampleBlockCount();
    parameter->waveIdLeft = getWaveId(size / channels);
    if (parameter->waveIdLeft == WaveId_Void)
        return ContRes_WaveMemoryFull;
    if (channels == 2) {
        parameter->waveIdRight = getWaveId(size / channels);
        if (parameter->waveIdRight == WaveId_Void) {
            // A stereo load needs both ids or none. The left one is given back here because the
            // job that would have released it in loadWaveImage is never queued.
            releaseWaveId(parameter->waveIdLeft);
            parameter->waveIdLeft = WaveId_Void;
            return ContRes_WaveMemoryFull;
        }
    }
    // release() gives up the pointer without deleting it, so file stays valid whichever argument
    // is evaluated first. The queue holds the job from here on.
    queueProjectJob(file.getProjectId(), owned.release());
    return ContRes_Success;
}

// A number without a waveform file passes, as there is nothing to check. An existing waveform must
// open, have a free keybank and let its keybank 0 be read.
std::uint32_t Server::checkLoadDestinationWaveform(std::uint32_t waveform)
{
    std::string path;
    if (getWaveformFileName(waveform, path) != ContRes_Success)
        return ContRes_Success;
    WaveformFile file(path.c_str(), OpenMode_Read);
    if (file.getResult() != ContRes_Success)
        return file.getResult();
    std::unique_ptr<WaveformData> data(file.openWaveformData());
    if (!data)
        return ContRes_OpenError;
    // This answer stands when no keybank is free; otherwise reading keybank 0 decides.
    std::uint32_t result = ContRes_KeybankFull;
    if (data->getFreeKeybankSum() != 0) {
        WaveformData::Keybank bank;
        result = data->getKeybank(bank, 0);
    }
    // The unique_ptr covers the code up to here and must let go before the file closes the data,
    // or both would dispose of it.
    file.closeWaveformData(data.release());
    return result;
}

// Answers like loadGenericFormat: the reply tells whether the export was queued, and its outcome
// comes through sendSaveProgress.
void Server::saveGenericFormat(const char* sender, EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* holder)
{
    Request::SaveGenericFormat payload;
    if (!readOrRefuseProject(request, payload, holder))
        return;
    const std::uint32_t id = nextProjectId();
    const std::uint32_t portIndex = clientIdOf(sender);
    std::uint32_t result = ContRes_DoNothing;
    switch (payload.saveType) {
    case SaveType_Wave:
    case SaveType_Aiff: {
        // Checked before the file object is created, so a request with a bad source never opens
        // the destination path for writing.
        result = checkSavaSourceKeybank(payload.a, payload.b);
        if (result != ContRes_Success)
            break;
        GenericWaveFile* file = createWaveFile(payload.saveType == SaveType_Aiff, payload.path, OpenMode_Write, id);
        result = file->getResult();
        // Owns the file from here, so the failure branch deletes only the parameter; result was
        // read beforehand and stays usable.
        auto* parameter = new SaveWaveParameter(portIndex, file, payload.a, payload.b);
        if (result != ContRes_Success) {
            delete parameter;
            break;
        }
        queueProjectJob(id, parameter);
        break;
    }
    case SaveType_PatternSmf:
        result = sendEventToMmsClientPort(EvtTyp_SavePatternToSmf, portIndex, id, payload.path, payload.a, payload.b);
        break;
    case SaveType_SongSmf:
        result =
            sendEventToMmsClientPort(EvtTyp_SaveSongToSmf, portIndex, id, payload.path, payload.a, ContentNumber_Void);
        break;
    default:
        break;
    }
    writeProjectReply(holder, result, id);
}

// Unlike the check for a load, a waveform without a file is refused here, since an export needs an
// existing source. Keybank 0 must be readable before the requested one is tried.
std::uint32_t Server::checkSavaSourceKeybank(std::uint32_t waveform, std::uint32_t keybank)
{
    std::string path;
    std::uint32_t result = getWaveformFileName(waveform, path);
    if (result != ContRes_Success)
        return result;
    WaveformFile file(path.c_str(), OpenMode_Read);
    if (file.getResult() != ContRes_Success)
        return file.getResult();
    std::unique_ptr<WaveformData> data(file.openWaveformData());
    if (!data)
        return file.getResult();
    WaveformData::Keybank bank;
    result = data->getKeybank(bank, 0);
    // The request carries 32 bits but getKeybank is given 16. Without the range test, 0x10001
    // would be narrowed to 1 and another keybank would be checked in its place.
    if (result == ContRes_Success)
        result = keybank > 0xFFFFu ? ContRes_DoNothing : data->getKeybank(bank, static_cast<std::uint16_t>(keybank));
    file.closeWaveformData(data.release());
    return result;
}

// Runs a job queued by executeLoadWave or saveGenericFormat. Whatever is not a load is cast to
// SaveWaveParameter, so no other kind of job may be passed in. The job is not deleted here.
void Server::runWaveJob(Parameter& job)
{
    if (job.isLoadWave()) {
        auto& load = static_cast<LoadWaveParameter&>(job);
        loadWaveImage(load.portIndex, *load.object, load.waveIdLeft, load.waveIdRight, load.destinationWaveform,
                      load.loadArgument1, load.loadArgument2);
        // The result of loadWaveImage is not consulted: the configuration is written and the event
        // sent after a refused load too.
        overwriteConfiguration(ContType_Waveform, true);
        sendPostLoadWaveformEvent();
        return;
    }
    auto& save = static_cast<SaveWaveParameter&>(job);
    // The export is kept only if the return value and this progress both report completion. When
    // saveWaveImage answers ContRes_NoDimmInstalled with ProgressValue_End, the result alone
    // causes the file to be taken back.
    std::uint32_t finalProgress = 0;
    const std::uint32_t result =
        saveWaveImage(save.portIndex, *save.object, save.sourceWaveform, save.sourceKeybank, finalProgress);
    // A failed or cancelled export leaves the path as it was: an unfinished
    // file never reached it (its temporary file goes with the job), and a
    // complete one is taken back (the file it replaced returns, or it goes
    // where none stood).
    if (result != ContRes_Success || finalProgress != ProgressValue_End)
        save.object->takeBackDiskWrite();
}

// Gives back the wave ids reserved by executeLoadWave, which would otherwise stay taken after the
// job, then reports the end of the project with the refusal as its result.
std::uint32_t Server::loadWaveImage(std::uint32_t portIndex, GenericWaveFile& file, std::uint32_t waveIdLeft,
                                    std::uint32_t waveIdRight, std::uint32_t, std::uint32_t, std::uint32_t)
{
    if (waveIdLeft != WaveId_Void)
        releaseWaveId(waveIdLeft);
    // Tested apart from the left id because a mono load reserves no right one.
    if (waveIdRight != WaveId_Void)
        releaseWaveId(waveIdRight);
    sendLoadProgress(portIndex, file.getProjectId(), ProgressValue_End, ContRes_NoDimmInstalled, ContentNumber_Void,
                     true);
    return ContRes_NoDimmInstalled;
}

// Writes nothing to the file. Progress is reported as ended, so it is the returned error that
// makes runWaveJob take the export back.
std::uint32_t Server::saveWaveImage(std::uint32_t portIndex, GenericWaveFile& file, std::uint32_t, std::uint32_t,
                                    std::uint32_t& finalProgress)
{
    finalProgress = ProgressValue_End;
    sendSaveProgress(portIndex, file.getProjectId(), ProgressValue_End, ContRes_NoDimmInstalled, true);
    return ContRes_NoDimmInstalled;
}

} // namespace ContSrv
