#pragma once

#include "platform/memapi/memapi_export.h"

#include <QVariant>

#include <cstdint>

class QDataStream;
class TMemProxy;

// One parameter value of an undo record. Fields in record order: block,
// index (the channel), parameter; the value; text values (a voice name) go
// into extra.
//
// On the stream (big-endian, QDataStream): int16 block, int16 index,
// int16 parameter, int32 value, uint8 hasExtra, then the QVariant extra
// when hasExtra is 1. Equal records are equal bytes, so snapshots compare
// byte for byte. The creator of the stream pins its version (Qt_6_4).
struct TParamInfo {
    std::int16_t block = 0;
    std::int16_t index = 0;
    std::int16_t parameter = 0;
    std::int32_t value = 0;
    QVariant extra;
};

// Appends one record to the stream.
class MEMAPI_API TParamInfoWriter {
public:
    TParamInfoWriter(const TParamInfo& info, QDataStream* stream);
    // A record of the proxy's current address with that value. Channel -1
    // records the proxy's effective channel (channel + firstChannel), so a
    // replay reaches the right part. A text value goes into extra.
    TParamInfoWriter(TMemProxy* proxy, const QVariant& value, QDataStream* stream, int channel = -1);

    bool ok() const { return m_ok; }

private:
    bool m_ok = false;
};

// Reads one record from the stream. A short or damaged record is invalid,
// and the stream is marked so, so a loop over the records stops there.
class MEMAPI_API TParamInfoReader {
public:
    explicit TParamInfoReader(QDataStream* stream);

    bool isValid() const { return m_valid; }
    // Nothing more to read: the stream ended, or this record was bad.
    bool atEnd() const;

    const TParamInfo& info() const { return m_info; }
    std::int16_t block() const { return m_info.block; }
    std::int16_t index() const { return m_info.index; }
    std::int16_t parameter() const { return m_info.parameter; }
    std::int32_t value() const { return m_info.value; }
    const QVariant& extra() const { return m_info.extra; }

private:
    QDataStream* m_stream;
    TParamInfo m_info;
    bool m_valid = false;
};
