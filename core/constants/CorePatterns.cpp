#include "core/constants/CorePatterns.h"

namespace N4VCore {

// Built once, on the first call of the function that names it.
#define TIRN_PATTERN(function, text)                                                                                   \
    const QRegularExpression& function()                                                                               \
    {                                                                                                                  \
        static const QRegularExpression pattern(QStringLiteral(text));                                                 \
        return pattern;                                                                                                \
    }

TIRN_PATTERN(documentPathPattern, R"(..*\.(Q0E|q0e))")
TIRN_PATTERN(unchosenPortPattern, "^! .*")
TIRN_PATTERN(instrumentPortPattern,
             R"(^((([0-9]+)- )?Corvel TIRN6\/TIRN8|Corvel TIRN6\/TIRN8( \(([0-9]+)\))?) (- |Port)?([0-9]+)$)")

namespace PortNamePatterns {

namespace Manager {
TIRN_PATTERN(doubledName, "^([0-9]+- )?C[Oo][Rr][Vv][Ee][Ll] (.+) ([0-9]+- )?C[Oo][Rr][Vv][Ee][Ll] (.+)$")
TIRN_PATTERN(makerName, "^([0-9]+- )?C[Oo][Rr][Vv][Ee][Ll] (.+)$")
TIRN_PATTERN(legacyName, "^CORVEL USB ((IN)|(OUT)) [0-9]+-[1-4]$")
} // namespace Manager

namespace Mac {
TIRN_PATTERN(port, "^Corvel TIRN6/TIRN8( [0-9]+)? Port[1-5]$")
TIRN_PATTERN(instrument, "^TIRN6/TIRN8( [0-9]+)?$")
TIRN_PATTERN(portNumber, " ([0-9]+) Port[1-5]$")
TIRN_PATTERN(baseStrip, " Port[1-5]$")
TIRN_PATTERN(keyStrip, "^Corvel ")
TIRN_PATTERN(instrumentNumber, " ([0-9]+)$")
} // namespace Mac

namespace MacMarlow {
TIRN_PATTERN(port, "^Corvel TIRN6/TIRN8( [0-9]+)? Corvel TIRN6/TIRN8( [0-9]+)? Port[1-5]$")
TIRN_PATTERN(instrument, "^TIRN6/TIRN8( [0-9]+)?$")
TIRN_PATTERN(keyStrip, "^Corvel TIRN6/TIRN8( [0-9]+)? Corvel ")
TIRN_PATTERN(portNumber, " ([0-9]+) Port[1-5]$")
TIRN_PATTERN(baseStrip, " Port[1-5]$")
TIRN_PATTERN(singlePort, "^TIRN6/TIRN8( [0-9]+)? Port[1-5]$")
TIRN_PATTERN(instrumentNumber, " ([0-9]+)$")
} // namespace MacMarlow

namespace WDM {
TIRN_PATTERN(port, R"(^([0-9]+- )?Corvel TIRN6/TIRN8-[1-5]( \(([0-9]+)\))?$)")
TIRN_PATTERN(instrument, R"(^([0-9]+- )?TIRN6/TIRN8( \([0-9]+\))?$)")
TIRN_PATTERN(baseStrip, "-[1-5]")
TIRN_PATTERN(number, R"((^([0-9]+)- )|( \(([0-9]+)\)$))")
TIRN_PATTERN(countedBase, R"(^(TIRN6/TIRN8)( \([0-9]+\))$)")
TIRN_PATTERN(keyStrip, "Corvel ")
} // namespace WDM

namespace WinLegacy {
TIRN_PATTERN(inPort, "^CORVEL USB IN [0-9]+-[1-5]$")
TIRN_PATTERN(outPort, "^CORVEL USB OUT [0-9]+-[1-5]$")
TIRN_PATTERN(portNumber, " ([0-9])+-[1-5]$")
TIRN_PATTERN(baseStrip, "-[1-5]$")
TIRN_PATTERN(instrument, "^CORVEL USB [0-9]+$")
TIRN_PATTERN(instrumentNumber, " ([0-9]+)$")
TIRN_PATTERN(keyStrip, "( IN)?( OUT)?")
} // namespace WinLegacy

namespace PNET {
TIRN_PATTERN(port, "^TIRN6/TIRN8( [0-9]+)?$")
TIRN_PATTERN(portNumber, " ([0-9]+)$")
} // namespace PNET

namespace FW {
TIRN_PATTERN(port, R"(^TIRN6/TIRN8(\([0-9]+\))? Main$)")
TIRN_PATTERN(portNumber, R"(\(([0-9]+)\)? Main$)")
} // namespace FW

} // namespace PortNamePatterns

#undef TIRN_PATTERN

} // namespace N4VCore
