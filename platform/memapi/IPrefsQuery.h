#pragma once

#include "platform/memapi/memapi_export.h"

#include <QUuid>
#include <QVariant>

#include <cstdint>

class QDataStream;
class QSettings;

// The preferences of the editor by number (MAPI_prefs). Any thread.
class MEMAPI_API IPrefsQuery {
public:
    virtual ~IPrefsQuery();

    // The stored value, or the number's default.
    virtual QVariant value(int number) const = 0;
    // In memory only; save() writes it out.
    virtual void setValue(int number, const QVariant& value) = 0;
    // Writes every preference into settings (group "Preferences", key = the
    // decimal number). 0 or E_FAIL.
    virtual std::int32_t save(QSettings& settings) = 0;
    // Re-reads every preference from settings: defaults, then what is stored.
    virtual std::int32_t reload(QSettings& settings) = 0;
    // Every preference into / out of a stream (a host project's state).
    // load commits only a whole, valid stream: otherwise E_FAIL and every
    // value stays as it was.
    virtual std::int32_t save(QDataStream& out) = 0;
    virtual std::int32_t load(QDataStream& in) = 0;
    // The normal port's identities: 0 input, 1 output.
    virtual QUuid portIdentity(int index) const = 0;
};
