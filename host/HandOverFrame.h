#pragma once

// The frame a second copy of the program sends the running one: a uint32
// little-endian count n of UTF-16 units (0: no document), then the 2n bytes
// of the path, nothing after them.

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace standalone {

inline constexpr std::uint32_t kMaxHandOverUnits = 4096;

struct HandOverFrame {
    enum class Status {
        NeedMore, // a prefix of a frame that may still become whole
        Complete, // exactly one frame
        Invalid,  // a count above the limit, or bytes after the frame
    };
    Status status = Status::NeedMore;
    QString path; // Complete only; empty for "no document"

    // Reads the bytes received so far. The count is checked before anything
    // is taken from the text, and the text is taken with that length.
    static HandOverFrame read(const QByteArray& bytes);
    // The frame of path (empty: no document); empty bytes when the path is
    // longer than the limit.
    static QByteArray write(const QString& path);
};

} // namespace standalone
