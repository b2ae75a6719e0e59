// Feeds arbitrary bytes to a component's persist stream as a host project's
// saved editor (Load).
//
// Checked: a refused stream leaves the state device as it was, and a
// stream that loads leaves a state device of four values.

#include "genericeditor/ClientIStream.h"
#include "genericeditor/CompIMPInitialise.h"
#include "platform/com/IPersistStream.h"
#include "tests/support/FuzzRequire.h"

#include <QBuffer>
#include <QSettings>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

using FuzzSupport::require;

namespace {

CompIMPInitialise* fuzzComponent()
{
    static QTemporaryDir folder;
    static CompIMPInitialise* made = [] {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.filePath("user"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, folder.filePath("system"));
        auto* component = new CompIMPInitialise();
        require(component->createMemAPI() == 0, "the core is beside the component");
        return component;
    }();
    return made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CompIMPInitialise* component = fuzzComponent();
    const QByteArray before = component->ui()->stateBytes();
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    auto* stream = new ClientIStream();
    stream->attach(&buffer);
    const HRESULT loaded = component->persistStream()->Load(stream);
    stream->Release();
    if (loaded < 0) {
        require(component->ui()->stateBytes() == before, "a refused stream leaves the state device");
    } else {
        QVariant values[CompUIServer::kStateValues];
        require(CompUIServer::parseState(component->ui()->stateBytes(), values), "a loaded state is four values");
    }
    return 0;
}
