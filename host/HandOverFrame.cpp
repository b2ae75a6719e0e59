/*
 * Turns a path into a length-prefixed frame and back. Reading keeps no state between calls: the
 * caller passes all bytes received so far each time, until the status is no longer NeedMore.
 */
#include "host/HandOverFrame.h"

#include "platform/byteorder/ByteOrder.h"

namespace standalone {

HandOverFrame HandOverFrame::read(const QByteArray& bytes)
{
    HandOverFrame frame;
    if (bytes.size() < 4)
        return frame;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const std::uint32_t units = ByteOrder::loadLE32(data);
    if (units > kMaxHandOverUnits) {
        frame.status = Status::Invalid;
        return frame;
    }
    // Three units make a frame of 10 bytes: with 9 more are needed, with 11 the frame is invalid.
    const qsizetype whole = 4 + 2 * static_cast<qsizetype>(units);
    if (bytes.size() < whole)
        return frame;
    if (bytes.size() > whole) {
        frame.status = Status::Invalid;
        return frame;
    }
    // Left unfilled because the loop writes each unit.
    QString path(static_cast<qsizetype>(units), Qt::Uninitialized);
    for (std::uint32_t k = 0; k < units; ++k)
        path[k] = QChar(ByteOrder::loadLE16(data + 4 + 2 * k));
    frame.status = Status::Complete;
    frame.path = path;
    return frame;
}

QByteArray HandOverFrame::write(const QString& path)
{
    // Cannot be confused with an empty path, which still gives four bytes.
    if (path.size() > static_cast<qsizetype>(kMaxHandOverUnits))
        return {};
    QByteArray bytes(4 + 2 * path.size(), '\0');
    auto* data = reinterpret_cast<unsigned char*>(bytes.data());
    ByteOrder::storeLE(data, static_cast<std::uint32_t>(path.size()), 4);
    for (qsizetype k = 0; k < path.size(); ++k)
        ByteOrder::storeLE(data + 4 + 2 * k, path.at(k).unicode(), 2);
    return bytes;
}

} // namespace standalone
