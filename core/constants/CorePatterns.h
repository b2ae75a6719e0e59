#pragma once

// The text patterns the editor core shares. Each is made on first use and
// then kept for the life of the process (thread-safe, whatever the order in
// which libraries load). All are case-sensitive regular expressions that
// search: a caller that needs the whole text to match anchors the pattern
// with QRegularExpression::anchoredPattern where it uses it. A pattern whose
// captures are read is matched into a local QRegularExpressionMatch.
//
// Port names are matched after CMidiPortNameManager::portText, which drops
// the ALSA client part in front of the port's own name.

#include "core/console_export.h"

#include <QRegularExpression>

namespace N4VCore {

// A path names an editor document: "..*\.(Q0E|q0e)" (match it whole).
CONSOLE_API const QRegularExpression& documentPathPattern();

// Port names beginning with "! " are never chosen automatically.
CONSOLE_API const QRegularExpression& unchosenPortPattern();

// The instrument's port name with its device and port numbers: capture 3 a
// device number written in front ("2- "), capture 5 one in parentheses
// behind the maker's name, capture 7 the port number.
CONSOLE_API const QRegularExpression& instrumentPortPattern();

// The patterns of the port-name manager and its six strategies, one set per
// class, in the order each class lists them.
namespace PortNamePatterns {

namespace Manager {
// The doubled maker-and-name form a DAW host shows (captures 1-4).
CONSOLE_API const QRegularExpression& doubledName();
// A name with the maker's word, maybe after a count (captures 1, 2).
CONSOLE_API const QRegularExpression& makerName();
// The legacy driver's port names whose maker's word stays (match whole).
CONSOLE_API const QRegularExpression& legacyName();
} // namespace Manager

namespace Mac {
CONSOLE_API const QRegularExpression& port();
CONSOLE_API const QRegularExpression& instrument();
CONSOLE_API const QRegularExpression& portNumber(); // capture 1
CONSOLE_API const QRegularExpression& baseStrip();
CONSOLE_API const QRegularExpression& keyStrip();
CONSOLE_API const QRegularExpression& instrumentNumber(); // capture 1
} // namespace Mac

namespace MacMarlow {
CONSOLE_API const QRegularExpression& port();
CONSOLE_API const QRegularExpression& instrument();
CONSOLE_API const QRegularExpression& keyStrip();
CONSOLE_API const QRegularExpression& portNumber(); // capture 1
CONSOLE_API const QRegularExpression& baseStrip();
// The undoubled port name (not used by the strategy's detection).
CONSOLE_API const QRegularExpression& singlePort();
CONSOLE_API const QRegularExpression& instrumentNumber(); // capture 1
} // namespace MacMarlow

namespace WDM {
CONSOLE_API const QRegularExpression& port();
CONSOLE_API const QRegularExpression& instrument();
CONSOLE_API const QRegularExpression& baseStrip();
// Leading count (capture 2) or trailing count (capture 4).
CONSOLE_API const QRegularExpression& number();
// A base with a trailing count: capture 1 the name, capture 2 the count.
CONSOLE_API const QRegularExpression& countedBase();
CONSOLE_API const QRegularExpression& keyStrip();
} // namespace WDM

namespace WinLegacy {
CONSOLE_API const QRegularExpression& inPort();
CONSOLE_API const QRegularExpression& outPort();
CONSOLE_API const QRegularExpression& portNumber();
CONSOLE_API const QRegularExpression& baseStrip();
CONSOLE_API const QRegularExpression& instrument();
CONSOLE_API const QRegularExpression& instrumentNumber(); // capture 1
CONSOLE_API const QRegularExpression& keyStrip();
} // namespace WinLegacy

namespace PNET {
CONSOLE_API const QRegularExpression& port();
CONSOLE_API const QRegularExpression& portNumber(); // capture 1
} // namespace PNET

namespace FW {
CONSOLE_API const QRegularExpression& port();
CONSOLE_API const QRegularExpression& portNumber(); // capture 1
} // namespace FW

} // namespace PortNamePatterns

} // namespace N4VCore
