/*
 * Writes undo records to a data stream and reads them back. Both writer constructors end in
 * writeRecord, so its field order and widths must match the reader's extractions. The stream's
 * status carries failure from one record to the next: once it is not Ok, later readers return at
 * once and stay invalid.
 */
#include "platform/memapi/TParamInfo.h"

#include "platform/memapi/TMemProxy.h"

#include <QDataStream>

namespace {

bool writeRecord(const TParamInfo& info, QDataStream* stream)
{
    if (stream == nullptr)
        return false;
    *stream << static_cast<qint16>(info.block) << static_cast<qint16>(info.index) << static_cast<qint16>(info.parameter)
            << static_cast<qint32>(info.value);
    const bool hasExtra = info.extra.isValid();
    *stream << static_cast<quint8>(hasExtra ? 1 : 0);
    if (hasExtra)
        *stream << info.extra;
    return stream->status() == QDataStream::Ok;
}

} // namespace

TParamInfoWriter::TParamInfoWriter(const TParamInfo& info, QDataStream* stream)
    : m_ok(writeRecord(info, stream))
{
}

TParamInfoWriter::TParamInfoWriter(TMemProxy* proxy, const QVariant& value, QDataStream* stream, int channel)
{
    if (proxy == nullptr)
        return;
    TParamInfo info;
    info.block = proxy->block;
    // With channel 1 and firstChannel 2 the record gets index 3; an explicit channel is stored as
    // given, without firstChannel.
    info.index = channel == -1 ? static_cast<std::int16_t>(proxy->channel + proxy->firstChannel)
                               : static_cast<std::int16_t>(channel);
    info.parameter = proxy->param;
    if (value.typeId() == QMetaType::QString)
        info.extra = value;
    else
        info.value = value.toInt();
    m_ok = writeRecord(info, stream);
}

TParamInfoReader::TParamInfoReader(QDataStream* stream)
    : m_stream(stream)
{
    if (stream == nullptr || stream->status() != QDataStream::Ok)
        return;
    qint16 block = 0, index = 0, parameter = 0;
    qint32 value = 0;
    quint8 hasExtra = 0;
    *stream >> block >> index >> parameter >> value >> hasExtra;
    if (stream->status() != QDataStream::Ok)
        return;
    // writeRecord stores only 0 or 1 here, so a larger flag means the bytes are no record; marking
    // the stream stops later readers too.
    if (hasExtra > 1) {
        stream->setStatus(QDataStream::ReadCorruptData);
        return;
    }
    if (hasExtra == 1) {
        *stream >> m_info.extra;
        if (stream->status() != QDataStream::Ok) {
            m_info.extra = QVariant();
            return;
        }
    }
    // Copied only after the whole record was read, so an invalid reader's info() keeps its default
    // values.
    m_info.block = block;
    m_info.index = index;
    m_info.parameter = parameter;
    m_info.value = value;
    m_valid = true;
}

bool TParamInfoReader::atEnd() const
{
    return !m_valid || m_stream == nullptr || m_stream->atEnd();
}
