#pragma once

// What a virtual instrument received and sent, in order, with what it made
// of each message. Not thread-safe: the virtual instrument guards it.

#include "tests/support/virtual_instrument/Codec.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace vi {

enum class Direction : std::uint8_t { In, Out };

enum class Outcome : std::uint8_t {
    Applied,       // a change written (and its side effects run)
    Answered,      // a request answered
    Echoed,        // a change request applied and reported back
    Acked,         // acknowledged
    Refused,       // gated off: device, closed area, bad value (see the note)
    Unknown,       // no such address, or inside a wider parameter
    WidthMismatch, // written, but with another number of data bytes than the parameter has
    Malformed,     // broken frame (see the parsed problems)
    NotHandled,    // a message this instrument does not take yet, or ever
    Sent,          // an outgoing message
};
inline constexpr std::size_t kOutcomeCount = 10;

const char* toString(Outcome outcome);

struct Entry {
    std::chrono::steady_clock::time_point t;
    int port = 4;
    Direction dir = Direction::In;
    std::vector<std::uint8_t> bytes;
    Parsed parsed;
    Outcome outcome = Outcome::Sent;
    std::string note;
};

class Journal {
public:
    // Returns the entry's place, for settle.
    std::size_t add(Entry entry);
    // Gives the entry at index its outcome, once known.
    void settle(std::size_t index, Outcome outcome, std::string note);
    const std::vector<Entry>& entries() const { return m_entries; }
    void clear();

    std::size_t count(Kind kind, Direction dir) const;
    std::size_t count(Outcome outcome) const;

private:
    std::vector<Entry> m_entries;
};

} // namespace vi
