#pragma once

// What a page sent to the virtual instrument, checked byte for byte against
// the address oracle, which works the address out from the parameter's name
// alone. Header only, on the page harness; a suite that uses it links
// tirn_address_oracle.

#include "tests/support/AddressOracle.h"
#include "tests/support/PageHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace PageTesting {

inline const TestSupport::AddressOracle& addressOracle()
{
    static const TestSupport::AddressOracle oracle;
    return oracle;
}

// The oracle's context for the rig now: the editor's mode ("00kEditorState/
// kMode" 0 is voice mode), the part, the element or drum key, and the voice
// type of the part's voice (0 normal, 1 drum).
inline TestSupport::OracleContext oracleContext(const PageHarness& rig, int part, int element = 0, int voiceType = 0)
{
    TestSupport::OracleContext context;
    context.mode = rig.value(QStringLiteral("00kEditorState/kMode")) == 0 ? TestSupport::OracleMode::Voice
                                                                          : TestSupport::OracleMode::Multi;
    context.part = context.mode == TestSupport::OracleMode::Voice ? 0 : part;
    context.element = element;
    context.voiceType = voiceType;
    return context;
}

inline TestSupport::OracleAddress oracleAddress(const QString& name, const TestSupport::OracleContext& context)
{
    return addressOracle().lookup(name.toStdString(), context);
}

inline vi::Address viAddress(const TestSupport::OracleAddress& expected)
{
    return vi::Address{expected.hi, expected.mid, expected.lo};
}

// The parameter changes the instrument received after the first `before`
// of them, as they came.
inline std::vector<TestSupport::Bytes> changesSince(const PageHarness& rig, std::size_t before)
{
    std::vector<TestSupport::Bytes> out;
    std::size_t seen = 0;
    for (const vi::Entry& entry : rig.instrument.journal())
        if (entry.dir == vi::Direction::In && entry.parsed.kind == vi::Kind::ParameterChange && ++seen > before)
            out.emplace_back(entry.bytes);
    return out;
}

// Success when, among the changes after `before`, the last one to the
// oracle's address is exactly the oracle's message for the wire value, and,
// where the oracle asks for one, the last part selection before it selects
// the oracle's part.
inline ::testing::AssertionResult sentExactlyNow(const PageHarness& rig, std::size_t before, const QString& name,
                                                 const TestSupport::OracleContext& context, std::uint32_t wireValue)
{
    const TestSupport::OracleAddress expected = oracleAddress(name, context);
    if (!expected.addressed)
        return ::testing::AssertionFailure() << name.toStdString() << " has no address here";
    const TestSupport::Bytes change = expected.change(wireValue);
    const TestSupport::Bytes prefix(change.begin(), change.begin() + 9);
    const std::vector<TestSupport::Bytes> changes = changesSince(rig, before);
    for (std::size_t i = changes.size(); i-- > 0;) {
        const TestSupport::Bytes& message = changes[i];
        if (message.size() < 9 || !std::equal(prefix.begin(), prefix.end(), message.begin()))
            continue;
        if (message != change)
            return ::testing::AssertionFailure() << name.toStdString() << ": sent " << TestSupport::hex(message)
                                                 << ", expected " << TestSupport::hex(change);
        if (!expected.partSelect)
            return ::testing::AssertionSuccess();
        const TestSupport::Bytes select = expected.partSelectMessage();
        const TestSupport::Bytes selectPrefix(select.begin(), select.begin() + 9);
        for (std::size_t j = i; j-- > 0;) {
            if (changes[j].size() >= 9 && std::equal(selectPrefix.begin(), selectPrefix.end(), changes[j].begin()))
                return changes[j] == select ? ::testing::AssertionSuccess()
                                            : ::testing::AssertionFailure()
                                                  << name.toStdString() << ": part selection "
                                                  << TestSupport::hex(changes[j]) << ", expected "
                                                  << TestSupport::hex(select);
        }
        return ::testing::AssertionFailure()
               << name.toStdString() << ": no part selection before " << TestSupport::hex(change);
    }
    std::string seen;
    for (const TestSupport::Bytes& message : changes)
        seen += "\n  " + TestSupport::hex(message);
    return ::testing::AssertionFailure() << name.toStdString() << ": nothing sent to "
                                         << TestSupport::hex(expected.addressBytes()) << "; sent:" << seen;
}

// As sentExactlyNow, once the latest change to the oracle's address after
// the first `before` is the expected one (or the rig's wait has passed): a
// change goes out after the part selection before it, and a drag's earlier
// steps may arrive before its last one.
inline ::testing::AssertionResult sentExactly(const PageHarness& rig, std::size_t before, const QString& name,
                                              const TestSupport::OracleContext& context, std::uint32_t wireValue)
{
    const TestSupport::OracleAddress expected = oracleAddress(name, context);
    if (expected.addressed) {
        const TestSupport::Bytes change = expected.change(wireValue);
        const TestSupport::Bytes prefix(change.begin(), change.begin() + 9);
        PageHarness::pumpUntil([&] {
            const std::vector<TestSupport::Bytes> changes = changesSince(rig, before);
            for (std::size_t i = changes.size(); i-- > 0;)
                if (changes[i].size() >= 9 && std::equal(prefix.begin(), prefix.end(), changes[i].begin()))
                    return changes[i] == change;
            return false;
        });
    }
    return sentExactlyNow(rig, before, name, context, wireValue);
}

// Turns a knob bound to the named parameter of the part and element (or
// drum key) as a musician does, towards the far end of its range, and checks
// that the change reached the instrument exactly as the address map gives it
// for the part's voice type.
template <class Knob>
inline ::testing::AssertionResult turnReachesExactly(const PageHarness& rig, Knob* knob, const QString& name, int part,
                                                     int element, int voiceType = 0)
{
    const std::string what = name.toStdString();
    if (!PageHarness::pumpUntil([&] { return knob->value() == rig.value(name, part, element); }))
        return ::testing::AssertionFailure() << "the knob shows " << knob->value() << ", the memory "
                                             << rig.value(name, part, element) << " for " << what;
    const int before = knob->value();
    const std::size_t changes = rig.received(vi::Kind::ParameterChange);
    PageHarness::turnKnob(knob, before > (knob->minimum() + knob->maximum()) / 2);
    if (!PageHarness::pumpUntil([&] { return rig.value(name, part, element) != before; }))
        return ::testing::AssertionFailure() << "a turn leaves " << what << " at " << before;
    if (rig.value(name, part, element) != knob->value())
        return ::testing::AssertionFailure() << "the knob and the memory differ for " << what;
    if (!PageHarness::pumpUntil([&] { return rig.received(vi::Kind::ParameterChange) > changes; }))
        return ::testing::AssertionFailure() << "the instrument received no change for " << what;
    const TestSupport::OracleContext context = oracleContext(rig, part, element, voiceType);
    return sentExactly(rig, changes, name, context, static_cast<std::uint32_t>(rig.value(name, part, element)));
}

} // namespace PageTesting
