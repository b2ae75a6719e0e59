/*
 * Serves numbered preferences from a map of stored values, with a table of ranges supplying the
 * type and default of every known number. Values from settings files pass through convert, and
 * value() falls back on the default when the map has no entry. Loads build a separate map first
 * and swap it in under the exclusive lock, so readers on other threads see either the old set or
 * the new one. Saving to settings writes the defaults too, while saving to a stream writes only
 * what is stored.
 */
#include "platform/memapi/PrefsQuery.h"

#include "platform/com/Com.h"

#include <QDataStream>
#include <QDir>
#include <QSettings>

#include <array>
#include <mutex>

namespace {

using Type = TPrefsQuery::Type;

// The known numbers, a range each: [first, last], type and default. Text
// defaults are empty except the file dialogs' folder (537), which is the
// home folder.
struct PrefRange {
    int first;
    int last;
    Type type;
    long long defaultNumber;
};

constexpr auto kPrefRanges = std::to_array<PrefRange>({
    {0, 0, Type::Int, 0},       // instrument device number
    {12, 12, Type::Text, 0},    // host-side list entry of the normal port
    {517, 518, Type::Int, 0},   // knob and slider mouse modes
    {519, 520, Type::Int, 1},   // information panel visible, knob guide
    {521, 521, Type::Int, 0},   // normal port choice (DAW)
    {522, 526, Type::Text, 0},  // editor port identities and names, automatic entry (DAW)
    {527, 527, Type::Int64, 0}, // port-choice values (DAW)
    {530, 530, Type::Int, 0},   // fixed velocity on
    {531, 531, Type::Int, 100}, // fixed velocity
    {535, 535, Type::Text, 0},  // first name of port choice 2 (DAW)
    {537, 537, Type::Text, 0},  // working folder of the file dialogs
    {540, 540, Type::Int, 0},   // increment/decrement action
    {542, 559, Type::Text, 0},  // host audio inputs, host-side port names
    {560, 566, Type::Int, 0},   // sync switches and directions, sync at start
    {567, 567, Type::Int, 3},   // editor mode at start
    {568, 568, Type::Int, 0},   // colour hue
    {569, 572, Type::Text, 0},  // normal port identities and names (stand-alone)
    {573, 573, Type::Int, 0},   // normal port choice (stand-alone)
    {574, 578, Type::Text, 0},  // editor port identities and names, automatic entry (stand-alone)
    {579, 579, Type::Int64, 0}, // port-choice values (stand-alone)
    {580, 585, Type::Text, 0},  // further port identities and names
    {587, 587, Type::Int, 0},   // MIDI thru (stand-alone)
});
static_assert(kPrefRanges.size() == 22);

// Evaluated at compile time. A number in two ranges would have two types, and findRange would
// silently take the first.
constexpr bool rangesAscend()
{
    for (std::size_t i = 0; i < kPrefRanges.size(); ++i) {
        if (kPrefRanges[i].first > kPrefRanges[i].last)
            return false;
        if (i > 0 && kPrefRanges[i - 1].last >= kPrefRanges[i].first)
            return false;
    }
    return true;
}
static_assert(rangesAscend(), "ranges ascend and never overlap");

// Null for a number in a gap of the table, such as 586, as well as for one beyond its ends.
const PrefRange* findRange(int number)
{
    for (const PrefRange& r : kPrefRanges)
        if (number >= r.first && number <= r.last)
            return &r;
    return nullptr;
}

constexpr int kWorkingDirectory = 537;
constexpr int kPortChoiceStandAlone = 573;

const char* const kGroup = "Preferences";

} // namespace

IPrefsQuery::~IPrefsQuery() = default;

TPrefsQuery::TPrefsQuery() = default;
TPrefsQuery::~TPrefsQuery() = default;

// type may be null when the caller only asks whether the number is known. On false it is left
// untouched.
bool TPrefsQuery::typeOf(int number, Type* type)
{
    const PrefRange* r = findRange(number);
    if (r == nullptr)
        return false;
    if (type != nullptr)
        *type = r->type;
    return true;
}

// An unknown number gives an invalid QVariant, not a zero or a text; its toInt() still reads as 0.
QVariant TPrefsQuery::defaultValue(int number)
{
    const PrefRange* r = findRange(number);
    if (r == nullptr)
        return QVariant();
    switch (r->type) {
    case Type::Int:
        return QVariant(static_cast<int>(r->defaultNumber));
    case Type::Int64:
        return QVariant(static_cast<qlonglong>(r->defaultNumber));
    case Type::Text:
        return number == kWorkingDirectory ? QVariant(QDir::homePath()) : QVariant(QString());
    }
    return QVariant();
}

// Brings a raw value to the number's type. For 531, the text "90" gives the int 90, "true" gives
// 1, and "abc" gives the default 100. An unknown number has no type to convert to and keeps its
// value unchanged.
QVariant TPrefsQuery::convert(int number, const QVariant& raw)
{
    Type type{};
    if (!typeOf(number, &type))
        return raw;
    switch (type) {
    case Type::Int:
    case Type::Int64: {
        // Settings files hold text: a stored bool comes back as "true".
        const QString text = raw.toString().trimmed();
        qlonglong n = 0;
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
            n = 1;
        } else if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
            n = 0;
        } else {
            bool ok = false;
            n = raw.toLongLong(&ok);
            if (!ok)
                return defaultValue(number);
        }
        return type == Type::Int ? QVariant(static_cast<int>(n)) : QVariant(n);
    }
    case Type::Text:
        return QVariant(raw.toString());
    }
    return raw;
}

void TPrefsQuery::readGroup(QSettings& settings, QMap<int, QVariant>& into) const
{
    settings.beginGroup(QLatin1String(kGroup));
    const QStringList keys = settings.childKeys();
    for (const QString& key : keys) {
        bool ok = false;
        const int number = key.toInt(&ok);
        // Keys that are not decimal numbers are skipped. An insert replaces an earlier entry,
        // which is what lets a later read override a former one.
        if (ok)
            into.insert(number, convert(number, settings.value(key)));
    }
    settings.endGroup();
}

void TPrefsQuery::loadFromSettings()
{
    QMap<int, QVariant> values;
    {
        // The system scope goes first so that the user's entries overwrite it: 531 stored as 90
        // there and as 64 by the user ends as 64. Both files are read before the lock is taken, so
        // readers do not wait for the disk.
        QSettings system(QSettings::SystemScope, QLatin1String(kOrganisation), QLatin1String(kApplication));
        readGroup(system, values);
    }
    {
        QSettings user(QSettings::UserScope, QLatin1String(kOrganisation), QLatin1String(kApplication));
        readGroup(user, values);
    }
    std::unique_lock<std::shared_mutex> lock(m_lock);
    m_values = std::move(values);
}

QVariant TPrefsQuery::value(int number) const
{
    {
        std::shared_lock<std::shared_mutex> lock(m_lock);
        auto it = m_values.constFind(number);
        if (it != m_values.constEnd())
            return *it;
    }
    return defaultValue(number);
}

// The bool is turned into a number here because convert would not do it for every number: an
// unknown one would keep the bool, and a text one would store "true" instead of "1".
void TPrefsQuery::setValue(int number, const QVariant& value)
{
    // A bool written by a preferences page is stored as the int it means.
    const QVariant stored = value.typeId() == QMetaType::Bool ? QVariant(value.toBool() ? 1 : 0) : value;
    std::unique_lock<std::shared_mutex> lock(m_lock);
    m_values.insert(number, convert(number, stored));
}

std::int32_t TPrefsQuery::save(QSettings& settings)
{
    QMap<int, QVariant> all;
    // Starts from every default and lays the stored values on top, so the file lists all known
    // numbers, and unknown stored ones are kept as well.
    for (const PrefRange& r : kPrefRanges)
        for (int n = r.first; n <= r.last; ++n)
            all.insert(n, defaultValue(n));
    {
        std::shared_lock<std::shared_mutex> lock(m_lock);
        for (auto it = m_values.constBegin(); it != m_values.constEnd(); ++it)
            all.insert(it.key(), it.value());
    }
    settings.beginGroup(QLatin1String(kGroup));
    for (auto it = all.constBegin(); it != all.constEnd(); ++it)
        settings.setValue(QString::number(it.key()), it.value());
    settings.endGroup();
    // Write errors may show only once the data reaches the file, so the status is read after sync.
    settings.sync();
    return settings.status() == QSettings::NoError ? 0 : E_FAIL;
}

std::int32_t TPrefsQuery::reload(QSettings& settings)
{
    QMap<int, QVariant> values;
    readGroup(settings, values);
    std::unique_lock<std::shared_mutex> lock(m_lock);
    // Replaces the whole map: a value set in memory but never saved is lost, and a number absent
    // from settings goes back to its default.
    m_values = std::move(values);
    return 0;
}

std::int32_t TPrefsQuery::save(QDataStream& out)
{
    QMap<int, QVariant> values;
    {
        std::shared_lock<std::shared_mutex> lock(m_lock);
        // Works on a copy, so a slow stream never holds up setValue.
        values = m_values;
    }
    const int version = out.version();
    // The version fixes how Qt encodes the values, so it must match the one in load. The caller's
    // version is put back at the end.
    out.setVersion(QDataStream::Qt_6_4);
    out << kStreamMagic << static_cast<quint32>(values.size());
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const QVariant& v = it.value();
        out << static_cast<qint32>(it.key());
        Type type{};
        // An unknown number takes its tag from the value it holds: an int 5 under 600 is written
        // as a 64-bit 5, and anything that is neither int nor 64-bit int is written as text.
        if (!typeOf(it.key(), &type))
            type = (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) ? Type::Int64 : Type::Text;
        out << static_cast<quint8>(type);
        switch (type) {
        case Type::Int:
            out << static_cast<qint32>(v.toInt());
            break;
        case Type::Int64:
            out << static_cast<qint64>(v.toLongLong());
            break;
        case Type::Text:
            out << v.toString();
            break;
        }
    }
    out.setVersion(version);
    return out.status() == QDataStream::Ok ? 0 : E_FAIL;
}

std::int32_t TPrefsQuery::load(QDataStream& in)
{
    const int version = in.version();
    in.setVersion(QDataStream::Qt_6_4);
    // Staged: nothing changes unless the whole stream is good.
    QMap<int, QVariant> staged;
    bool good = true;
    quint32 magic = 0;
    quint32 count = 0;
    in >> magic >> count;
    // The count is checked before the loop, so a damaged header cannot start a run of more than
    // kMaxStreamCount entries.
    if (in.status() != QDataStream::Ok || magic != kStreamMagic || count > kMaxStreamCount)
        good = false;
    for (quint32 i = 0; good && i < count; ++i) {
        qint32 number = 0;
        quint8 tag = 0;
        in >> number >> tag;
        // The tag is checked before the cast to Type, because the switch below handles just the
        // three enumerators.
        if (in.status() != QDataStream::Ok || tag > static_cast<quint8>(Type::Text)) {
            good = false;
            break;
        }
        const Type type = static_cast<Type>(tag);
        Type expected{};
        // A known number must carry its own type: 531 tagged as text rejects the whole stream.
        // Unknown numbers are accepted with any valid tag.
        if (typeOf(number, &expected) && expected != type) {
            good = false;
            break;
        }
        QVariant value;
        switch (type) {
        case Type::Int: {
            qint32 n = 0;
            in >> n;
            value = QVariant(static_cast<int>(n));
            break;
        }
        case Type::Int64: {
            qint64 n = 0;
            in >> n;
            value = QVariant(static_cast<qlonglong>(n));
            break;
        }
        case Type::Text: {
            QString text;
            in >> text;
            value = QVariant(text);
            break;
        }
        }
        if (in.status() != QDataStream::Ok) {
            good = false;
            break;
        }
        // If a number occurs twice, the later entry wins.
        staged.insert(number, value);
    }
    // Errors leave the loop by break rather than return, so the caller's version is restored on
    // failure too.
    in.setVersion(version);
    if (!good)
        return E_FAIL;
    std::unique_lock<std::shared_mutex> lock(m_lock);
    m_values = std::move(staged);
    return 0;
}

QUuid TPrefsQuery::portIdentity(int index) const
{
    if (index != 0 && index != 1)
        return QUuid();
    // The choice selects the block of numbers: with 573 at 2, index 1 reads 583; with any other
    // choice it reads 570. Text that is no valid UUID gives a null QUuid.
    const int base = value(kPortChoiceStandAlone).toInt() == 2 ? 582 : 569;
    return QUuid(value(base + index).toString());
}
