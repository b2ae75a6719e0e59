/*
 * Checks the regular expressions that recognise and take apart document paths and MIDI port names,
 * each reached through a function that returns a reference to its expression. The first test makes
 * sure that the listed patterns compile and carry no options. The second matches whole names
 * through matchWhole and compares the captured parts. The third runs patterns unanchored, as
 * searches and removals, to pick numbers out of longer names or strip words from them. The tests
 * are driven by tables and share no changing state, so their order does not matter and a new name
 * form usually needs only a new row.
 */
#include "core/constants/CorePatterns.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace N4VCore;
namespace P = N4VCore::PortNamePatterns;

namespace {

using Pattern = const QRegularExpression& (*)();

// The whole text against the pattern, as the users match port names.
QRegularExpressionMatch matchWhole(Pattern pattern, const char* text)
{
    // anchoredPattern puts the text into a non-capturing group between a start and an end anchor,
    // so the capture numbers stay those of the original expression. Without the anchors a pattern
    // could accept a name of which only a part fits.
    const QRegularExpression whole(QRegularExpression::anchoredPattern(pattern().pattern()));
    return whole.match(QString::fromUtf8(text));
}

// One name and what the pattern must do with it. The captures map a group number to its expected
// text and may cover only some groups: the row for "Corvel TIRN6/TIRN8 - 4" checks group 7 alone.
// An empty map checks the match result only.
struct Case {
    const char* what;
    Pattern pattern;
    const char* name;
    bool matches;
    std::map<int, std::string> captures;
};

} // namespace

TEST(CorePatterns, EveryPatternCompiles)
{
    // The rows hold the functions, not the expressions, so that the loop can call each one
    // repeatedly and compare the addresses it returns.
    const std::pair<const char*, Pattern> all[] = {
        {"document", documentPathPattern},
        {"unchosen", unchosenPortPattern},
        {"instrument port", instrumentPortPattern},
        {"manager doubled", P::Manager::doubledName},
        {"manager maker", P::Manager::makerName},
        {"manager legacy", P::Manager::legacyName},
        {"mac port", P::Mac::port},
        {"mac instrument", P::Mac::instrument},
        {"mac port number", P::Mac::portNumber},
        {"mac base", P::Mac::baseStrip},
        {"mac key", P::Mac::keyStrip},
        {"mac instrument number", P::Mac::instrumentNumber},
        {"marlow port", P::MacMarlow::port},
        {"marlow instrument", P::MacMarlow::instrument},
        {"marlow key", P::MacMarlow::keyStrip},
        {"marlow port number", P::MacMarlow::portNumber},
        {"marlow base", P::MacMarlow::baseStrip},
        {"marlow single", P::MacMarlow::singlePort},
        {"marlow instrument number", P::MacMarlow::instrumentNumber},
        {"wdm port", P::WDM::port},
        {"wdm instrument", P::WDM::instrument},
        {"wdm base", P::WDM::baseStrip},
        {"wdm number", P::WDM::number},
        {"wdm counted base", P::WDM::countedBase},
        {"wdm key", P::WDM::keyStrip},
        {"legacy in", P::WinLegacy::inPort},
        {"legacy out", P::WinLegacy::outPort},
        {"legacy port number", P::WinLegacy::portNumber},
        {"legacy base", P::WinLegacy::baseStrip},
        {"legacy instrument", P::WinLegacy::instrument},
        {"legacy instrument number", P::WinLegacy::instrumentNumber},
        {"legacy key", P::WinLegacy::keyStrip},
        {"pnet port", P::PNET::port},
        {"pnet number", P::PNET::portNumber},
        {"fw port", P::FW::port},
        {"fw number", P::FW::portNumber},
    };
    for (const auto& [what, pattern] : all) {
        // An invalid expression matches nothing, so rows that expect no match would still pass
        // with it. Checking validity separately shows the real cause, together with the engine's
        // error text.
        EXPECT_TRUE(pattern().isValid()) << what << ": " << pattern().errorString().toStdString();
        // matchWhole rebuilds an expression from its text alone. An option set on the original
        // would be lost there, and the matching test would then try a different pattern from the
        // one in use.
        EXPECT_EQ(pattern().patternOptions(), QRegularExpression::NoPatternOption) << what;
        // Made once: every call gives the same object.
        EXPECT_EQ(&pattern(), &pattern()) << what;
    }
}

TEST(CorePatterns, NamesMatchAsTheirUsersExpect)
{
    // Accepted and rejected names stand together to mark the limits of a form. WDM::port takes
    // "Corvel TIRN6/TIRN8-1" but not the same name ending in -6, and FW::port takes "(2)" directly
    // after the instrument name but not with a space before it.
    const Case cases[] = {
        // Documents: the extension in either case, never mixed.
        {"doc", documentPathPattern, "Foo.Q0E", true, {{1, "Q0E"}}},
        {"doc", documentPathPattern, "foo.q0e", true, {{1, "q0e"}}},
        {"doc", documentPathPattern, "/home/a b/x.Q0E", true, {}},
        {"doc", documentPathPattern, "foo.Q0e", false, {}},
        {"doc", documentPathPattern, ".Q0E", false, {}},
        {"doc", documentPathPattern, "foo.Q0E.bak", false, {}},
        {"unchosen", unchosenPortPattern, "! TIRN6/TIRN8", true, {}},
        {"unchosen", unchosenPortPattern, "TIRN6/TIRN8", false, {}},
        {"unchosen", unchosenPortPattern, "!TIRN6/TIRN8", false, {}},
        // The core's own port pattern: device in front (3), behind (5), port (7).
        {"core", instrumentPortPattern, "Corvel TIRN6/TIRN8 Port3", true, {{3, ""}, {5, ""}, {7, "3"}}},
        {"core", instrumentPortPattern, "Corvel TIRN6/TIRN8 Port", false, {}},
        {"core", instrumentPortPattern, "2- Corvel TIRN6/TIRN8 Port1", true, {{3, "2"}, {7, "1"}}},
        {"core", instrumentPortPattern, "Corvel TIRN6/TIRN8 (3) Port1", true, {{3, ""}, {5, "3"}, {7, "1"}}},
        {"core", instrumentPortPattern, "Corvel TIRN6/TIRN8 - 4", true, {{7, "4"}}},
        {"core", instrumentPortPattern, "Corvel TIRN6/TIRN8 12", true, {{7, "12"}}},
        {"core", instrumentPortPattern, "corvel TIRN6/TIRN8 Port1", false, {}},
        // The manager's display-name forms.
        {"mgr",
         P::Manager::doubledName,
         "Corvel TIRN6/TIRN8 Corvel TIRN6/TIRN8 Port1",
         true,
         {{1, ""}, {2, "TIRN6/TIRN8"}, {3, ""}, {4, "TIRN6/TIRN8 Port1"}}},
        {"mgr", P::Manager::makerName, "2- Corvel TIRN6/TIRN8-1", true, {{1, "2- "}, {2, "TIRN6/TIRN8-1"}}},
        {"mgr", P::Manager::makerName, "CORVEL USB IN 1-5", true, {{1, ""}, {2, "USB IN 1-5"}}},
        {"mgr", P::Manager::legacyName, "CORVEL USB IN 1-2", true, {{1, "IN"}}},
        {"mgr", P::Manager::legacyName, "CORVEL USB OUT 12-4", true, {{1, "OUT"}}},
        {"mgr", P::Manager::legacyName, "CORVEL USB IN 1-5", false, {}},
        // Mac driver names, numbered from the second device on.
        {"mac", P::Mac::port, "Corvel TIRN6/TIRN8 Port1", true, {{1, ""}}},
        {"mac", P::Mac::port, "Corvel TIRN6/TIRN8 2 Port4", true, {{1, " 2"}}},
        {"mac", P::Mac::port, "Corvel TIRN6/TIRN8 Port6", false, {}},
        {"mac", P::Mac::port, "Synth: Corvel TIRN6/TIRN8 Port1", false, {}},
        {"mac", P::Mac::instrument, "TIRN6/TIRN8 2", true, {{1, " 2"}}},
        {"mac", P::Mac::instrument, "! TIRN6/TIRN8", false, {}},
        {"marlow", P::MacMarlow::port, "Corvel TIRN6/TIRN8 Corvel TIRN6/TIRN8 Port1", true, {}},
        {"marlow", P::MacMarlow::port, "Corvel TIRN6/TIRN8 3 Corvel TIRN6/TIRN8 3 Port5", true, {{1, " 3"}, {2, " 3"}}},
        {"marlow", P::MacMarlow::port, "Corvel TIRN6/TIRN8 Port1", false, {}},
        {"marlow", P::MacMarlow::singlePort, "TIRN6/TIRN8 2 Port1", true, {}},
        // Class-driver names: a count in front or behind.
        {"wdm", P::WDM::port, "Corvel TIRN6/TIRN8-1", true, {}},
        {"wdm", P::WDM::port, "2- Corvel TIRN6/TIRN8-4", true, {{1, "2- "}}},
        {"wdm", P::WDM::port, "Corvel TIRN6/TIRN8-4 (3)", true, {{3, "3"}}},
        {"wdm", P::WDM::port, "Corvel TIRN6/TIRN8-6", false, {}},
        {"wdm", P::WDM::instrument, "2- TIRN6/TIRN8", true, {}},
        {"wdm", P::WDM::instrument, "TIRN6/TIRN8 (3)", true, {}},
        {"wdm", P::WDM::countedBase, "TIRN6/TIRN8 (2)", true, {{1, "TIRN6/TIRN8"}, {2, " (2)"}}},
        {"wdm", P::WDM::countedBase, "2- TIRN6/TIRN8", false, {}},
        // Legacy names: IN and OUT apart, device numbers of any width.
        {"legacy", P::WinLegacy::inPort, "CORVEL USB IN 10-1", true, {}},
        {"legacy", P::WinLegacy::inPort, "CORVEL USB OUT 1-1", false, {}},
        {"legacy", P::WinLegacy::outPort, "CORVEL USB OUT 1-5", true, {}},
        {"legacy", P::WinLegacy::outPort, "CORVEL USB OUT 1-6", false, {}},
        {"legacy", P::WinLegacy::instrument, "CORVEL USB 3", true, {}},
        // Network and FireWire names.
        {"pnet", P::PNET::port, "TIRN6/TIRN8 2", true, {{1, " 2"}}},
        {"pnet", P::PNET::port, "TIRN6/TIRN8", true, {{1, ""}}},
        {"fw", P::FW::port, "TIRN6/TIRN8 Main", true, {{1, ""}}},
        {"fw", P::FW::port, "TIRN6/TIRN8(2) Main", true, {{1, "(2)"}}},
        {"fw", P::FW::port, "TIRN6/TIRN8 (2) Main", false, {}},
    };
    for (const Case& c : cases) {
        const QRegularExpressionMatch m = matchWhole(c.pattern, c.name);
        // EXPECT lets the loop go on after a failure, so one run reports every row that is wrong.
        EXPECT_EQ(m.hasMatch(), c.matches) << c.what << ": " << c.name;
        // A group that took no part in the match gives a null QString, which turns into an empty
        // std::string. An expected "" therefore stands for an absent group as well as an empty
        // one. Rows that expect no match list no captures.
        for (const auto& [index, text] : c.captures)
            EXPECT_EQ(m.captured(index).toStdString(), text) << c.what << ": " << c.name << " capture " << index;
    }
}

TEST(CorePatterns, SearchPatternsFindTheirNumbers)
{
    // The group that holds the number can depend on where the number stands, so each row names it:
    // WDM::number gives the leading "2-" in group 2 and the trailing "(3)" in group 4.
    struct Search {
        Pattern pattern;
        const char* name;
        int capture;
        const char* number; // null: no match
    };
    const Search cases[] = {
        {P::Mac::portNumber, "Corvel TIRN6/TIRN8 2 Port4", 1, "2"},
        {P::Mac::portNumber, "Corvel TIRN6/TIRN8 Port4", 1, nullptr},
        {P::Mac::instrumentNumber, "TIRN6/TIRN8 12", 1, "12"},
        {P::WDM::number, "2- Corvel TIRN6/TIRN8-1", 2, "2"},
        {P::WDM::number, "Corvel TIRN6/TIRN8-1 (3)", 4, "3"},
        // Quantified capture: the last digit only; the strategy reads the
        // whole number itself.
        {P::WinLegacy::portNumber, "CORVEL USB IN 10-1", 1, "0"},
        {P::PNET::portNumber, "TIRN6/TIRN8 7", 1, "7"},
        {P::FW::portNumber, "TIRN6/TIRN8(2) Main", 1, "2"},
        // Only the opening parenthesis is required; no number, no match.
        {P::FW::portNumber, "TIRN6/TIRN8 Main", 1, nullptr},
    };
    for (const Search& c : cases) {
        // The expression is used as it stands here, so a match may lie anywhere inside the name:
        // in "Corvel TIRN6/TIRN8 2 Port4", Mac::portNumber has to find the 2 and not the 4 of
        // Port4.
        const QRegularExpressionMatch m = c.pattern().match(QString::fromUtf8(c.name));
        EXPECT_EQ(m.hasMatch(), c.number != nullptr) << c.name;
        // Comparing a std::string with a null pointer is undefined behaviour, so rows that expect
        // no match must not reach the comparison.
        if (c.number != nullptr) {
            EXPECT_EQ(m.captured(c.capture).toStdString(), c.number) << c.name;
        }
    }
    // "Remove every match" also with a pattern that matches the empty text.
    QString key = QStringLiteral("CORVEL USB IN 3-1");
    // The removal changes key in place. The direction word has to go together with one of the
    // spaces around it, so that "USB IN 3" becomes "USB 3" with a single space left.
    key.remove(P::WinLegacy::keyStrip());
    EXPECT_EQ(key, QStringLiteral("CORVEL USB 3-1"));
    key = QStringLiteral("CORVEL USB OUT 3-1");
    // The OUT name must end up as exactly the same text as the IN name, so that both directions of
    // 3-1 share one key.
    key.remove(P::WinLegacy::keyStrip());
    EXPECT_EQ(key, QStringLiteral("CORVEL USB 3-1"));
}
