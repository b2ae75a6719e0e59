#pragma once

#include "platform/utilities/utilities_export.h"

#include <QString>
#include <QStringList>

// The custom font families that forms, widgets and pictures ask for by name.
// None of them is installed; each is registered as a substitute of a free
// DejaVu family (Debian's fonts-dejavu-core and fonts-dejavu-extra), so a
// form that asks for "SARVO WUQ font 8" gets DejaVu Sans Condensed.
namespace NS_Utilities {

// The six families the editor asks for.
inline constexpr const char* kFontPage = "SARVO WUQ font 8";
inline constexpr const char* kFontKnob = "SARVO WUQ font 7 Bold";
inline constexpr const char* kFontList = "SARVO WUQ font 7 Reg";
inline constexpr const char* kFontHeader = "SARVO WUQ font 10";
inline constexpr const char* kFontInfo = "SARVO WUQ font Pimlo 8";
inline constexpr const char* kFontMono = "SARVO WUQ font 7 Mono";
// The menu family while the Japanese translation is loaded.
UTILITIES_API QString japaneseMenuFamily();

// Registers the substitutes with QFont. Call it once before the first
// widget exists (the editor core's initialisation and every widget test
// fixture do); calling it again changes nothing. The Japanese menu family
// is mapped only when a Qt GUI application exists and a free CJK family is
// installed; otherwise it is left alone and the menus keep the editor font.
// GUI thread only.
UTILITIES_API void registerFontSubstitutes();

// The free family that stands in for one of the families above, or an
// empty string for any other name.
UTILITIES_API QString fontSubstituteOf(const QString& family);

} // namespace NS_Utilities
