// The memory's library operations: names of voices, arpeggios and
// waveforms, the favourite marks and the favourites file, the user
// templates put back, the lists of the library windows, and a voice moved
// out as bytes and stored onto a user slot.

#include "core/memory/N4VIMemAPI.h"

#include "content/ContentTypes.h"
#include "content/File.h"
#include "core/assistants/N4VAssistant.h"
#include "core/constants/CoreTexts.h"
#include "core/factory/FactoryContent.h"
#include "core/memory/DocumentFiles.h"
#include "core/memory/InsideValues.h"
#include "core/memory/WaitCursor.h"
#include "core/midi/BulkSender.h"

#include <QMutexLocker>

namespace {

using namespace N4VMemory::Inside;

// kVoiceCommon/kName: the current voice's name.
constexpr std::int16_t kVoiceCommonBlock = 48;
constexpr std::int16_t kVoiceNameParam = 1;

// The last voice bank index (the mixing bank, listed in multi mode only).
constexpr std::uint32_t kLastBankIndex = 16;
constexpr int kMixingBankIndex = 16;
constexpr int kProgramsPerBank = 128;

// Waveform numbers above this are user waveforms.
constexpr int kUserWaveformBase = 8192;

// Written by the memory itself, not by a widget.
constexpr std::uint32_t kMemoryAsSender = 0xFFFFFFFFu;

constexpr std::string_view kFavoritesFileSuffix = "/contents/current/favorite.fvt";

// Storing a voice succeeded but its transfer to the instrument was not
// queued.
constexpr std::int32_t kStoredNotConfirmed = 1;

// The cast gives null both for no assistant and for one of another type. The callers below test
// for it, and they differ in the answer: some fail, others report success with nothing done.
N4VAssistant* bridgeOf(ModelServiceAssistant* assistant)
{
    return dynamic_cast<N4VAssistant*>(assistant);
}

// The voice's content number, false for a bank index the table lacks or a
// program outside 0 to 127.
bool voiceNumber(N4VIMemAPI& memory, std::uint32_t bank, int program, std::uint32_t& number)
{
    // The program is tested before the bank lookup, and number is written only on success.
    int msb = 0;
    int lsb = 0;
    if (program < 0 || program >= kProgramsPerBank || memory.bankSelectFromBankIndex(bank, &msb, &lsb) != 0)
        return false;
    // Packs the voice as bank MSB, bank LSB and program, one byte each: 1, 2 and 3 give 65536 +
    // 512 + 3 = 66051. getVoiceNames takes the number apart again, so both must keep the same
    // layout.
    number = static_cast<std::uint32_t>(msb) * 65536 + static_cast<std::uint32_t>(lsb) * 256 +
             static_cast<std::uint32_t>(program);
    return true;
}

// A list of the bridge's collect operation, its names trimmed: emptied
// first, and left empty without the bridge.
std::int32_t listNames(N4VAssistant* bridge, bool (N4VAssistant::*collect)(QMap<int, QString>&),
                       QMap<int, QString>* names)
{
    if (names == nullptr)
        return E_FAIL;
    // Only a missing output map is an error. An empty list is a valid answer with result 0, so
    // callers cannot tell a missing bridge from a lack of entries.
    names->clear();
    QMap<int, QString> collected;
    if (bridge == nullptr)
        return 0;
    (bridge->*collect)(collected);
    for (auto it = collected.cbegin(); it != collected.cend(); ++it)
        names->insert(it.key(), it.value().trimmed());
    return 0;
}

} // namespace

// --- names and favourites ----------------------------------------------------------

std::int32_t N4VIMemAPI::currentVoiceNameText(std::uint32_t part, QString* text)
{
    if (bridgeOf(ModelServiceIMemAPI::assistant()) == nullptr || part >= N4VMemory::kParts || text == nullptr)
        return E_FAIL;
    const int value = MAPI_getIndParam(kVoiceCommonBlock, kVoiceNameParam, 0);
    // Whatever nonzero code the display lookup returns becomes E_FAIL, so the caller sees only 0
    // or E_FAIL.
    return MAPI_getDisplayStringForValue(0, 0, text, nullptr, value, 0, kVoiceCommonBlock, kVoiceNameParam) == 0
               ? 0
               : E_FAIL;
}

std::int32_t N4VIMemAPI::voiceName(std::uint32_t bank, int program, QString* name)
{
    N4VAssistant* bridge = bridgeOf(ModelServiceIMemAPI::assistant());
    std::uint32_t number = 0;
    // The checks run from left to right, and voiceNumber must succeed before number is used. On
    // failure the caller's name stays untouched.
    if (bridge == nullptr || name == nullptr || !voiceNumber(*this, bank, program, number))
        return E_FAIL;
    *name = bridge->voiceContentName(number).trimmed();
    return 0;
}

std::int32_t N4VIMemAPI::isFavoriteVoice(std::uint32_t bank, int program, bool* favourite)
{
    N4VAssistant* bridge = bridgeOf(ModelServiceIMemAPI::assistant());
    std::uint32_t number = 0;
    bool marked = false;
    // The state goes into a local first, so a failed lookup leaves the caller's flag as it was.
    if (bridge == nullptr || favourite == nullptr || !voiceNumber(*this, bank, program, number) ||
        !bridge->voiceFavoriteState(number, marked))
        return E_FAIL;
    *favourite = marked;
    return 0;
}

std::int32_t N4VIMemAPI::setFavoriteVoice(std::uint32_t bank, int program, bool favourite)
{
    N4VAssistant* bridge = bridgeOf(ModelServiceIMemAPI::assistant());
    std::uint32_t number = 0;
    if (bridge == nullptr || !voiceNumber(*this, bank, program, number) ||
        !bridge->markFavoriteVoice(number, favourite))
        return E_FAIL;
    // A favourite counts as an edit of the whole setup, but only once the bridge has taken the
    // mark; a refused one returns earlier and raises nothing.
    MAPI_setIndParam(kEditFlagBlock, kEditFlagAll, 0, 1, kMemoryAsSender, IMemAPI::ePostNotify);
    return 0;
}

// Without a bridge there are no marks to take off, so that counts as success. Otherwise the edit
// flag is raised whether or not a voice was marked before.
std::int32_t N4VIMemAPI::clearFavoriteVoices()
{
    N4VAssistant* bridge = bridgeOf(ModelServiceIMemAPI::assistant());
    if (bridge == nullptr)
        return 0;
    // The cursor needs its name: an unnamed temporary would be destroyed at the end of this
    // statement, before the slow part begins.
    const N4VMemory::WaitCursor cursor;
    // With the bulk-edit bracket open the marks change in the contents
    // only: nothing goes towards the instrument.
    bridge->unmarkFavoriteVoices(!isBulkEditBracketOpen());
    MAPI_setIndParam(kEditFlagBlock, kEditFlagAll, 0, 1, kMemoryAsSender, IMemAPI::ePostNotify);
    return 0;
}

// The lock is released on return, so the answer describes only the moment of the call. Callers
// that need it to stay true must hold the memory's lock themselves.
bool N4VIMemAPI::isBulkEditBracketOpen() const
{
    QMutexLocker lock(&memoryMutex());
    return m_bulkEditBracket;
}

std::int32_t N4VIMemAPI::arpeggioName(int number, QString* name)
{
    N4VAssistant* bridge = bridgeOf(ModelServiceIMemAPI::assistant());
    // The sign is tested before the cast below, which would turn -1 into 4294967295.
    if (bridge == nullptr || name == nullptr || number < 0)
        return E_FAIL;
    *name = bridge->arpeggioContentName(static_cast<std::uint32_t>(number)).trimmed();
    return 0;
}

std::int32_t N4VIMemAPI::waveformName(std::uint32_t bank, int number, QString* name)
{
    N4VAssistant* bridge = bridgeOf(ModelServiceIMemAPI::assistant());
    // Bank 1 stands for the user waveforms and bank 0 for the rest, the same two banks that
    // getWaveformNames fills.
    if (bridge == nullptr || name == nullptr || bank > 1 || number < 0)
        return E_FAIL;
    *name = bridge->waveformContentName(bank == 1, static_cast<std::uint32_t>(number)).trimmed();
    return 0;
}

// An empty root gives an empty path, not a path starting at the suffix. The reader takes that as
// nothing stored, the writer as a failure.
QString N4VIMemAPI::favoritesFilePath() const
{
    const QString root = rootFolder();
    if (root.isEmpty())
        return {};
    // The suffixes are string views, which need not end in a zero byte, so their sizes are passed
    // along.
    return root +
           QString::fromLatin1(N4VCore::kUserTemplateFolderSuffix.data(),
                               static_cast<qsizetype>(N4VCore::kUserTemplateFolderSuffix.size())) +
           QString::fromLatin1(kFavoritesFileSuffix.data(), static_cast<qsizetype>(kFavoritesFileSuffix.size()));
}

// Returns true on each path. Empty bytes stand for no root folder, a file that cannot be opened,
// an empty file or an incomplete read, so the caller has to look at the bytes and not at the
// result.
bool N4VIMemAPI::readFavoritesFile(QByteArray& bytes) const
{
    bytes.clear();
    const QString path = favoritesFilePath();
    if (path.isEmpty())
        return true;
    const QByteArray name = path.toLocal8Bit();
    ContSrv::File file(name.constData(), ContSrv::OpenMode_Read);
    if (!file.isOpened())
        return true;
    const std::uint64_t size = ContSrv::File::filesize(name.constData());
    QByteArray read(static_cast<qsizetype>(size), '\0');
    // With an element size of 1 the returned count is in bytes and must equal the file size. The
    // caller's bytes are filled only then, so a part of a file is never handed out.
    if (size == 0 || file.fread(read.data(), 1, size) == size)
        bytes = read;
    return true;
}

bool N4VIMemAPI::writeFavoritesFile(const QByteArray& bytes)
{
    const QString path = favoritesFilePath();
    if (path.isEmpty())
        return false;
    const QByteArray name = path.toLocal8Bit();
    // No bytes means no file: the file is removed instead of written empty, and the next read
    // returns empty bytes again. The result is then that of the removal.
    if (bytes.isEmpty())
        return ContSrv::File::remove(name.constData());
    ContSrv::File file(name.constData(), ContSrv::OpenMode_Write);
    const auto size = static_cast<std::uint64_t>(bytes.size());
    return file.isOpened() && file.fwrite(bytes.constData(), 1, size) == size;
}

// Clears the user area, writes the built-in templates and has the bridge reload. The result is
// false without a root, when a write failed, or without a bridge; in the last case the templates
// are on disk but nothing has reloaded them.
bool N4VIMemAPI::restoreUserTemplates()
{
    const QString root = rootFolder();
    if (root.isEmpty())
        return false;
    const QByteArray rootBytes = root.toLocal8Bit();
    const std::string userArea = rootBytes.toStdString() + std::string(N4VCore::kUserTemplateFolderSuffix);
    // The clearing has to come before the loop, since afterwards it would take the new templates
    // along.
    ContSrv::File::remove((userArea + "/*").c_str());
    // Every template is written even when one fails; the failure is told.
    bool written = true;
    for (const N4VCore::FactoryFileRecord& record : N4VCore::userTemplateFiles()) {
        const std::string path = rootBytes.toStdString() + "/" + record.path;
        // The call stands to the left of the &&. With written first, one failure would
        // short-circuit the writes of the remaining templates.
        written =
            ContSrv::File::setFile(path.c_str(), reinterpret_cast<const char*>(record.data), record.size) && written;
    }
    N4VAssistant* bridge = bridgeOf(ModelServiceIMemAPI::assistant());
    if (bridge == nullptr)
        return false;
    // The reload waits until the files are in place, and it also runs after a failed write so that
    // the bridge matches what is on disk.
    bridge->reloadAllConfiguration();
    return written;
}

// --- lists -----------------------------------------------------------------------------

std::int32_t N4VIMemAPI::getVoiceNames(QMap<int, QMap<int, QString>>* names)
{
    if (names == nullptr)
        return E_FAIL;
    names->clear();
    N4VAssistant* bridge = bridgeOf(ModelServiceIMemAPI::assistant());
    QMap<int, QString> byNumber;
    if (bridge == nullptr || !bridge->collectVoiceNames(byNumber))
        return 0;
    // The mode is read once, so the whole list is built for the same mode even if it changes
    // meanwhile.
    const bool voiceMode = isVoiceMode();
    for (auto it = byNumber.cbegin(); it != byNumber.cend(); ++it) {
        // Undoes the packing of voiceNumber: 66051 gives MSB 1, LSB 2 and program 3.
        const auto number = static_cast<std::uint32_t>(it.key());
        int bank = -1;
        // A voice whose bank select belongs to no bank index is left out of the list, and the
        // others are still collected.
        if (bankIndexFromBankSelect(static_cast<int>(number >> 16), (number >> 8) & 0xFF, &bank) != 0)
            continue;
        if (voiceMode && bank == kMixingBankIndex)
            continue;
        (*names)[bank][static_cast<int>(number & 0xFF)] = it.value().trimmed();
    }
    return 0;
}

std::int32_t N4VIMemAPI::getArpeggioNames(QMap<int, QString>* names)
{
    return listNames(bridgeOf(ModelServiceIMemAPI::assistant()), &N4VAssistant::collectArpeggioNames, names);
}

std::int32_t N4VIMemAPI::getWaveformNames(QMap<int, QMap<int, QString>>* names)
{
    if (names == nullptr)
        return E_FAIL;
    names->clear();
    N4VAssistant* bridge = bridgeOf(ModelServiceIMemAPI::assistant());
    QMap<int, QString> collected;
    if (bridge == nullptr)
        return 0;
    bridge->collectWaveformNames(collected);
    for (auto it = collected.cbegin(); it != collected.cend(); ++it) {
        // User waveforms are renumbered from 1: 8192 stays in list 0 under its own number, while
        // 8193 becomes entry 1 of list 1.
        if (it.key() <= kUserWaveformBase)
            (*names)[0][it.key()] = it.value().trimmed();
        else
            (*names)[1][it.key() - kUserWaveformBase] = it.value().trimmed();
    }
    return 0;
}

std::int32_t N4VIMemAPI::getContentKind24Names(QMap<int, QString>* names)
{
    return listNames(bridgeOf(ModelServiceIMemAPI::assistant()), &N4VAssistant::collectContentKind24Names, names);
}

// --- voice transfer ----------------------------------------------------------------------

std::int32_t N4VIMemAPI::readVoice(QByteArray* bytes, QByteArray* relatedFiles, int bank, int program)
{
    N4VAssistant* bridge = bridgeOf(ModelServiceIMemAPI::assistant());
    if (bridge == nullptr || bytes == nullptr || relatedFiles == nullptr || bank < 0 ||
        static_cast<std::uint32_t>(bank) > kLastBankIndex)
        return E_FAIL;
    // Voice and file list are read into locals, and the caller's arrays are assigned only when
    // both succeeded. A failure of the second read therefore does not leave a new voice beside an
    // old list.
    QByteArray voice;
    QStringList files;
    if (!bridge->readVoiceContent(voice, bank, program) || !bridge->voiceRelatedFiles(files, bank, program))
        return E_FAIL;
    *bytes = voice;
    *relatedFiles = N4VMemory::relatedFileListBytes(files);
    return 0;
}

// Three outcomes matter to the caller. E_FAIL means the voice was refused, 0 that it is stored
// and, when online and synchronised, queued as well, and kStoredNotConfirmed that it is stored but
// not queued. That last value is not an error, and treating it as one would hide a changed slot.
std::int32_t N4VIMemAPI::storeVoice(const char* name, QByteArray* bytes, QByteArray* relatedFiles, std::uint32_t bank,
                                    std::uint32_t program)
{
    N4VAssistant* bridge = bridgeOf(ModelServiceIMemAPI::assistant());
    if (bridge == nullptr || name == nullptr || *name == '\0' || bytes == nullptr || bank > kLastBankIndex ||
        program >= static_cast<std::uint32_t>(kProgramsPerBank))
        return E_FAIL;
    // The list comes from a drag's payload: refused before anything is
    // stored.
    QStringList files;
    if (!N4VMemory::readRelatedFileList(relatedFiles, files))
        return E_FAIL;
    const int bankIndex = static_cast<int>(bank);
    const int programNumber = static_cast<int>(program);
    if (!bridge->storeVoiceContent(name, *bytes, bankIndex, programNumber))
        return E_FAIL;
    // The related files are attached only after the content is in the slot; a refused voice leaves
    // the slot's old file list alone.
    bridge->setVoiceRelatedFiles(files, bankIndex, programNumber);
    // In a state other than online and synchronised nothing is queued, and storing alone is the
    // complete result.
    if (MAPI_getIndParam(kEditorStateBlock, kOnlineParam, 0) != kOnlineSynchronised)
        return 0;
    // Queued now, sent when the queued bulks are run. The sender's wait
    // for a quiet moment is bounded: after it the voice stays stored but
    // unsent.
    auto* sender = qobject_cast<CSynchronousBulkSender*>(bulkSenderObject());
    // The cast gives null when there is no sender or it is of another class, and the test must
    // come before the call.
    if (sender == nullptr || !sender->queueBulk(bankIndex, programNumber))
        return kStoredNotConfirmed;
    return 0;
}

// The kind of the target bank decides what counts as whole: the same bytes are checked as a drum
// voice for a drum bank and as a normal voice otherwise. Banks outside 0 to kLastBankIndex are
// refused before isDrumBank is asked.
bool N4VIMemAPI::isWholeVoiceFor(const QByteArray& bytes, int bank)
{
    N4VAssistant* bridge = bridgeOf(ModelServiceIMemAPI::assistant());
    if (bridge == nullptr || bank < 0 || static_cast<std::uint32_t>(bank) > kLastBankIndex)
        return false;
    return bridge->isWholeVoiceContent(bytes, isDrumBank(bank));
}

// Differs from isWholeVoiceFor only in the last argument, which asks the bridge for the exact form
// of the check. A change to the bank test belongs in both.
bool N4VIMemAPI::isExactVoiceFor(const QByteArray& bytes, int bank)
{
    N4VAssistant* bridge = bridgeOf(ModelServiceIMemAPI::assistant());
    if (bridge == nullptr || bank < 0 || static_cast<std::uint32_t>(bank) > kLastBankIndex)
        return false;
    return bridge->isWholeVoiceContent(bytes, isDrumBank(bank), true);
}

// The entries are not cleared here: without a bridge the result is 0 and the list is what the
// caller passed in. A caller that reuses a list should empty it first.
std::int32_t N4VIMemAPI::listProjectEntries(QByteArray* projectFile, QStringList* entries)
{
    if (projectFile == nullptr || entries == nullptr)
        return E_FAIL;
    N4VAssistant* bridge = bridgeOf(ModelServiceIMemAPI::assistant());
    if (bridge == nullptr)
        return 0;
    return bridge->listProjectMixings(*projectFile, *entries) ? 0 : E_FAIL;
}

std::int32_t N4VIMemAPI::listDocumentVoices(QString* path, QMap<int, QString>* voices)
{
    if (path == nullptr || voices == nullptr)
        return E_FAIL;
    // Cleared before the path is looked at, so a refused or unreadable document leaves an empty
    // map and not the voices of the previous one.
    voices->clear();
    N4VAssistant* bridge = bridgeOf(ModelServiceIMemAPI::assistant());
    if (bridge == nullptr)
        return 0;
    // Only an editor document is read at all.
    QByteArray bytes;
    if (!N4VMemory::isEditorDocumentPath(*path) || !N4VMemory::readDocumentFile(*path, bytes))
        return E_FAIL;
    // Collected apart and copied only on success, so a listing that fails halfway does not show up
    // in the caller's map.
    QMap<int, QString> listed;
    if (!bridge->listProjectVoices(1, bytes, listed))
        return E_FAIL;
    for (auto it = listed.cbegin(); it != listed.cend(); ++it)
        voices->insert(it.key(), it.value().trimmed());
    return 0;
}
