#pragma once

#include "platform/memapi/IPrefsQuery.h"
#include "platform/memapi/memapi_export.h"

#include <QMap>
#include <QString>

#include <cstdint>
#include <shared_mutex>

// The preference service of one memory: values by number in memory, read
// from the receive threads as well as the GUI thread.
//
// Each known number has a type (int, 64-bit int or text) and a default; a
// stored value always wins. Settings files hold text, so values are
// converted by that type when read: "true" reads as 1.
class MEMAPI_API TPrefsQuery final : public IPrefsQuery {
public:
    // Organisation and application of the editor's settings.
    static constexpr const char* kOrganisation = "CORVEL";
    static constexpr const char* kApplication = "Tirn6Tirn8Editor";
    // Stream format: magic, count, then (number, type tag, value) each.
    static constexpr std::uint32_t kStreamMagic = 0x54505246; // "TPRF"
    static constexpr std::uint32_t kMaxStreamCount = 4096;

    enum class Type : std::uint8_t { Int = 0, Int64 = 1, Text = 2 };

    // Empty: defaults only.
    TPrefsQuery();
    ~TPrefsQuery() override;

    // Defaults, then the system scope's file as a fallback, then the user's.
    void loadFromSettings();

    QVariant value(int number) const override;
    void setValue(int number, const QVariant& value) override;
    std::int32_t save(QSettings& settings) override;
    std::int32_t reload(QSettings& settings) override;
    std::int32_t save(QDataStream& out) override;
    std::int32_t load(QDataStream& in) override;
    QUuid portIdentity(int index) const override;

    // The number's type; numbers without one are kept as read.
    static bool typeOf(int number, Type* type);
    static QVariant defaultValue(int number);

private:
    static QVariant convert(int number, const QVariant& raw);
    void readGroup(QSettings& settings, QMap<int, QVariant>& into) const;

    // Guards m_values; the standard library's, which thread checkers see
    // through (Qt's read-write lock is not visible to them).
    mutable std::shared_mutex m_lock;
    QMap<int, QVariant> m_values; // stored values only; defaults are not kept
};
