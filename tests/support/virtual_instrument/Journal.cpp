/*
 * Keeps the entries in the order they were added and counts them by scanning. add() returns an
 * index with which settle() later fills in the outcome and note; clear() makes the indexes handed
 * out before it meaningless.
 */
#include "tests/support/virtual_instrument/Journal.h"

#include <algorithm>

namespace vi {

const char* toString(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Applied:
        return "applied";
    case Outcome::Answered:
        return "answered";
    case Outcome::Echoed:
        return "echoed";
    case Outcome::Acked:
        return "acked";
    case Outcome::Refused:
        return "refused";
    case Outcome::Unknown:
        return "unknown";
    case Outcome::WidthMismatch:
        return "width mismatch";
    case Outcome::Malformed:
        return "malformed";
    case Outcome::NotHandled:
        return "not handled";
    case Outcome::Sent:
        return "sent";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

std::size_t Journal::add(Entry entry)
{
    m_entries.push_back(std::move(entry));
    return m_entries.size() - 1;
}

void Journal::settle(std::size_t index, Outcome outcome, std::string note)
{
    // at() throws std::out_of_range for an index that add() did not return or that clear() has
    // since dropped.
    m_entries.at(index).outcome = outcome;
    m_entries.at(index).note = std::move(note);
}

void Journal::clear()
{
    m_entries.clear();
}

// Malformed messages count too, under the kind the parser gave them.
std::size_t Journal::count(Kind kind, Direction dir) const
{
    return static_cast<std::size_t>(std::count_if(m_entries.begin(), m_entries.end(), [&](const Entry& entry) {
        return entry.dir == dir && entry.parsed.kind == kind;
    }));
}

std::size_t Journal::count(Outcome outcome) const
{
    return static_cast<std::size_t>(std::count_if(m_entries.begin(), m_entries.end(),
                                                  [&](const Entry& entry) { return entry.outcome == outcome; }));
}

} // namespace vi
