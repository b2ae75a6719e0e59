#include "core/assistants/N4VStorageAssistant.h"

#include "content/ContentTypes.h"
#include "content/Data.h"
#include "content/ProjectFile.h"
#include "content/Work.h"
#include "core/assistants/BridgeToIMemAPI.h"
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

// The bundle in buffer, read and checked whole; nothing when it is not a
// project file.
class OpenBundle {
public:
    OpenBundle(ContSrv::Data& buffer, ContSrv::Server* server)
    {
        buffer.rewind();
        std::uint32_t result = ContSrv::ContRes_UnknownError;
        m_file.emplace(&buffer, ContSrv::OpenMode_Read, server, kProjectId, result);
        if (result != ContSrv::ContRes_Success)
            m_file.reset();
    }
    explicit operator bool() const { return m_file.has_value(); }
    ContSrv::ProjectFile& operator*() { return *m_file; }
    ContSrv::ProjectFile* operator->() { return &*m_file; }

    // Every entry of a kind; false when the bundle's list of it is bad.
    bool entries(std::uint32_t type, Entries& out)
    {
        return m_file->getEntryList(out, type, ContSrv::ContentNumber_All) == ContSrv::ContRes_Success;
    }

private:
    std::optional<ContSrv::ProjectFile> m_file;
};

bool isDoneOrNothing(std::uint32_t result)
{
    return result == ContSrv::ContRes_Success || result == ContSrv::ContRes_DoNothing;
}

} // namespace

CN4VStorageAssistant::CN4VStorageAssistant(ContSrv::Server* server, CMA::Assistant* model, ModelServiceIMemAPI* memory)
    : m_server(server)
    , m_model(model)
    , m_adapter(std::make_unique<CBridgeToIMemAPI>(memory))
{
}

CN4VStorageAssistant::~CN4VStorageAssistant() = default;

bool CN4VStorageAssistant::saveDocument(ContSrv::Data&)
{
    return false;
}

bool CN4VStorageAssistant::loadDocument(ContSrv::Data&)
{
    return false;
}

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
    out.clear();
    for (const auto& entry : mixings)
        out.append(QString::number(entry.number + 1) + QStringLiteral(" : ") + QString::fromStdString(entry.name));
    return true;
}

bool CN4VStorageAssistant::listProjectVoices(int kind, ContSrv::Data& in, QMap<int, QString>& voices)
{
    if (kind != kMixingProject)
        return false;
    OpenBundle bundle(in, m_server);
    Entries list;
    if (!bundle || !bundle.entries(ContSrv::ContType_Voice, list))
        return false;
    for (const auto& entry : list)
        voices[static_cast<int>(entry.number)] = QString::fromStdString(entry.name);
    return true;
}

bool CN4VStorageAssistant::importPart(int, ContSrv::Data&, std::uint32_t, ContSrv::Data&)
{
    return false;
}
