// Loads a preference stream from arbitrary bytes. A refused stream must
// leave every value as it was; an accepted one must save and load again to
// the same values.

#include "platform/memapi/PrefsQuery.h"
#include "tests/support/FuzzRequire.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>

#include <cstddef>
#include <cstdint>

using FuzzSupport::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TPrefsQuery prefs;
    prefs.setValue(531, 77);
    prefs.setValue(569, QStringLiteral("{00000000-0000-0000-0000-000000000001}"));

    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QDataStream in(bytes);
    if (prefs.load(in) != 0) {
        require(prefs.value(531).toInt() == 77, "a refused stream keeps the values");
        require(prefs.value(569).toString() == QStringLiteral("{00000000-0000-0000-0000-000000000001}"),
                "a refused stream keeps the texts");
        return 0;
    }
    QByteArray saved;
    {
        QDataStream out(&saved, QIODevice::WriteOnly);
        require(prefs.save(out) == 0, "saving loaded values");
    }
    TPrefsQuery again;
    QDataStream back(saved);
    require(again.load(back) == 0, "a saved stream loads");
    for (int number = 0; number < 600; ++number)
        require(again.value(number) == prefs.value(number), "the round trip keeps every value");
    return 0;
}
