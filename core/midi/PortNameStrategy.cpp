#include "core/midi/PortNameStrategy.h"

#include "core/constants/CorePatterns.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace {

namespace P = N4VCore::PortNamePatterns;
using Pattern = const QRegularExpression& (*)();

// Device numbers are compared, never summed: clamping keeps first - second
// inside an int whatever digits a name carries.
constexpr qint64 kLargestNumber = 1'000'000;

int numberOf(const QString& digits, int none)
{
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    if (!ok)
        return digits.isEmpty() || digits.front() < u'0' || digits.front() > u'9' ? none : int(kLargestNumber);
    return int(std::clamp<qint64>(value, 0, kLargestNumber));
}

QRegularExpression whole(Pattern pattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern().pattern()));
}

// Capture 1 of the first match of pattern; none when it does not match.
int capturedNumber(Pattern pattern, const QString& text, int none)
{
    const QRegularExpressionMatch m = pattern().match(text);
    return m.hasMatch() ? numberOf(m.captured(1), none) : none;
}

// A leading count ("2- Corvel ...") or a trailing one ("... (3)"): the
// first match decides which capture counts.
int wdmNumber(const QString& text)
{
    const QRegularExpressionMatch m = P::WDM::number().match(text);
    if (!m.hasMatch())
        return 1;
    return numberOf(m.hasCaptured(2) ? m.captured(2) : m.captured(4), 1);
}

// Legacy names: the digits between the last blank and the final hyphen.
int legacyNumber(const QString& text)
{
    const qsizetype blank = text.lastIndexOf(u' ');
    const qsizetype hyphen = text.lastIndexOf(u'-');
    if (blank < 0 || hyphen <= blank + 1)
        return 1;
    return numberOf(text.mid(blank + 1, hyphen - blank - 1), 1);
}

int sign(int value)
{
    return (value > 0) - (value < 0);
}

// One family of port names: its patterns and rules.
struct Family {
    Pattern inPort;
    Pattern outPort;
    Pattern instrument; // null: the family names no instruments
    Pattern keyStrip;   // every match removed from a port name gives its key
    Pattern baseStrip;  // every match removed from a key gives the base
    int (*portNumber)(const QString& text);
    int (*instrumentNumber)(const QString& text);
    std::pair<QString, QString> (*portKeys)(const QString& base);
    bool textDecidesTies;
};

class FamilyStrategy : public CPortNameStrategy {
protected:
    ~FamilyStrategy() = default;

public:
    explicit FamilyStrategy(const Family& f)
        : family(f)
        , inPort(whole(f.inPort))
        , outPort(whole(f.outPort))
        , instrument(f.instrument != nullptr ? whole(f.instrument) : QRegularExpression())
    {
    }

    bool applies(int hostMode, const PortEntryList& inputs, const PortEntryList& outputs,
                 const PortEntryList& hostPorts) const override
    {
        if (family.instrument == nullptr)
            return false;
        return any(inputs, inPort) || any(outputs, outPort) || (hostMode == 0 && any(hostPorts, outPort));
    }

    InstrumentPortSetList detect(int hostMode, const PortEntryList& inputs, const PortEntryList& outputs,
                                 const PortEntryList& hostPorts) const override
    {
        InstrumentPortSetList result;
        if (family.instrument == nullptr)
            return result;
        QStringList bases;
        const QHash<QString, qsizetype> in = keyMap(inputs, inPort, bases);
        const QHash<QString, qsizetype> out = keyMap(outputs, outPort, bases);
        const QHash<QString, qsizetype> host = keyMap(hostPorts, outPort, bases);
        auto at = [](const QHash<QString, qsizetype>& map, const QString& key) {
            return static_cast<std::int32_t>(map.value(key, -1));
        };
        for (const QString& base : bases) {
            const auto [port1, port4] = family.portKeys(base);
            const bool standAlone = hostMode == 1;
            const bool complete =
                standAlone ? in.contains(port1) && in.contains(port4) && out.contains(port1) && out.contains(port4)
                           : in.contains(port4) && host.contains(port1) && out.contains(port4);
            InstrumentPortSet set;
            set.name = complete ? base : QStringLiteral("! ") + base;
            set.port1In = standAlone ? at(in, port1) : -1;
            set.port4In = at(in, port4);
            set.port1Out = standAlone ? at(out, port1) : at(host, port1);
            set.port4Out = at(out, port4);
            result.append(set);
        }
        return result;
    }

    int compareInputs(const QString& a, const QString& b) const override { return comparePorts(a, b, inPort); }
    int compareOutputs(const QString& a, const QString& b) const override { return comparePorts(a, b, outPort); }

    int compareInstruments(const QString& a, const QString& b) const override
    {
        if (family.instrument == nullptr)
            return 0;
        const QString ta = portText(a);
        const QString tb = portText(b);
        const bool ma = instrument.match(ta).hasMatch();
        const bool mb = instrument.match(tb).hasMatch();
        if (!ma)
            return mb ? 1 : 0;
        if (!mb)
            return -1;
        return family.instrumentNumber(ta) - family.instrumentNumber(tb);
    }

private:
    static bool any(const PortEntryList& list, const QRegularExpression& port)
    {
        return std::any_of(list.begin(), list.end(),
                           [&](const PortEntry& e) { return port.match(portText(e.name)).hasMatch(); });
    }

    // Port key -> position (a later port of the same key wins); each new
    // base is appended to bases.
    QHash<QString, qsizetype> keyMap(const PortEntryList& list, const QRegularExpression& port,
                                     QStringList& bases) const
    {
        QHash<QString, qsizetype> map;
        for (qsizetype i = 0; i < list.size(); ++i) {
            QString key = portText(list[i].name);
            if (!port.match(key).hasMatch())
                continue;
            key.remove(family.keyStrip());
            map.insert(key, i);
            QString base = key;
            base.remove(family.baseStrip());
            if (!bases.contains(base))
                bases.append(base);
        }
        return map;
    }

    int comparePorts(const QString& a, const QString& b, const QRegularExpression& port) const
    {
        const QString ta = portText(a);
        const QString tb = portText(b);
        const bool ma = port.match(ta).hasMatch();
        const bool mb = port.match(tb).hasMatch();
        if (!ma)
            return mb ? 1 : 0;
        if (!mb)
            return -1;
        const int na = family.portNumber(ta);
        const int nb = family.portNumber(tb);
        if (na != nb)
            return na - nb;
        return family.textDecidesTies ? sign(QString::compare(a, b, Qt::CaseSensitive)) : 0;
    }

    Family family;
    QRegularExpression inPort;
    QRegularExpression outPort;
    QRegularExpression instrument;
};

std::pair<QString, QString> spacedPortKeys(const QString& base)
{
    return {base + QStringLiteral(" Port1"), base + QStringLiteral(" Port4")};
}

std::pair<QString, QString> hyphenPortKeys(const QString& base)
{
    return {base + QStringLiteral("-1"), base + QStringLiteral("-4")};
}

// A count suffix stays behind the port number: "TIRN6/TIRN8 (2)" gives
// "TIRN6/TIRN8-1 (2)".
std::pair<QString, QString> wdmPortKeys(const QString& base)
{
    static const QRegularExpression counted = whole(P::WDM::countedBase);
    const QRegularExpressionMatch m = counted.match(base);
    if (!m.hasMatch())
        return hyphenPortKeys(base);
    return {m.captured(1) + QStringLiteral("-1") + m.captured(2), m.captured(1) + QStringLiteral("-4") + m.captured(2)};
}

int noNumber(const QString&)
{
    return 0;
}

// The six families, each one singleton.
class CPortNameStrategyMac final : public FamilyStrategy {
public:
    CPortNameStrategyMac()
        : FamilyStrategy({P::Mac::port, P::Mac::port, P::Mac::instrument, P::Mac::keyStrip, P::Mac::baseStrip,
                          [](const QString& t) { return capturedNumber(P::Mac::portNumber, t, 1); },
                          [](const QString& t) { return capturedNumber(P::Mac::instrumentNumber, t, 1); },
                          spacedPortKeys, true})
    {
    }
};

class CPortNameStrategyMacMarlow final : public FamilyStrategy {
public:
    CPortNameStrategyMacMarlow()
        : FamilyStrategy({P::MacMarlow::port, P::MacMarlow::port, P::MacMarlow::instrument, P::MacMarlow::keyStrip,
                          P::MacMarlow::baseStrip,
                          [](const QString& t) { return capturedNumber(P::MacMarlow::portNumber, t, 1); },
                          [](const QString& t) { return capturedNumber(P::MacMarlow::instrumentNumber, t, 1); },
                          spacedPortKeys, true})
    {
    }
};

class CPortNameStrategyWDM final : public FamilyStrategy {
public:
    CPortNameStrategyWDM()
        : FamilyStrategy({P::WDM::port, P::WDM::port, P::WDM::instrument, P::WDM::keyStrip, P::WDM::baseStrip,
                          wdmNumber, wdmNumber, wdmPortKeys, true})
    {
    }
};

class CPortNameStrategyWinLegacy final : public FamilyStrategy {
public:
    CPortNameStrategyWinLegacy()
        : FamilyStrategy({P::WinLegacy::inPort, P::WinLegacy::outPort, P::WinLegacy::instrument, P::WinLegacy::keyStrip,
                          P::WinLegacy::baseStrip, legacyNumber,
                          [](const QString& t) { return capturedNumber(P::WinLegacy::instrumentNumber, t, 1); },
                          hyphenPortKeys, true})
    {
    }
};

class CPortNameStrategyPNET final : public FamilyStrategy {
public:
    CPortNameStrategyPNET()
        : FamilyStrategy({P::PNET::port, P::PNET::port, nullptr, nullptr, nullptr,
                          [](const QString& t) { return capturedNumber(P::PNET::portNumber, t, 1); }, noNumber, nullptr,
                          false})
    {
    }
};

class CPortNameStrategyFW final : public FamilyStrategy {
public:
    CPortNameStrategyFW()
        : FamilyStrategy({P::FW::port, P::FW::port, nullptr, nullptr, nullptr,
                          [](const QString& t) { return capturedNumber(P::FW::portNumber, t, 0); }, noNumber, nullptr,
                          false})
    {
    }
};

} // namespace

const std::array<const CPortNameStrategy*, 4>& CPortNameStrategy::primaryStrategies()
{
    static const std::array<const CPortNameStrategy*, 4> strategies{
        new CPortNameStrategyMac, new CPortNameStrategyMacMarlow, new CPortNameStrategyWDM,
        new CPortNameStrategyWinLegacy};
    return strategies;
}

const std::array<const CPortNameStrategy*, 2>& CPortNameStrategy::secondaryStrategies()
{
    static const std::array<const CPortNameStrategy*, 2> strategies{new CPortNameStrategyPNET, new CPortNameStrategyFW};
    return strategies;
}

QString portText(const QString& name)
{
    const qsizetype client = name.indexOf(QStringLiteral(": "));
    return client < 0 ? name : name.mid(client + 2);
}

QString portDisplayName(const QString& name)
{
    // The client part, when there is one, is shown as it is.
    QString text = portText(name);
    const QString client = name.left(name.size() - text.size());
    const QRegularExpressionMatch doubled = P::Manager::doubledName().match(text);
    if (doubled.hasMatch() && doubled.captured(3) == doubled.captured(1) &&
        doubled.captured(4).startsWith(doubled.captured(2)))
        text = doubled.captured(1) + doubled.captured(4);
    static const QRegularExpression legacy = whole(P::Manager::legacyName);
    if (!legacy.match(text).hasMatch()) {
        const QRegularExpressionMatch maker = P::Manager::makerName().match(text);
        if (maker.hasMatch())
            text = maker.captured(1) + maker.captured(2);
    }
    return client + text;
}
