#pragma once

// The virtual instrument's address of a named parameter, worked out by the
// address oracle from the name alone. Writing the parameter once from the
// editor must send exactly the oracle's message there, so a widget or a
// page that writes the wrong parameter fails here instead of teaching the
// test a wrong address.

#include "tests/support/online/OracleChecks.h"

namespace EffectTesting {

inline bool instrumentAddress(PageTesting::PageHarness& rig, const QString& name, vi::Address& address, int part = 0)
{
    const TestSupport::OracleContext context = PageTesting::oracleContext(rig, part);
    const TestSupport::OracleAddress expected = PageTesting::oracleAddress(name, context);
    if (!expected.addressed) {
        ADD_FAILURE() << name.toStdString() << " has no address in this mode";
        return false;
    }
    const int now = rig.value(name, part);
    const std::size_t before = rig.received(vi::Kind::ParameterChange);
    const int written = now == 0 ? 1 : 0;
    if (now < 0 || !rig.write(name, written, part) ||
        !PageTesting::PageHarness::pumpUntil([&] { return rig.received(vi::Kind::ParameterChange) > before; }))
        return false;
    PageTesting::PageHarness::settle();
    const ::testing::AssertionResult sent =
        PageTesting::sentExactly(rig, before, name, context, static_cast<std::uint32_t>(rig.value(name, part)));
    EXPECT_TRUE(sent);
    address = PageTesting::viAddress(expected);
    return static_cast<bool>(sent);
}

} // namespace EffectTesting
