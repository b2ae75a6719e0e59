// Feeds arbitrary bytes to a live editor connection as the state a host
// restores from its project (setState).
//
// Checked: bytes that do not load keep the document's modified flag and
// leave the document as it was.
//
// Reading the whole document takes tens of milliseconds, so it is not read
// for every input. An input whose document part the memory accepts as an
// editor document may reach the steps that replace the document: the
// document is compared whole before and after it. Every other input is
// refused before the document is touched; a comparison after every
// kCheckPeriod such inputs, and before each input that may replace the
// document, proves that they touch nothing either. The document as it was
// is read again only after a state loaded.

#include "bridge/CVSTEditorConnect.h"
#include "core/memory/N4VIMemAPI.h"
#include "genericeditor/CompIMPInitialise.h"
#include "platform/memapi/PrefsQuery.h"
#include "tests/support/FuzzRequire.h"

#include <QApplication>
#include <QBuffer>
#include <QDataStream>
#include <QSettings>
#include <QTemporaryDir>
#include <QVariant>

#include <cstddef>
#include <cstdint>
#include <cstdio>

using FuzzSupport::require;

namespace {

constexpr int kCheckPeriod = 256;

CVSTEditorConnect* fuzzConnection()
{
    static QTemporaryDir folder;
    static CVSTEditorConnect* made = [] {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.filePath("user"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, folder.filePath("system"));
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "bridge_SetState_fuzzer";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        auto* connection = static_cast<CVSTEditorConnect*>(getVSTEditorConnectObject(nullptr));
        require(connection != nullptr && connection->memory() != nullptr, "the core is beside the bridge");
        return connection;
    }();
    return made;
}

// Whether the bytes hold, in a host state's frame (a tag and a version, the
// window state, then the preferences followed by the document), a document
// the memory accepts. Errs on the side of yes: the frame's tag and version
// are not looked at.
bool mayReachDocument(N4VIMemAPI* memory, const std::uint8_t* data, std::size_t size)
{
    if (size < 8)
        return false;
    const QByteArray frame =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data) + 8, static_cast<qsizetype>(size - 8));
    QDataStream in(frame);
    in.setVersion(QDataStream::Qt_6_4);
    QByteArray state;
    QByteArray document;
    in >> state >> document;
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return false;
    QVariant values[CompUIServer::kStateValues];
    if (!CompUIServer::parseState(state, values))
        return false;
    QBuffer buffer(&document);
    buffer.open(QIODevice::ReadOnly);
    QDataStream preferences(&buffer);
    preferences.setVersion(QDataStream::Qt_6_4);
    TPrefsQuery scratch;
    if (scratch.load(preferences) != 0)
        return false;
    return memory->checkDocumentData(buffer.readAll());
}

struct Reference {
    QByteArray document;
    bool read = false;
    int unchecked = 0;
};

void readDocument(N4VIMemAPI* memory, QByteArray& into)
{
    require(memory->getDocumentData(into), "the document can be read");
}

// Tells where two documents part, before an invariant about them aborts.
void sameDocument(const QByteArray& now, const QByteArray& reference, const char* what)
{
    if (now == reference)
        return;
    qsizetype first = 0;
    while (first < now.size() && first < reference.size() && now[first] == reference[first])
        ++first;
    qsizetype differing = 0;
    for (qsizetype i = 0; i < now.size() && i < reference.size(); ++i)
        differing += now[i] != reference[i];
    std::fprintf(stderr, "the document has %lld bytes (was %lld); %lld differ, the first at %lld\n",
                 static_cast<long long>(now.size()), static_cast<long long>(reference.size()),
                 static_cast<long long>(differing), static_cast<long long>(first));
    require(false, what);
}

} // namespace

// The program keeps its application for life, and fontconfig, which the
// offscreen platform loads with the first font, then ends with a few blocks
// that nothing of ours holds; LeakSanitizer would report them at every exit.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Reference reference;
    CVSTEditorConnect* connection = fuzzConnection();
    N4VIMemAPI* memory = connection->memory();
    memory->MAPI_setIndParam(201, 5, 0, 1, memory->MAPI_dirtyAllFlags(nullptr), IMemAPI::ePostNotify);
    const bool reaches = mayReachDocument(memory, data, size);
    if (!reference.read) {
        readDocument(memory, reference.document);
        reference.read = true;
        reference.unchecked = 0;
    }
    if (reaches && reference.unchecked > 0) {
        // The refused inputs since the last comparison, before this one may
        // replace the document.
        QByteArray now;
        readDocument(memory, now);
        sameDocument(now, reference.document, "a state refused before its document leaves the document as it was");
        reference.unchecked = 0;
    }
    connection->setState(data, static_cast<std::int32_t>(size));
    if (memory->MAPI_getIndParam(201, 5, 0) == 0) {
        reference.read = false; // it loaded: a new document
        return 0;
    }
    if (!reaches && ++reference.unchecked < kCheckPeriod)
        return 0;
    reference.unchecked = 0;
    QByteArray after;
    readDocument(memory, after);
    sameDocument(after, reference.document,
                 reaches ? "a state that did not load leaves the document as it was"
                         : "a state refused before its document leaves the document as it was");
    return 0;
}
