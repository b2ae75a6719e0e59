/*
 * Checks how port names become instruments, display texts and a sort order, with plain lists in
 * place of devices and a manager. Small builders make the raw lists with "Not Assigned" at index
 * 0, and instruments() runs detection by the applicable primary strategies and then the sort.
 * Tables of cases drive the text helpers, the detection and the comparisons. Expected port numbers
 * are indexes into the raw lists, so the order of the names within a case matters. The last test
 * sorts one list twice, by the primary and then by the secondary strategies, so its second half
 * builds on its first.
 */
#include "core/midi/PortNameStrategy.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

const QString kNotAssigned = QStringLiteral("Not Assigned");

// A raw list as the manager reads it: "Not Assigned" first.
PortEntryList ports(std::initializer_list<const char*> names)
{
    // The entry at index 0 makes real ports count from 1, so a 0 in a port set can mean "Not
    // Assigned" and a -1 a missing port.
    PortEntryList list{{kNotAssigned, {}, {}}};
    // The identity is derived from the name alone: the same name gives the same identity in each
    // run, and two ports of one name share it.
    for (const char* name : names)
        list.append({QString::fromUtf8(name), QUuid::createUuidV5(QUuid(), QString::fromUtf8(name)), {}});
    return list;
}

// Host ports carry no identity; they are told apart by the key "host|" plus the name in the third
// field. The list has the same "Not Assigned" entry, so host indexes count from 1 too.
PortEntryList hostPorts(std::initializer_list<const char*> names)
{
    PortEntryList list{{kNotAssigned, {}, {}}};
    for (const char* name : names)
        list.append({QString::fromUtf8(name), {}, QStringLiteral("host|") + QString::fromUtf8(name)});
    return list;
}

// Every primary strategy that applies, in order, then the instrument sort.
InstrumentPortSetList instruments(int hostMode, const PortEntryList& in, const PortEntryList& out,
                                  const PortEntryList& host)
{
    InstrumentPortSetList list{{kNotAssigned, 0, 0, 0, 0}};
    // More than one family can add instruments to the same list. Their entries are appended in
    // strategy order, and the sort afterwards puts them in their final order while index 0 stays.
    for (const CPortNameStrategy* s : CPortNameStrategy::primaryStrategies())
        if (s->applies(hostMode, in, out, host))
            list.append(s->detect(hostMode, in, out, host));
    sortByStrategies(list, CPortNameStrategy::primaryStrategies(), &CPortNameStrategy::compareInstruments);
    return list;
}

QStringList names(const PortEntryList& list)
{
    QStringList out;
    for (const PortEntry& e : list)
        out.append(e.name);
    return out;
}

} // namespace

TEST(PortText, DropsTheClientPartOnly)
{
    // The cut is made at the first colon followed by a blank. "a: b: c" therefore keeps "b: c",
    // "a:b" has no such place and stays whole, and ": x" has an empty client part and gives "x".
    const std::pair<const char*, const char*> cases[] = {
        {"Synth: In", "In"},
        {"a: b: c", "b: c"},
        {"Corvel TIRN6/TIRN8 2 Port1", "Corvel TIRN6/TIRN8 2 Port1"},
        {"USB MIDI: Corvel TIRN6/TIRN8 Port4", "Corvel TIRN6/TIRN8 Port4"},
        {"a:b", "a:b"},
        {": x", "x"},
        {"", ""},
    };
    for (const auto& [name, text] : cases)
        EXPECT_EQ(portText(QString::fromUtf8(name)).toStdString(), text) << name;
}

TEST(PortDisplayName, FoldsTheDoubledFormAndDropsTheMaker)
{
    // The maker word goes from the name's port part, even behind a client or a "2- " count. Two
    // legacy names show that the last digit matters: "CORVEL USB IN 1-2" stays whole while "CORVEL
    // USB IN 1-5" loses the maker.
    const std::pair<const char*, const char*> cases[] = {
        {"Corvel TIRN6/TIRN8 Corvel TIRN6/TIRN8 Port1", "TIRN6/TIRN8 Port1"},
        {"CORVEL USB IN 1-2", "CORVEL USB IN 1-2"},
        {"CORVEL USB IN 1-5", "USB IN 1-5"},
        {"2- Corvel TIRN6/TIRN8-1", "2- TIRN6/TIRN8-1"},
        {"Corvel TIRN6/TIRN8 2 Port4", "TIRN6/TIRN8 2 Port4"},
        // The second maker word of a doubled form of another device stays.
        {"Corvel A Corvel B Port1", "A Corvel B Port1"},
        {"Synth: In", "Synth: In"},
        {"USB MIDI: Corvel TIRN6/TIRN8 Port1", "USB MIDI: TIRN6/TIRN8 Port1"},
        {"Other Port1", "Other Port1"},
    };
    for (const auto& [name, display] : cases)
        EXPECT_EQ(portDisplayName(QString::fromUtf8(name)).toStdString(), display) << name;
}

TEST(PortNameStrategies, DetectAndOrderInstrumentsByFamily)
{
    // One detection run. An expected row reads name, port 1 in, port 4 in, port 1 out, port 4 out,
    // with indexes into the lists of the same case and -1 for a port that was not found.
    struct Case {
        const char* what;
        int hostMode;
        PortEntryList in;
        PortEntryList out;
        PortEntryList host;
        InstrumentPortSetList expected; // after "Not Assigned"
    };
    // In the first case the second instrument is read first, so it has indexes 1 and 2 and the
    // first one 3 and 4, yet the sort puts the first one in front. A "! " before the name marks an
    // incomplete instrument. In host mode 0 a missing port 1 in does not earn that mark, and port
    // 1 out is an index into the host list: "Other" is 1, so the port is 2. The legacy case shows
    // numeric order, since by text 10 would come before 9.
    const Case cases[] = {
        {"two complete Mac instruments, the second listed first",
         1,
         ports({"Corvel TIRN6/TIRN8 2 Port1", "Corvel TIRN6/TIRN8 2 Port4", "Corvel TIRN6/TIRN8 Port1",
                "Corvel TIRN6/TIRN8 Port4"}),
         ports({"Corvel TIRN6/TIRN8 2 Port1", "Corvel TIRN6/TIRN8 2 Port4", "Corvel TIRN6/TIRN8 Port1",
                "Corvel TIRN6/TIRN8 Port4"}),
         hostPorts({}),
         {{"TIRN6/TIRN8", 3, 4, 3, 4}, {"TIRN6/TIRN8 2", 1, 2, 1, 2}}},
        {"inputs only",
         1,
         ports({"Corvel TIRN6/TIRN8 Port1", "Corvel TIRN6/TIRN8 Port4"}),
         ports({}),
         hostPorts({}),
         {{"! TIRN6/TIRN8", 1, 2, -1, -1}}},
        {"an incomplete instrument sorts after the complete ones",
         1,
         ports({"Corvel TIRN6/TIRN8 Port1", "Corvel TIRN6/TIRN8 2 Port1", "Corvel TIRN6/TIRN8 2 Port4"}),
         ports({"Corvel TIRN6/TIRN8 2 Port1", "Corvel TIRN6/TIRN8 2 Port4"}),
         hostPorts({}),
         {{"TIRN6/TIRN8 2", 2, 3, 1, 2}, {"! TIRN6/TIRN8", 1, -1, -1, -1}}},
        {"DAW host: port 1 out is a host port, port 1 in is never used",
         0,
         ports({"Corvel TIRN6/TIRN8 Port1", "Corvel TIRN6/TIRN8 Port4"}),
         ports({"Corvel TIRN6/TIRN8 Port4"}),
         hostPorts({"Other", "Corvel TIRN6/TIRN8 Port1"}),
         {{"TIRN6/TIRN8", -1, 2, 2, 1}}},
        {"no host connection: no host ports, so never complete",
         2,
         ports({"Corvel TIRN6/TIRN8 Port1", "Corvel TIRN6/TIRN8 Port4"}),
         ports({"Corvel TIRN6/TIRN8 Port1", "Corvel TIRN6/TIRN8 Port4"}),
         hostPorts({}),
         {{"! TIRN6/TIRN8", -1, 2, -1, 2}}},
        {"doubled DAW-host names",
         1,
         ports({"Corvel TIRN6/TIRN8 Corvel TIRN6/TIRN8 Port1", "Corvel TIRN6/TIRN8 Corvel TIRN6/TIRN8 Port4"}),
         ports({"Corvel TIRN6/TIRN8 Corvel TIRN6/TIRN8 Port1", "Corvel TIRN6/TIRN8 Corvel TIRN6/TIRN8 Port4"}),
         hostPorts({}),
         {{"TIRN6/TIRN8", 1, 2, 1, 2}}},
        {"class driver: a count in front or behind, the unnumbered first",
         1,
         ports({"2- Corvel TIRN6/TIRN8-1", "2- Corvel TIRN6/TIRN8-4", "Corvel TIRN6/TIRN8-1 (3)",
                "Corvel TIRN6/TIRN8-4 (3)", "Corvel TIRN6/TIRN8-1", "Corvel TIRN6/TIRN8-4"}),
         ports({"2- Corvel TIRN6/TIRN8-1", "2- Corvel TIRN6/TIRN8-4", "Corvel TIRN6/TIRN8-1 (3)",
                "Corvel TIRN6/TIRN8-4 (3)", "Corvel TIRN6/TIRN8-1", "Corvel TIRN6/TIRN8-4"}),
         hostPorts({}),
         {{"TIRN6/TIRN8", 5, 6, 5, 6}, {"2- TIRN6/TIRN8", 1, 2, 1, 2}, {"TIRN6/TIRN8 (3)", 3, 4, 3, 4}}},
        {"legacy driver: inputs and outputs share their key; two-digit devices",
         1,
         ports({"CORVEL USB IN 10-1", "CORVEL USB IN 10-4", "CORVEL USB IN 9-1", "CORVEL USB IN 9-4"}),
         ports({"CORVEL USB OUT 10-1", "CORVEL USB OUT 10-4", "CORVEL USB OUT 9-1", "CORVEL USB OUT 9-4"}),
         hostPorts({}),
         {{"CORVEL USB 9", 3, 4, 3, 4}, {"CORVEL USB 10", 1, 2, 1, 2}}},
        {"two identical names: the later one is recorded",
         1,
         ports({"Corvel TIRN6/TIRN8 Port1", "Corvel TIRN6/TIRN8 Port4", "Corvel TIRN6/TIRN8 Port1"}),
         ports({"Corvel TIRN6/TIRN8 Port1", "Corvel TIRN6/TIRN8 Port4"}),
         hostPorts({}),
         {{"TIRN6/TIRN8", 3, 2, 1, 2}}},
        {"client-qualified names are matched by their port part",
         1,
         ports({"USB MIDI: Corvel TIRN6/TIRN8 Port1", "USB MIDI: Corvel TIRN6/TIRN8 Port4", "Synth: In"}),
         ports({"USB MIDI: Corvel TIRN6/TIRN8 Port1", "USB MIDI: Corvel TIRN6/TIRN8 Port4"}),
         hostPorts({}),
         {{"TIRN6/TIRN8", 1, 2, 1, 2}}},
        {"network and FireWire names name no instrument",
         1,
         ports({"TIRN6/TIRN8 2", "TIRN6/TIRN8 Main"}),
         ports({"TIRN6/TIRN8 2", "TIRN6/TIRN8 Main"}),
         hostPorts({}),
         {}},
    };
    for (const Case& c : cases) {
        InstrumentPortSetList expected{{kNotAssigned, 0, 0, 0, 0}};
        // The case tables leave out the first entry, so it is put in front here before the lists
        // are compared.
        expected.append(c.expected);
        const InstrumentPortSetList found = instruments(c.hostMode, c.in, c.out, c.host);
        // A fatal check: the loop below indexes both lists with the same i, so they must have
        // equal length.
        ASSERT_EQ(found.size(), expected.size()) << c.what;
        for (qsizetype i = 0; i < found.size(); ++i) {
            const InstrumentPortSet& f = found[i];
            const InstrumentPortSet& e = expected[i];
            EXPECT_EQ(f.name, e.name) << c.what;
            EXPECT_EQ(f.port1In, e.port1In) << c.what << " " << f.name.toStdString();
            EXPECT_EQ(f.port4In, e.port4In) << c.what << " " << f.name.toStdString();
            EXPECT_EQ(f.port1Out, e.port1Out) << c.what << " " << f.name.toStdString();
            EXPECT_EQ(f.port4Out, e.port4Out) << c.what << " " << f.name.toStdString();
        }
    }
}

TEST(PortNameStrategies, HostPortsCountOnlyInsideADawHost)
{
    const CPortNameStrategy* mac = CPortNameStrategy::primaryStrategies()[0];
    // Not an empty list: it still holds "Not Assigned". That entry must not make a strategy apply,
    // which the last check of the first family confirms.
    const PortEntryList none = ports({});
    const PortEntryList host = hostPorts({"Corvel TIRN6/TIRN8 Port1"});
    EXPECT_TRUE(mac->applies(0, none, none, host));
    EXPECT_FALSE(mac->applies(1, none, none, host));
    EXPECT_FALSE(mac->applies(2, none, none, host));
    EXPECT_FALSE(mac->applies(1, none, none, none));
    // The legacy family tells inputs from outputs.
    const CPortNameStrategy* legacy = CPortNameStrategy::primaryStrategies()[3];
    // The same name is offered once as an input and once as an output. An OUT name among the
    // inputs is no port of this family, so the strategy applies in the second call alone.
    EXPECT_FALSE(legacy->applies(1, ports({"CORVEL USB OUT 1-1"}), none, none));
    EXPECT_TRUE(legacy->applies(1, none, ports({"CORVEL USB OUT 1-1"}), none));
    // The secondary strategies sort ports but name no instruments: detect stays empty even for
    // names they know, and their instrument comparison gives 0, which leaves the order of two
    // instruments as it is.
    for (const CPortNameStrategy* s : CPortNameStrategy::secondaryStrategies()) {
        EXPECT_FALSE(s->applies(0, ports({"TIRN6/TIRN8"}), ports({"TIRN6/TIRN8 Main"}), none));
        EXPECT_TRUE(s->detect(1, ports({"TIRN6/TIRN8"}), ports({"TIRN6/TIRN8 Main"}), none).isEmpty());
        EXPECT_EQ(s->compareInstruments(QStringLiteral("TIRN6/TIRN8 2"), QStringLiteral("TIRN6/TIRN8")), 0);
    }
}

TEST(PortNameStrategies, PortComparisons)
{
    enum Set { Primary, Secondary };
    // One comparison of a with b. The strategy number is an index into the primary or secondary
    // list, and sign is -1 when a goes first, 1 when b does and 0 when the strategy has no
    // preference.
    struct Case {
        Set set;
        int strategy;
        bool output;
        const char* a;
        const char* b;
        int sign;
    };
    // The instrument weighs more than the port: Port4 of the first instrument goes before Port1 of
    // the second. A name outside the family goes behind one inside it, and two outsiders compare
    // as 0, so a stable sort can keep them as read. In the output comparison an IN name counts as
    // an outsider, which puts it last although 10 and 9 are not compared at all.
    const Case cases[] = {
        {Primary, 2, false, "2- Corvel TIRN6/TIRN8-1", "Corvel TIRN6/TIRN8-1", 1},
        {Primary, 2, false, "Corvel TIRN6/TIRN8-4 (3)", "2- Corvel TIRN6/TIRN8-4", 1},
        {Primary, 3, false, "CORVEL USB IN 10-1", "CORVEL USB IN 9-1", 1},
        {Primary, 3, true, "CORVEL USB IN 10-1", "CORVEL USB OUT 9-1", 1}, // an input is no output
        {Primary, 3, true, "CORVEL USB OUT 1-2", "CORVEL USB OUT 1-1", 1}, // same device: by text
        {Primary, 0, false, "Corvel TIRN6/TIRN8 Port4", "Corvel TIRN6/TIRN8 2 Port1", -1},
        {Primary, 0, false, "Other", "Corvel TIRN6/TIRN8 Port1", 1},
        {Primary, 0, false, "Corvel TIRN6/TIRN8 Port1", "Other", -1},
        {Primary, 0, false, "Other", "Another", 0},
        {Secondary, 1, true, "TIRN6/TIRN8 Main", "TIRN6/TIRN8(2) Main", -1},
        {Secondary, 1, true, "TIRN6/TIRN8(3) Main", "TIRN6/TIRN8(2) Main", 1},
        {Secondary, 0, false, "TIRN6/TIRN8 2", "TIRN6/TIRN8 2", 0},
        {Secondary, 0, false, "TIRN6/TIRN8", "TIRN6/TIRN8 2", -1},
        // Numbers far beyond an int still order, without overflow.
        {Primary, 3, false, "CORVEL USB IN 99999999999999999999-1", "CORVEL USB IN 1-1", 1},
    };
    for (const Case& c : cases) {
        const CPortNameStrategy* s = c.set == Primary ? CPortNameStrategy::primaryStrategies()[c.strategy]
                                                      : CPortNameStrategy::secondaryStrategies()[c.strategy];
        const QString a = QString::fromUtf8(c.a);
        const QString b = QString::fromUtf8(c.b);
        const int order = c.output ? s->compareOutputs(a, b) : s->compareInputs(a, b);
        // The comparisons may return a number of any size, so it is reduced to -1, 0 or 1 first:
        // an order of 7 gives 1 - 0 = 1, and -7 gives 0 - 1 = -1.
        EXPECT_EQ((order > 0) - (order < 0), c.sign) << c.a << " / " << c.b;
    }
}

TEST(PortNameStrategies, SortKeepsIndexZeroAndNamesOfNoFamily)
{
    // The list mixes three primary families with names of none. After the sort the families stand
    // in strategy order, and "zeta", "alpha" and "TIRN6/TIRN8 Main" follow in the order they were
    // read.
    PortEntryList list = ports({"zeta", "Corvel TIRN6/TIRN8 2 Port1", "alpha", "Corvel TIRN6/TIRN8 Port4",
                                "TIRN6/TIRN8 Main", "Corvel TIRN6/TIRN8-1", "CORVEL USB IN 1-1"});
    sortByStrategies(list, CPortNameStrategy::primaryStrategies(), &CPortNameStrategy::compareInputs);
    EXPECT_EQ(names(list),
              QStringList({kNotAssigned, "Corvel TIRN6/TIRN8 Port4", "Corvel TIRN6/TIRN8 2 Port1",
                           "Corvel TIRN6/TIRN8-1", "CORVEL USB IN 1-1", "zeta", "alpha", "TIRN6/TIRN8 Main"}));
    // Works on the list already sorted above. The name that the primary strategies left last is
    // one of a secondary family, so it now moves up to index 1, right behind "Not Assigned".
    sortByStrategies(list, CPortNameStrategy::secondaryStrategies(), &CPortNameStrategy::compareInputs);
    EXPECT_EQ(list[0].name, kNotAssigned);
    EXPECT_EQ(list[1].name, QStringLiteral("TIRN6/TIRN8 Main"));

    // One port besides "Not Assigned" stays where it was read.
    PortEntryList two = ports({"zeta"});
    sortByStrategies(two, CPortNameStrategy::primaryStrategies(), &CPortNameStrategy::compareInputs);
    EXPECT_EQ(names(two), QStringList({kNotAssigned, "zeta"}));
}
