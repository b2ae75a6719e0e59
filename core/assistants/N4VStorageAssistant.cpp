/*
 * Moves whole project bundles between a Data buffer and the live server, model and memory. An
 * operation opens a project file object on the buffer, takes the outcome of opening from a result
 * code, and reduces later result codes to true or false. Saving, checking and loading a document
 * go through CEditorProjectFile, which also gets the model and the memory bridge; the library
 * import and the two lists need only the server and use the local OpenBundle. Saving and loading
 * walk the same table of model kinds, so a change to that table alters both sides. The operations
 * that replace content read the bundle first and remove afterwards.
 */
#include "core/assistants/N4VStorageAssistant.h"

#include "content/ContentTypes.h"
#include "content/Data.h"
#include "content/ProjectFile.h"
#include "content/Server.h"
#include "content/Work.h"
#include "core/assistants/BridgeToIMemAPI.h"
#include "core/assistants/EditorProjectFile.h"
#include "parammodel/messaging/assistant/Assistant.h"

#include <array>
#include <optional>
#include <vector>

namespace {

using Entries = std::vector<ContSrv::ProjectFile::EntryElement>;

// The kind of the project files the editor reads (mixings).
constexpr int kMixingProject = 1;
// The bundles this assistant opens carry no id of their own.
constexpr std::uint32_t kProjectId = 1;

// The model kinds of an editor document in the order they are written and
// read: the multi mode's, the voice mode's, then the system side's.
constexpr std::array<std::uint32_t, 14> kDocumentModelKinds{25, 26, 27, 31, 32, 33, 28, 34, 35, 36, 37, 38, 41, 42};

// The bundle in buffer, read and checked whole; nothing when it is not a
// project file.
class OpenBundle {
public:
    // The buffer is rewound first because its position is wherever its last reader or writer left
    // it, and the bundle starts at the beginning.
    OpenBundle(ContSrv::Data& buffer, ContSrv::Server* server)
    {
        buffer.rewind();
        // Seeded with an error, so success is believed only when the project file itself reports
        // it.
        std::uint32_t result = ContSrv::ContRes_UnknownError;
        m_file.emplace(&buffer, ContSrv::OpenMode_Read, server, kProjectId, result);
        if (result != ContSrv::ContRes_Success)
            m_file.reset();
    }
    explicit operator bool() const { return m_file.has_value(); }
    // Both access operators and entries dereference the optional without a test, so callers must
    // check the bool conversion first.
    ContSrv::ProjectFile& operator*() { return *m_file; }
    ContSrv::ProjectFile* operator->() { return &*m_file; }

    // Every entry of a kind; false when the bundle's list of it is bad.
    bool entries(std::uint32_t type, Entries& out)
    {
        return m_file->getEntryList(out, type, ContSrv::ContentNumber_All) == ContSrv::ContRes_Success;
    }

private:
    // An optional because the file can only be built after the rewind, in the constructor body,
    // and has to be dropped again when opening fails.
    std::optional<ContSrv::ProjectFile> m_file;
};

// A step that reports it had nothing to do counts as done, so a load or an import does not stop on
// it.
bool isDoneOrNothing(std::uint32_t result)
{
    return result == ContSrv::ContRes_Success || result == ContSrv::ContRes_DoNothing;
}

} // namespace

// The server and the model are borrowed and must outlive this object; the memory bridge is created
// here and owned.
CN4VStorageAssistant::CN4VStorageAssistant(ContSrv::Server* server, CMA::Assistant* model, ModelServiceIMemAPI* memory)
    : m_server(server)
    , m_model(model)
    , m_adapter(std::make_unique<CBridgeToIMemAPI>(memory))
{
}

// Defined here because the header only forward-declares CBridgeToIMemAPI, and the unique_ptr needs
// the complete type to delete it.
CN4VStorageAssistant::~CN4VStorageAssistant() = default;

bool CN4VStorageAssistant::saveDocument(ContSrv::Data& out, const QByteArray& editorData)
{
    // Tested before the project file is built on out, so a refusal here does not touch the buffer.
    if (m_server == nullptr || m_model == nullptr)
        return false;
    std::uint32_t result = ContSrv::ContRes_UnknownError;
    CEditorProjectFile file(out, ContSrv::OpenMode_Write, m_server, kProjectId, result, m_model, m_adapter.get());
    // A save that fails leaves no half-written bundle behind.
    const auto fail = [&file] {
        file.discard();
        return false;
    };
    if (result != ContSrv::ContRes_Success)
        return fail();
    std::vector<ContSrv::_ContentInfo> voices;
    if (m_server->getContentInfoList(ContSrv::ContType_Voice, voices) != ContSrv::ContRes_Success ||
        file.saveContentData(ContSrv::ContType_Voice, voices) != ContSrv::ContRes_Success)
        return fail();
    // Written in table order, which is the order loadDocument extracts them in; the first kind
    // that fails ends the save.
    for (const std::uint32_t type : kDocumentModelKinds)
        if (file.addModelEntries(type) != ContSrv::ContRes_Success)
            return fail();
    file.setEditorData(editorData);
    QByteArray favourites;
    // No result is looked at, so the save goes on with an empty array when nothing was read. On
    // loading, an empty array in turn removes the favourites file.
    m_adapter->readFavoritesFile(favourites);
    file.setFavoriteData(favourites);
    return file.writeBundle() == ContSrv::ContRes_Success;
}

bool CN4VStorageAssistant::checkDocument(ContSrv::Data& in)
{
    in.rewind();
    std::uint32_t result = ContSrv::ContRes_UnknownError;
    CEditorProjectFile file(in, ContSrv::OpenMode_Read, m_server, kProjectId, result, m_model, m_adapter.get());
    // The short circuit keeps the entry check from running on a file that did not open.
    return result == ContSrv::ContRes_Success && file.checkDocument() == ContSrv::ContRes_Success;
}

// Works in a fixed order: voices, current template, models, editor data, favourites, then the
// configuration reload. Steps already done are not undone when a later one fails.
bool CN4VStorageAssistant::loadDocument(ContSrv::Data& in, QByteArray& editorData, bool checked)
{
    // The work is reached through the model, so a missing model also gives a null work and one
    // test covers both.
    ContSrv::Work* work = m_model != nullptr ? m_model->getWork() : nullptr;
    if (work == nullptr || m_server == nullptr)
        return false;
    in.rewind();
    std::uint32_t result = ContSrv::ContRes_UnknownError;
    CEditorProjectFile file(in, ContSrv::OpenMode_Read, m_server, kProjectId, result, m_model, m_adapter.get());
    // Read and checked whole before the user voices go.
    if (result != ContSrv::ContRes_Success || (!checked && file.checkDocument() != ContSrv::ContRes_Success))
        return false;

    // The old voices are removed as a whole before the document's are loaded; otherwise a voice
    // the document does not contain would survive among the new ones.
    if (!isDoneOrNothing(work->removeContent(ContSrv::ContType_Voice, ContSrv::ContentNumber_All)))
        return false;
    if (!isDoneOrNothing(loadUserVoices(file)))
        return false;
    m_server->overwriteConfiguration(ContSrv::ContType_Voice, true);
    if (work->setCurrentMultiNumber(ContSrv::ContType_Template, 0) != ContSrv::ContRes_Success)
        return false;
    for (const std::uint32_t type : kDocumentModelKinds)
        if (file.extractModelEntries(type) != ContSrv::ContRes_Success)
            return false;
    // Starts as a copy of the caller's data, so a document without editor data hands back what the
    // caller had.
    QByteArray loadedEditorData = editorData;
    if (readEditorData(file, loadedEditorData) != ContSrv::ContRes_Success)
        return false;
    QByteArray favourites;
    if (readFavoriteData(file, favourites) != ContSrv::ContRes_Success)
        return false;
    // No favourites delete the file, which may not be there at all.
    if (!m_adapter->writeFavoritesFile(favourites) && !favourites.isEmpty())
        return false;
    m_server->reloadAllConfiguration();
    // Handed over only after the last step that can fail, so a false answer leaves the caller's
    // array as it was.
    editorData = loadedEditorData;
    return true;
}

// Runs in three phases: list, remove, load. Failures in the first leave the library alone; once
// removal has begun there is no way back here.
bool CN4VStorageAssistant::importLibrary(ContSrv::Data& in)
{
    ContSrv::Work* work = m_model != nullptr ? m_model->getWork() : nullptr;
    if (work == nullptr || m_server == nullptr)
        return false;
    OpenBundle bundle(in, m_server);
    if (!bundle)
        return false;
    // Voices, mixings, then the song mixings: listed whole before the
    // library is touched.
    constexpr std::array<std::uint32_t, 3> kinds{ContSrv::ContType_Voice, ContSrv::ContType_Template,
                                                 ContSrv::ContType_SongMixing};
    // lists[i] belongs to kinds[i]; the listing loop and the loading loop both depend on this
    // pairing.
    std::array<Entries, 3> lists;
    for (std::size_t i = 0; i < kinds.size(); ++i)
        if (!bundle.entries(kinds[i], lists[i]))
            return false;

    const std::uint32_t voices = work->removeContent(ContSrv::ContType_Voice, ContSrv::ContentNumber_All);
    if (!isDoneOrNothing(voices))
        return false;
    // The server removes "all" of a kind only for voices, songs and
    // patterns: the mixings go one by one.
    std::vector<ContSrv::_ContentInfo> existing;
    if (work->getContentInfoList(ContSrv::ContType_Template, existing) != ContSrv::ContRes_Success)
        return false;
    for (const ContSrv::_ContentInfo& mixing : existing) {
        // A number that turns out to be empty already is as good as removed and does not stop the
        // import.
        const std::uint32_t removed = work->removeContent(ContSrv::ContType_Template, mixing.number);
        if (!isDoneOrNothing(removed) && removed != ContSrv::ContRes_EmptyContent)
            return false;
    }
    for (std::size_t i = 0; i < kinds.size(); ++i)
        if (!isDoneOrNothing(bundle->loadContentData(kinds[i], lists[i])))
            return false;
    return true;
}

bool CN4VStorageAssistant::listProjectMixings(ContSrv::Data& in, QStringList& out)
{
    OpenBundle bundle(in, m_server);
    Entries mixings;
    if (!bundle || !bundle.entries(ContSrv::ContType_Template, mixings))
        return false;
    // Cleared only once the bundle has been listed, so a failure leaves the caller's list
    // unchanged.
    out.clear();
    // Content numbers count from 0 and the shown ones from 1: number 0 named Pad becomes "1 :
    // Pad".
    for (const auto& entry : mixings)
        out.append(QString::number(entry.number + 1) + QStringLiteral(" : ") + QString::fromStdString(entry.name));
    return true;
}

bool CN4VStorageAssistant::listProjectVoices(int kind, ContSrv::Data& in, QMap<int, QString>& voices)
{
    // Another kind is refused before the buffer is rewound or opened.
    if (kind != kMixingProject)
        return false;
    OpenBundle bundle(in, m_server);
    Entries list;
    if (!bundle || !bundle.entries(ContSrv::ContType_Voice, list))
        return false;
    // The map is added to, not cleared: a voice with a number already present replaces that name,
    // and other entries stay.
    for (const auto& entry : list)
        voices[static_cast<int>(entry.number)] = QString::fromStdString(entry.name);
    return true;
}

bool CN4VStorageAssistant::importPart(int kind, ContSrv::Data& in, std::uint32_t contentNumber, ContSrv::Data& out)
{
    if (kind != kMixingProject)
        return false;
    in.rewind();
    std::uint32_t result = ContSrv::ContRes_UnknownError;
    // Neither the model nor the memory bridge is involved, so one voice can be taken from a
    // document without disturbing the current edit.
    CImportProjectFile file(in, m_server, kProjectId, result);
    return result == ContSrv::ContRes_Success && file.copyVoiceData(out, contentNumber) == ContSrv::ContRes_Success;
}
