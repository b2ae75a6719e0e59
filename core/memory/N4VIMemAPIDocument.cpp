// The memory's document operations: the whole edit as the bytes of an
// editor document, and an edit replaced by a document's bytes.

#include "core/memory/N4VIMemAPI.h"

#include "content/Data.h"
#include "core/assistants/N4VAssistant.h"
#include "core/memory/DocumentFiles.h"
#include "core/memory/InsideValues.h"

#include <QCoreApplication>
#include <QMutexLocker>

namespace {

using namespace N4VMemory::Inside;

// kEditorState/kMode: the editor mode, 0 (voice mode) to 4.
constexpr std::int16_t kModeParam = 1;
// Written by the memory itself, not by a widget.
constexpr std::uint32_t kMemoryAsSender = 0xFFFFFFFFu;

CN4VStorageAssistant* storageOf(ModelServiceAssistant* assistant)
{
    auto* bridge = dynamic_cast<N4VAssistant*>(assistant);
    return bridge != nullptr ? bridge->storageAssistant() : nullptr;
}

ContSrv::Data dataOf(const QByteArray& bytes)
{
    ContSrv::Data data;
    if (!bytes.isEmpty())
        data.write(reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<std::uint64_t>(bytes.size()));
    data.rewind();
    return data;
}

} // namespace

std::int32_t N4VIMemAPI::MAPI_translateErrorCode(std::int32_t code, QString* text)
{
    if (text == nullptr)
        return E_POINTER;
    switch (code) {
    case N4VMemory::kNotADocument:
        *text = QCoreApplication::translate("N4VIMemAPI", "The file is not a TIRN6/TIRN8 Editor document.");
        return 0;
    case N4VMemory::kDamagedDocument:
        *text = QCoreApplication::translate("N4VIMemAPI", "The document is damaged or incomplete.");
        return 0;
    case N4VMemory::kDocumentTooLarge:
        *text = QCoreApplication::translate("N4VIMemAPI", "The file is too large to be a TIRN6/TIRN8 Editor document.");
        return 0;
    default:
        return ModelServiceIMemAPI::MAPI_translateErrorCode(code, text);
    }
}

bool N4VIMemAPI::getDocumentData(QByteArray& out)
{
    QMutexLocker lock(&memoryMutex());
    CN4VStorageAssistant* storage = storageOf(ModelServiceIMemAPI::assistant());
    if (storage == nullptr)
        return false;
    const QByteArray editorData(1, static_cast<char>(MAPI_getIndParam(kEditorStateBlock, kModeParam, 0)));
    ContSrv::Data data;
    if (!storage->saveDocument(data, editorData))
        return false;
    out = QByteArray(reinterpret_cast<const char*>(data.getData()), static_cast<qsizetype>(data.getSize()));
    return true;
}

bool N4VIMemAPI::checkDocumentData(const QByteArray& bytes)
{
    // A load asks about the same bytes at every step on its way (the host's
    // state, the document loader, the replacement): the answer for the
    // bytes last found sound is kept until the replacement ends.
    {
        QMutexLocker lock(&m_soundDocumentLock);
        if (!m_soundDocument.isEmpty() && m_soundDocument == bytes)
            return true;
    }
    CN4VStorageAssistant* storage = storageOf(ModelServiceIMemAPI::assistant());
    ContSrv::Data document = dataOf(bytes);
    const bool sound = storage != nullptr && storage->checkDocument(document);
    if (sound) {
        QMutexLocker lock(&m_soundDocumentLock);
        // A copy of its own: the caller's bytes may be borrowed.
        m_soundDocument = QByteArray(bytes.constData(), bytes.size());
    }
    return sound;
}

void N4VIMemAPI::forgetSoundDocument()
{
    QMutexLocker lock(&m_soundDocumentLock);
    m_soundDocument.clear();
}

bool N4VIMemAPI::setDocumentData(const QByteArray& bytes)
{
    auto* bridge = dynamic_cast<N4VAssistant*>(ModelServiceIMemAPI::assistant());
    CN4VStorageAssistant* storage = bridge != nullptr ? bridge->storageAssistant() : nullptr;
    if (storage == nullptr)
        return false;
    // A damaged or foreign document changes nothing; and the edit as it is
    // comes back should a later step fail.
    QByteArray current;
    if (!checkDocumentData(bytes) || !getDocumentData(current)) {
        forgetSoundDocument();
        return false;
    }
    forgetSoundDocument();
    ContSrv::Data document = dataOf(bytes);

    MAPI_setUpdatesEnabled(false);
    bridge->reloadAllConfiguration();
    QByteArray editorData;
    const bool loaded = storage->loadDocument(document, editorData, true);
    if (!loaded) {
        // The edit's own document, written a moment ago.
        ContSrv::Data previous = dataOf(current);
        QByteArray unchanged;
        storage->loadDocument(previous, unchanged, true);
    } else if (!editorData.isEmpty()) {
        // Observers hear the mode when updates return; the facade's mode
        // watcher then switches the editor.
        MAPI_setIndParam(kEditorStateBlock, kModeParam, 0, static_cast<unsigned char>(editorData.at(0)),
                         kMemoryAsSender, IMemAPI::ePostNotify);
    }
    // A voice from a bank this instrument does not have becomes the first
    // preset voice.
    replaceUnknownBanks();
    MAPI_setUpdatesEnabled(true);
    return loaded;
}
