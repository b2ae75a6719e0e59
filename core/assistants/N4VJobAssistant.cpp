/*
 * Turns the editor's requests into calls on the parameter engine's jobs and on the content store.
 * Most operations first check isUsable and their arguments, translate bank indices or flag arrays
 * into what the engine takes, then reduce the result code to a bool. Initialising goes to two job
 * objects looked up once in the constructor, storing and reflecting mostly to the owned client,
 * and raw voice bytes through the job tools' open, release and close calls. Bank numbers take two
 * separate translations: one to bank select bytes for content numbers, one to the engine's own
 * index for stores.
 */
#include "core/assistants/N4VJobAssistant.h"

#include "content/ContentTypes.h"
#include "content/Data.h"
#include "content/File.h"
#include "content/Work.h"
#include "eventports/MemoryHolder.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/jobs/EventTypes.h"
#include "parammodel/jobs/JobReceiver.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/jobs/JobTools.h"
#include "parammodel/jobs/VoiceJobs.h"
#include "parammodel/messaging/assistant/Assistant.h"
#include "parammodel/messaging/assistant/ClientInterface.h"
#include "platform/cvljstd/JDebug.h"

#include <array>
#include <cassert>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The editor's voice banks in its own order (indices 12 to 15 differ from
// the parameter engine's bank table).
struct BankRow {
    std::uint8_t msb;
    std::uint8_t lsb;
};
// The position is the editor's bank index, so the order of the rows must stay. Index 15 is the
// drum user bank 63/40 and index 16 the mixing voices 63/60.
constexpr std::array<BankRow, CN4VJobAssistant::kBankIndexCount> kBanks{{
    {63, 0},
    {63, 1},
    {63, 2},
    {63, 3},
    {63, 4},
    {63, 5},
    {63, 6},
    {63, 7},
    {63, 8},
    {63, 9},
    {63, 10},
    {63, 11},
    {0, 0},
    {127, 0},
    {63, 32},
    {63, 40},
    {63, 60},
}};
static_assert(kBanks.size() == 17);

// The parameter engine's index of the same bank for the stores: the user
// banks 9 to 11 and the mixing voices (16) keep theirs, the drum user bank
// 15 (63/40) is the engine's 13. -1: the store does not take the bank.
int storeBankOf(int bankIndex, bool mixingVoicesToo)
{
    // Banks outside the cases, 0 to 8 and 12 to 14, cannot be stored into; callers take the
    // negative answer as a refusal before they cast the bank to a byte.
    switch (bankIndex) {
    case 9:
    case 10:
    case 11:
        return bankIndex;
    case 15:
        return 13;
    case 16:
        return mixingVoicesToo ? 16 : -1;
    default:
        return -1;
    }
}

// The voice that stands for the edit's temporary voice.
constexpr std::uint32_t kTemporaryVoice = 0xFFFFFF;

// Result_Void counts as a failure here; storeMixingAndSelect, which accepts it, compares for
// itself.
bool succeeded(std::uint32_t result)
{
    return result == CMA::JOB::Result_Success;
}

// A null array means that nothing is chosen.
bool isTrue(const char* flags, int index)
{
    return flags != nullptr && flags[index] != 0;
}

} // namespace

// Bank 9, program 5 gives 63 * 65536 + 9 * 256 + 5 = 4131077. The program is added as it is, so
// the caller keeps it within the bank. number is left untouched when the bank is refused.
bool CN4VJobAssistant::voiceContentNumber(int bankIndex, int program, std::uint32_t& number)
{
    std::uint8_t msb = 0;
    std::uint8_t lsb = 0;
    if (!bankSelectOf(bankIndex, msb, lsb))
        return false;
    number = std::uint32_t{msb} * 65536 + std::uint32_t{lsb} * 256 + static_cast<std::uint32_t>(program);
    return true;
}

bool CN4VJobAssistant::bankSelectOf(int bankIndex, std::uint8_t& msb, std::uint8_t& lsb)
{
    if (bankIndex < 0 || bankIndex >= kBankIndexCount)
        return false;
    msb = kBanks[static_cast<std::size_t>(bankIndex)].msb;
    lsb = kBanks[static_cast<std::size_t>(bankIndex)].lsb;
    return true;
}

// Undoes voiceContentNumber for the four user banks: 4131077 less bank 9's first number 4131072 is
// 5, below 128, so the answer is 9. 4131200 lies past bank 9's 128 programs and before bank 10's
// start at 4131328, so it gives -1.
int CN4VJobAssistant::userBankOfContent(std::uint32_t number)
{
    for (const int bank : {9, 10, 11, 15}) {
        std::uint32_t first = 0;
        // The comparison with first must precede the subtraction, which would wrap round for a
        // smaller unsigned number.
        if (voiceContentNumber(bank, 0, first) && number >= first && number - first < kProgramsPerBank)
            return bank;
    }
    return -1;
}

// Looks up both initialise jobs among the model's receivers and keeps the first of the right type.
// Without a model the jobs and the job tools stay null, yet the client is still created.
CN4VJobAssistant::CN4VJobAssistant(CMA::Assistant* model, ContSrv::Work* work, EvtSrv::EventPortManager* manager)
    : m_work(work)
    , m_jobTools(model != nullptr ? model->getJobTools() : nullptr)
    , m_client(std::make_unique<CMA::ModelInterface>(manager, nullptr))
{
    if (model != nullptr) {
        std::vector<CMA::JobReceiver*> normal;
        model->getJobReceiver(CMA::EvtTyp_JobVoiceInit_Normal, normal);
        // Several receivers may be registered for the event; dynamic_cast gives null for those of
        // another type and the search goes on.
        for (CMA::JobReceiver* job : normal)
            if (m_pJobVoiceInitNormal == nullptr)
                m_pJobVoiceInitNormal = dynamic_cast<CMA::JobVoiceInitNormal*>(job);
        std::vector<CMA::JobReceiver*> drum;
        model->getJobReceiver(CMA::EvtTyp_JobVoiceInit_Drum, drum);
        for (CMA::JobReceiver* job : drum)
            if (m_pJobVoiceInitDrum == nullptr)
                m_pJobVoiceInitDrum = dynamic_cast<CMA::JobVoiceInitDrum*>(job);
    }
    // An engine that registers its jobs always registers both: their
    // absence is a programming error, and the assistant then refuses every
    // job. (An engine without any registered job, as before its jobs are
    // built, is not stopped.)
    if (m_pJobVoiceInitNormal == nullptr)
        JSTD::JDebug::dumpError("CN4VJobAssistant: m_pJobVoiceInitNormal is missing\n");
    if (m_pJobVoiceInitDrum == nullptr)
        JSTD::JDebug::dumpError("CN4VJobAssistant: m_pJobVoiceInitDrum is missing\n");
    // Stops a debug build when the model has receivers but one of the two jobs is absent. With
    // NDEBUG the check disappears, and isUsable alone makes the operations refuse.
    assert((isUsable() || model == nullptr || model->getJobReceiveHolder()->empty()) &&
           "the voice-initialise jobs are missing");
}

// Defined here because the header just declares CMA::ModelInterface, and unique_ptr needs the
// complete type to delete it.
CN4VJobAssistant::~CN4VJobAssistant() = default;

// Both pointers are set in the constructor and nowhere else, so the answer stays the same for the
// object's life.
bool CN4VJobAssistant::isUsable() const
{
    return m_pJobVoiceInitNormal != nullptr && m_pJobVoiceInitDrum != nullptr;
}

bool CN4VJobAssistant::voiceInitNormalJob(int part, int all, int waveform, int common, const char* flags)
{
    if (!isUsable() || part < 0 || part >= kParts)
        return false;
    // Element i becomes bit i: flags set at 0 and 3 give 1 + 8 = 9. Null flags give 0, no element
    // chosen.
    std::uint8_t mask = 0;
    for (int i = 0; i < kElementCount; ++i)
        if (isTrue(flags, i))
            mask = static_cast<std::uint8_t>(mask | (1u << i));
    return succeeded(m_pJobVoiceInitNormal->initialize(static_cast<std::uint16_t>(part), static_cast<std::uint8_t>(all),
                                                       static_cast<std::uint8_t>(waveform),
                                                       static_cast<std::uint8_t>(common), mask));
}

bool CN4VJobAssistant::voiceInitDrumJob(int part, int all, int waveform, int common, const bool* keys)
{
    if (!isUsable() || part < 0 || part >= kParts)
        return false;
    // 73 keys do not fit a bit mask as the elements do, so each gets a byte of 0 or 1, and the
    // count is passed along with them. Null keys leave all bytes 0.
    std::vector<std::uint8_t> keyFlags(kDrumKeyCount, 0);
    for (int key = 0; key < kDrumKeyCount; ++key)
        keyFlags[static_cast<std::size_t>(key)] = keys != nullptr && keys[key] ? 1 : 0;
    return succeeded(m_pJobVoiceInitDrum->initialize(
        static_cast<std::uint16_t>(part), static_cast<std::uint8_t>(all), static_cast<std::uint8_t>(waveform),
        static_cast<std::uint8_t>(common), static_cast<std::uint16_t>(kDrumKeyCount), keyFlags));
}

bool CN4VJobAssistant::mixInitJob(int a, int b, int c, const char* parts, const char* audioParts)
{
    if (!isUsable())
        return false;
    // Part i becomes bit i of sixteen: parts 0 and 15 give 0x8001. The two audio parts fill a mask
    // of their own in the same way.
    std::uint16_t partMask = 0;
    for (int i = 0; i < 16; ++i)
        if (isTrue(parts, i))
            partMask = static_cast<std::uint16_t>(partMask | (1u << i));
    std::uint8_t audioMask = 0;
    for (int i = 0; i < 2; ++i)
        if (isTrue(audioParts, i))
            audioMask = static_cast<std::uint8_t>(audioMask | (1u << i));
    return succeeded(m_client->jobMixInit(static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b),
                                          static_cast<std::uint8_t>(c), partMask, audioMask));
}

bool CN4VJobAssistant::storeMixVoiceJob(int number, int bankIndex, int program)
{
    // Bank index 15 becomes the engine's 13, and 16 is accepted here, unlike in storeVoiceJob.
    const int bank = storeBankOf(bankIndex, true);
    if (!isUsable() || bank < 0)
        return false;
    return succeeded(m_client->storeMixVoice(static_cast<std::uint16_t>(number), static_cast<std::uint8_t>(bank),
                                             static_cast<std::uint8_t>(program), true));
}

bool CN4VJobAssistant::storeVoiceJob(int bankIndex, int program)
{
    // The mixing voices are refused: storeVoice gets the engine's 9, 10, 11 or 13.
    const int bank = storeBankOf(bankIndex, false);
    if (!isUsable() || bank < 0)
        return false;
    return succeeded(m_client->storeVoice(static_cast<std::uint8_t>(bank), static_cast<std::uint8_t>(program), true));
}

// Sets the current number in the work, then in the parameter model, and finally has the client
// reflect that mixing. The answer is that of the reflection alone; the numbers set before it stay
// set if it fails.
bool CN4VJobAssistant::selectMixing(int number)
{
    if (!isUsable() || m_work == nullptr)
        return false;
    m_work->setCurrentMultiNumber(ContSrv::ContType_Template, static_cast<std::uint32_t>(number));
    // Without an additional parameter model this step is left out and the reflection still runs.
    if (CMA::AdditionalParameterModel* additional = m_client->getAddModel()) {
        const auto value = static_cast<std::uint8_t>(number);
        additional->multi.param8.writeValue(&value, 0, true);
    }
    return succeeded(m_client->reflectMulti(static_cast<std::uint32_t>(number), true));
}

bool CN4VJobAssistant::reflectInitialMultiJob(int a, int b)
{
    if (!isUsable())
        return false;
    return succeeded(m_client->reflectInitialMulti(static_cast<std::uint16_t>(a), b != 0));
}

// Empties the target slot, selects current, then stores, and stops at the first step that fails.
// Nothing is rolled back: after a failed selection the old content of number is already removed.
bool CN4VJobAssistant::storeMixingAndSelect(int current, int number)
{
    if (!isUsable() || m_work == nullptr)
        return false;
    const std::uint32_t removed = m_work->removeContent(ContSrv::ContType_Template, static_cast<std::uint32_t>(number));
    // A slot that held nothing is as good as one just emptied.
    if (removed != ContSrv::ContRes_Success && removed != ContSrv::ContRes_EmptyContent)
        return false;
    if (!selectMixing(current))
        return false;
    const std::uint32_t stored = m_client->storeMix(static_cast<std::uint8_t>(number), true);
    // Unlike the other stores, a void result is accepted as well.
    return stored == CMA::JOB::Result_Success || stored == CMA::JOB::Result_Void;
}

bool CN4VJobAssistant::reflectTemporaryVoice(int part)
{
    if (!isUsable() || m_jobTools == nullptr || part < 0 || part >= kParts)
        return false;
    // The reflecting job is created for this one call and needs the job tools, hence the extra
    // null check above.
    CMA::VoiceReflect reflect(m_jobTools, CMA::EvtTyp_ReflectOfVoice);
    // The temporary voice's number, 0xFFFFFF, cannot be mistaken for a stored voice: the highest
    // bank, 127/0, ends at 127 * 65536 + 127 = 8323199, well below it.
    return succeeded(reflect.reflectVoiceContents(kTemporaryVoice, static_cast<std::uint16_t>(part), true));
}

// Borrows the data from the open file, copies it to out, then gives back the data and closes the
// file, in that order. A true answer can therefore mean no bytes, and the caller has to look at
// out's size.
bool CN4VJobAssistant::readVoiceContent(ContSrv::Data& out, int bankIndex, int program)
{
    std::uint32_t number = 0;
    if (!isUsable() || m_jobTools == nullptr || !voiceContentNumber(bankIndex, program, number))
        return false;
    ContSrv::DataFile* file = m_jobTools->openContentDataFile(ContSrv::ContType_Voice, number, ContSrv::OpenMode_Read);
    if (file == nullptr)
        return true;
    ContSrv::Data* data = m_jobTools->catchContentData(file);
    // There is no data to release yet, but the file is open and must still be closed.
    if (data == nullptr) {
        m_jobTools->closeContentDataFile(file);
        return false;
    }
    const std::uint64_t size = data->getSize();
    // The outcome is kept instead of returned at once, so that a short write also passes through
    // the release and close below.
    const bool written = size == 0 || out.write(data->getData(), size) == size;
    m_jobTools->releaseContentData(file, data);
    m_jobTools->closeContentDataFile(file);
    return written;
}

// An empty payload takes the removal branch and answers true whatever the removals return;
// otherwise the bytes are written first and the name set last.
bool CN4VJobAssistant::storeVoiceContent(const char* name, ContSrv::Data& in, int bankIndex, int program)
{
    std::uint32_t number = 0;
    if (!isUsable() || m_jobTools == nullptr || m_work == nullptr || !voiceContentNumber(bankIndex, program, number))
        return false;
    const std::uint64_t size = in.getSize();
    if (size == 0) {
        // The mixing voices are owned by mixing 0.
        if (bankIndex == 16) {
            m_work->removeMixingVoice(ContSrv::ContType_Template, 0, static_cast<std::uint32_t>(program));
            return true;
        }
        // A user voice's slot stays (initialised); its data file goes too,
        // so that reading the voice does not bring the old bytes back.
        m_work->removeContent(ContSrv::ContType_Voice, number);
        // The path is asked for separately, and the file is deleted only if the work can name it.
        std::string path;
        if (m_work->getDataFilePath(ContSrv::ContType_Voice, number, path) == ContSrv::ContRes_Success)
            ContSrv::File::remove(path.c_str());
        return true;
    }
    // The store gets a copy of its own, so the caller keeps in. Until it is handed to
    // releaseContentData, each early return has to delete it; after that it is no longer deleted
    // here.
    auto* copy = new ContSrv::Data();
    if (copy->write(in.getData(), size) != size) {
        delete copy;
        return false;
    }
    ContSrv::DataFile* file = m_jobTools->openContentDataFile(ContSrv::ContType_Voice, number, ContSrv::OpenMode_Write);
    if (file == nullptr) {
        delete copy;
        return false;
    }
    const bool released = succeeded(m_jobTools->releaseContentData(file, copy));
    // Closed before either result is looked at, so a failed release does not leave the file open.
    const bool closed = succeeded(m_jobTools->closeContentDataFile(file));
    if (!released || !closed)
        return false;
    // Reached when both calls succeeded, so a failed store does not rename the voice. A null name
    // becomes an empty one.
    m_work->setContentName(ContSrv::ContType_Voice, number, name != nullptr ? name : "", false);
    return true;
}

bool CN4VJobAssistant::isWholeVoiceContent(const ContSrv::Data& in, bool drum, bool exact)
{
    return isUsable() && isWholeVoiceContent(m_jobTools, in, drum, exact);
}

// Tests by doing: it loads the bytes into a throwaway model and looks at what came of them, so the
// edit is not touched. The cheap size limits come first, then the trial read, the voice type, and
// for exact a second serialisation.
bool CN4VJobAssistant::isWholeVoiceContent(CMA::JobTools* tools, const ContSrv::Data& in, bool drum, bool exact)
{
    if (tools == nullptr)
        return false;
    // The deleter destroys the temporary model on every return below.
    std::unique_ptr<CMA::TemporaryCoreModel, void (*)(CMA::TemporaryCoreModel*)> model(
        tools->createTemporaryModel(), &CMA::JobTools::destroyTemporaryModel);
    if (model == nullptr || CMA::JobTools::initTemporaryVoiceModel(model.get(), 0, false) == nullptr)
        return false;
    // The largest voice written is a drum voice with every key.
    ContSrv::Data largest;
    if (tools->serializeVoiceDataFromTemporaryModel(model.get(), &largest, 0) != CMA::JOB::Result_Success)
        return false;
    const std::uint64_t size = in.getSize();
    // Refuses sizes of zero or above the limit before a buffer of that size is allocated and
    // copied.
    if (size == 0 || size > largest.getSize())
        return false;
    // Reading goes through a private copy, as in is const and has to stay unchanged for the
    // comparison at the end.
    ContSrv::Data data(ContSrv::OpenMode_Read, size);
    std::memcpy(data.getData(), in.getData(), size);
    // A successful read is not enough: bytes left over after the voice mean that the payload is
    // something else or too long.
    if (tools->deserializeVoiceDataToTemporaryModel(model.get(), &data, 0) != CMA::JOB::Result_Success || !data.isEnd())
        return false;
    CMA::VoiceParameterModel* voice = CMA::JobTools::getTemporaryVoiceModel(model.get(), 0);
    // Any type other than 0 counts as a drum voice, and it must agree with drum in both
    // directions.
    if (voice == nullptr || (voice->getVoiceType() != 0) != drum)
        return false;
    if (!exact)
        return true;
    // A value the voice corrected on the way in is written back changed.
    ContSrv::Data again;
    // A payload with one out-of-range value passes without exact but fails here, since the
    // corrected value changes the bytes. The sizes are compared first, so memcmp stays within both
    // buffers.
    return tools->serializeVoiceDataFromTemporaryModel(model.get(), &again, 0) == CMA::JOB::Result_Success &&
           again.getSize() == size && std::memcmp(again.getData(), in.getData(), size) == 0;
}

// Needs the work alone, so it also runs when isUsable is false; a null name is refused, not taken
// as empty as in storeVoiceContent.
bool CN4VJobAssistant::setContentNameOfKind5(std::uint32_t number, const char* name)
{
    return m_work != nullptr && name != nullptr &&
           m_work->setContentName(ContSrv::ContType_Waveform, number, name, false) == ContSrv::ContRes_Success;
}

// Same conditions as for kind 5, but the number is looked up among the arpeggios instead of the
// waveforms.
bool CN4VJobAssistant::setContentNameOfKind6(std::uint32_t number, const char* name)
{
    return m_work != nullptr && name != nullptr &&
           m_work->setContentName(ContSrv::ContType_Arpeggio, number, name, false) == ContSrv::ContRes_Success;
}
