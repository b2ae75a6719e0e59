// The facade's document hooks: New, Save and Open through the document
// dialogs of TDocuSaveLoad, the question before the editor closes, and a
// document opened by path in the stand-alone host.

#include "core/memory/N4VQObject.h"

#include "core/memory/DocumentFiles.h"
#include "core/memory/InsideValues.h"
#include "core/memory/N4VIMemAPI.h"
#include "core/memory/WaitCursor.h"
#include "platform/memapi/IClientServices.h"
#include "platform/memapi/IPrefsQuery.h"
#include "platform/qtoptserver/CAppServer.h"
#include "platform/qtoptserver/TMarshallEvent.h"
#include "platform/utilities/Dialogs.h"
#include "platform/utilities/Utilities.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QMutexLocker>
#include <QSettings>
#include <QWidget>

#include <algorithm>

namespace {

using namespace N4VMemory::Inside;

// hostKind: the stand-alone host.
constexpr int kStandAloneHost = 1;
// The document's one extension, ".Q0E".
constexpr int kDocumentExtension = 0;
// The document dialogs' working folder.
constexpr int kWorkingFolderPreference = 537;

// The parent of the document dialogs: the client site's window's parent.
QWidget* clientSiteParent(N4VIMemAPI* memory)
{
    IClientServices* site = memory->MAPI_cs();
    QWidget* window = nullptr;
    if (site == nullptr || site->hostWidget(&window) != 0 || window == nullptr)
        return nullptr;
    return window->parentWidget();
}

QWidget* dialogParent(N4VIMemAPI* memory)
{
    return memory->hostKind() == kStandAloneHost ? clientSiteParent(memory) : nullptr;
}

// A device may take less than it was given without an error (a disk that
// fills up during the write): the rest is written again until all of it is
// taken or the device fails, and then holds the system's reason.
bool writeAll(QIODevice& device, const QByteArray& bytes)
{
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 taken = device.write(bytes.constData() + written, bytes.size() - written);
        if (taken <= 0)
            return false;
        written += taken;
    }
    return true;
}

} // namespace

void N4VQObject::DSL_newSession()
{
    if (DSL_discardCurrentDocument(dialogParent(m_memory), kDocumentExtension) < 0)
        return;
    std::int32_t result = 0;
    {
        const N4VMemory::WaitCursor cursor;
        // The re-initialisation cancels a transfer that is still running.
        m_memory->waitUntilBulkIdle();
        m_memory->leaveCompareAndAudition();
        result = m_memory->reinitialize();
    }
    if (result < 0)
        return;
    m_newDocument = true;
    if (m_memory->hostKind() == kStandAloneHost)
        emit setWindowTitleWithFileName(QString());
    m_memory->setPreventSyncDialog(false);
    m_memory->offerSync(false, false, false);
}

std::int32_t N4VQObject::DSL_saveViaStream(QDataStream& stream, int ext)
{
    bool saved = false;
    {
        const N4VMemory::WaitCursor cursor;
        QIODevice* device = stream.device();
        QByteArray bytes;
        if (ext == kDocumentExtension && device != nullptr && m_memory->getDocumentData(bytes))
            saved = writeAll(*device, bytes);
        m_memory->MAPI_clearUndoRedo();
    }
    if (!saved)
        return E_FAIL;
    // The window's title follows the document's file once the save has
    // put it in place (DSL_updateDocumentStatus), not the file written.
    m_newDocument = false;
    return 0;
}

namespace {

// Outside bytes: no more than a document can be; empty when the device holds
// none or more.
QByteArray readDocumentBytes(QIODevice& device)
{
    // A device that knows its size gets a buffer of that size, not one of
    // the largest document's.
    qint64 wanted = static_cast<qint64>(N4VMemory::kLargestDocument) + 1;
    if (!device.isSequential())
        wanted = std::min(wanted, std::max<qint64>(device.bytesAvailable(), 0));
    QByteArray bytes = device.read(wanted);
    if (static_cast<std::uint64_t>(bytes.size()) > N4VMemory::kLargestDocument)
        bytes.clear();
    return bytes;
}

} // namespace

std::int32_t N4VQObject::DSL_loadViaStream(QDataStream& stream, int ext)
{
    QIODevice* device = stream.device();
    if (device == nullptr)
        return E_FAIL;
    const QByteArray bytes = readDocumentBytes(*device);
    // A document that cannot load leaves the edit and its history as they
    // are.
    if (bytes.isEmpty() || ext != kDocumentExtension || !m_memory->checkDocumentData(bytes))
        return E_FAIL;
    // A transfer still running would write into the loaded edit.
    if (!m_memory->waitUntilBulkIdle())
        m_memory->cancelBulk();
    m_memory->leaveCompareAndAudition();
    // The loaded arpeggio types must not select voices of their own.
    bool follow = false;
    {
        QMutexLocker lock(&m_memory->memoryMutex());
        follow = m_memory->m_arpeggioFollow;
        m_memory->m_arpeggioFollow = false;
    }
    std::int32_t result = E_FAIL;
    {
        const N4VMemory::WaitCursor cursor;
        m_memory->clearSavedModeStates();
        clearInsEffArpSw();
        result = m_memory->setDocumentData(bytes) ? 0 : E_FAIL;
        {
            QMutexLocker lock(&m_memory->memoryMutex());
            m_memory->m_arpeggioFollow = follow;
        }
        m_memory->MAPI_clearUndoRedo();
    }
    if (result != 0)
        return result;
    m_newDocument = false;
    return 0;
}

std::int32_t N4VQObject::DSL_checkLoad(QIODevice& file, int ext)
{
    // A file larger than any document is refused unread.
    if (!file.isSequential() && static_cast<std::uint64_t>(file.size()) > N4VMemory::kLargestDocument)
        return N4VMemory::kDocumentTooLarge;
    // A device that knows its size is read into a buffer of that size.
    qint64 wanted = static_cast<qint64>(N4VMemory::kLargestDocument) + 1;
    if (!file.isSequential())
        wanted = std::min(wanted, std::max<qint64>(file.bytesAvailable(), 0));
    const QByteArray bytes = file.read(wanted);
    file.seek(0);
    const auto size = static_cast<std::uint64_t>(bytes.size());
    if (ext != kDocumentExtension)
        return N4VMemory::kNotADocument;
    if (size > 0 && size <= N4VMemory::kLargestDocument && m_memory->checkDocumentData(bytes))
        return 0;
    return N4VMemory::documentRefusal(bytes, size);
}

void N4VQObject::DSL_eraseCurrentDocument(int ext)
{
    NS_Utilities::TDocuSaveLoad::DSL_eraseCurrentDocument(ext);
    m_memory->MAPI_clearUndoRedo();
    clearAllEditFlags();
    initialAllCompareData();
}

void N4VQObject::DSL_updateDocumentStatus(QString& path)
{
    NS_Utilities::TDocuSaveLoad::DSL_updateDocumentStatus(path);
    clearAllEditFlags();
    initialAllCompareData();
    // The document's own path names it, also when a save wrote a file of
    // its own first or a link led to the file.
    if (m_memory->hostKind() == kStandAloneHost)
        emit setWindowTitleWithFileName(path);
}

std::int32_t N4VQObject::closeConfirm()
{
    if (m_memory == nullptr || m_memory->MAPI_getIndParam(kEditFlagBlock, kEditFlagVst, 0) == 0)
        return 0;
    IPrefsQuery* prefs = m_memory->MAPI_prefs();
    if (prefs == nullptr)
        return 0;
    DSL_setWorkingDirectry(prefs->value(kWorkingFolderPreference).toString());
    const std::int32_t result = DSL_discardCurrentDocument(dialogParent(m_memory), kDocumentExtension);
    prefs->setValue(kWorkingFolderPreference, DSL_getWorkingDirectry());
    QSettings settings(QSettings::UserScope, QStringLiteral("CORVEL"), QStringLiteral("Tirn6Tirn8Editor"));
    prefs->save(settings);
    return result;
}

std::int32_t N4VQObject::loadEditorFileFromPath(QString& path)
{
    if (m_memory == nullptr || m_memory->hostKind() != kStandAloneHost || path.size() <= 4 ||
        !path.endsWith(QStringLiteral(".Q0E"), Qt::CaseSensitive))
        return E_FAIL;
    emitCancelCompare();
    const int ext = extensionIndex(path);
    QWidget* parent = clientSiteParent(m_memory);
    if (const std::int32_t discarded = DSL_discardCurrentDocument(parent, ext); discarded != 0)
        return discarded;
    if (const std::int32_t ok = DSL_okToLoad(parent, ext, path); ok != 0)
        return ok;
    // Read and checked before anything is erased: a file that cannot be read
    // or will not load leaves the document, its history and its edit flags
    // as they were.
    removeStaleSaveTemporaries(path);
    std::int32_t result = E_FAIL;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && (result = DSL_checkLoad(file, ext)) == 0) {
        DSL_eraseCurrentDocument(ext);
        QDataStream stream(&file);
        result = DSL_loadViaStream(stream, ext);
        if (result != 0) {
            DSL_documentSaved(false);
            DSL_documentDirty(true);
        } else {
            if (ext == kDocumentExtension)
                DSL_updateDocumentStatus(path);
            m_memory->setPreventSyncDialog(false);
            result = m_memory->offerSync(false, false, false);
        }
    }
    file.close();
    if (IClientServices* site = m_memory->MAPI_cs())
        site->refresh(true);
    if (result != 0 && result != 1 && !NS_Utilities::aborted(result)) {
        QString reason;
        m_memory->MAPI_translateErrorCode(result, &reason);
        NS_Utilities::warningMessage(
            parent, QString(),
            QCoreApplication::translate("N4VQObject", "Load operation not complete due to an error.\n\n%1")
                .arg(reason));
    }
    return result;
}

std::int32_t N4VQObject::postLoadEditorFileFromPath(QString& path)
{
    if (m_memory == nullptr || m_memory->hostKind() != kStandAloneHost)
        return E_FAIL;
    CAppServer::post(new TMarshallEvent(this, [path](QObject* target) {
        if (auto* facade = dynamic_cast<N4VQObject*>(target)) {
            QString copy = path;
            facade->loadEditorFileFromPath(copy);
        }
    }));
    return 0;
}
