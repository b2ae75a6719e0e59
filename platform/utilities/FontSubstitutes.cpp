#include "platform/utilities/FontSubstitutes.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

#include <array>
#include <utility>

namespace NS_Utilities {

namespace {

constexpr const char* kCondensed = "DejaVu Sans Condensed";
constexpr const char* kSans = "DejaVu Sans";
constexpr const char* kMono = "DejaVu Sans Mono";

// Requested family -> the free family drawn instead. The condensed face
// keeps the narrow page texts inside their rectangles; the header family
// is the wider DejaVu Sans; the effect editor canvas takes the mono face.
constexpr std::array<std::pair<const char*, const char*>, 6> kSubstitutes{{
    {kFontPage, kCondensed},
    {kFontKnob, kCondensed},
    {kFontList, kCondensed},
    {kFontInfo, kCondensed},
    {kFontHeader, kSans},
    {kFontMono, kMono},
}};
static_assert(kSubstitutes.size() == 6, "one substitute per custom family");

// Free CJK families Debian ships, in order of preference.
constexpr std::array<const char*, 5> kCjkFamilies{"Noto Sans CJK JP", "IPAPGothic", "IPAexGothic", "VL PGothic",
                                                  "WenQuanYi Zen Hei"};

} // namespace

QString japaneseMenuFamily()
{
    // "ＭＳ Ｐゴシック" (full-width letters, a space, katakana and a kanji).
    return QString::fromUtf8("\xEF\xBC\xAD\xEF\xBC\xB3 \xEF\xBC\xB0\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF");
}

QString fontSubstituteOf(const QString& family)
{
    for (const auto& [name, substitute] : kSubstitutes) {
        if (family == QLatin1String(name)) {
            return QLatin1String(substitute);
        }
    }
    return QString();
}

void registerFontSubstitutes()
{
    for (const auto& [name, substitute] : kSubstitutes) {
        const QString family = QLatin1String(name);
        // Qt keeps the names in lower case.
        if (!QFont::substitutes(family).contains(QLatin1String(substitute), Qt::CaseInsensitive)) {
            QFont::insertSubstitution(family, QLatin1String(substitute));
        }
    }
    // The font database needs a GUI application; without one (or without a
    // CJK font) the Japanese family stays unmapped, which only means the
    // menus keep the editor font.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        return;
    }
    const QString japanese = japaneseMenuFamily();
    if (!QFont::substitutes(japanese).isEmpty()) {
        return;
    }
    const QStringList installed = QFontDatabase::families();
    for (const char* candidate : kCjkFamilies) {
        if (installed.contains(QLatin1String(candidate))) {
            QFont::insertSubstitution(japanese, QLatin1String(candidate));
            return;
        }
    }
}

} // namespace NS_Utilities
