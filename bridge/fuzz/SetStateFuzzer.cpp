// Feeds arbitrary bytes to a live editor connection as the state a host
// restores from its project (setState).
//
// Checked: bytes that do not load keep the document's modified flag and
// leave the document as it was.

#include "bridge/CVSTEditorConnect.h"
#include "core/memory/N4VIMemAPI.h"
#include "tests/support/FuzzRequire.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

using FuzzSupport::require;

namespace {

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CVSTEditorConnect* connection = fuzzConnection();
    N4VIMemAPI* memory = connection->memory();
    memory->MAPI_setIndParam(201, 5, 0, 1, memory->MAPI_dirtyAllFlags(nullptr), IMemAPI::ePostNotify);
    QByteArray before;
    require(memory->getDocumentData(before), "the document can be read");
    connection->setState(data, static_cast<std::int32_t>(size));
    if (memory->MAPI_getIndParam(201, 5, 0) == 0)
        return 0; // it loaded
    QByteArray after;
    require(memory->getDocumentData(after), "the document can be read");
    require(after == before, "a state that did not load leaves the document as it was");
    return 0;
}
