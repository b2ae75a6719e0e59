// Feeds arbitrary bytes to a memory as a saved state (MAPI_loadDataStream):
// the preferences, then the document.
//
// Checked: a load that fails leaves every preference as it was (compared
// through the preferences' own stream form).

#include "core/memory/N4VIMemAPI.h"
#include "core/memory/fuzz/FuzzMemory.h"
#include "platform/memapi/IPrefsQuery.h"
#include "tests/support/FuzzRequire.h"

#include <QByteArray>
#include <QDataStream>

#include <cstddef>
#include <cstdint>

using FuzzSupport::require;

namespace {

QByteArray savedPreferences(IPrefsQuery& prefs)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    require(prefs.save(out) == 0, "the preferences save");
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    N4VIMemAPI* core = fuzzMemory();
    IPrefsQuery* prefs = core->MAPI_prefs();
    require(prefs != nullptr, "a memory has preferences");
    const QByteArray before = savedPreferences(*prefs);
    QDataStream in(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    in.setVersion(QDataStream::Qt_6_4);
    // This memory has no document handler: the document part never loads.
    const std::int32_t result = core->MAPI_loadDataStream(&in);
    require(result != 0, "no document handler, no success");
    require(savedPreferences(*prefs) == before, "a failed load changes no preference");
    return 0;
}
