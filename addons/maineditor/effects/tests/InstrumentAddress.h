#pragma once

// The virtual instrument's address of a named parameter, found by writing
// it once from the editor and trying each message the instrument received
// for it: the one whose panel edit moves the named parameter back is it.
// A write can send more than one message (a rule may touch another
// parameter), so neither the first nor the last is taken on trust.

#include "tests/support/PageHarness.h"

#include <chrono>
#include <vector>

namespace EffectTesting {

inline bool instrumentAddress(PageTesting::PageHarness& rig, const QString& name, vi::Address& address, int part = 0)
{
    const int now = rig.value(name, part);
    const std::size_t before = rig.received(vi::Kind::ParameterChange);
    if (now < 0 || !rig.write(name, now == 0 ? 1 : 0, part) ||
        !PageTesting::PageHarness::pumpUntil([&] { return rig.received(vi::Kind::ParameterChange) > before; }))
        return false;
    PageTesting::PageHarness::settle();
    std::vector<vi::Address> candidates;
    std::size_t seen = 0;
    for (const vi::Entry& entry : rig.instrument.journal())
        if (entry.dir == vi::Direction::In && entry.parsed.kind == vi::Kind::ParameterChange && ++seen > before)
            candidates.push_back(entry.parsed.address);
    // The last first: a rule's follow-up usually goes before the change.
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
        const vi::Address& candidate = *it;
        if (!rig.instrument.panelEdit(candidate, std::vector<std::uint8_t>{static_cast<std::uint8_t>(now)}))
            continue;
        if (PageTesting::PageHarness::pumpUntil([&] { return rig.value(name, part) == now; },
                                                std::chrono::milliseconds(3000))) {
            address = candidate;
            return true;
        }
    }
    return false;
}

} // namespace EffectTesting
