// Feeds port names made from arbitrary bytes through the instrument's name
// matching: the test of one name, the order of two, the proposal of port
// pairs from a host list and the sorted audio-input list.
//
// Input: names separated by newlines (Latin-1), at most 64.
//
// Checked: the test of a name agrees with its reading; the order is
// antisymmetric; a proposal keeps the first entry in pairs 2 and 3 and puts
// only instrument ports of the second entry's device into pairs 0 and 1; a
// sorted list keeps every entry, ends with "Not Assigned" and has no
// neighbours out of order.

#include "core/memory/InstrumentPortName.h"
#include "core/memory/N4VIMemAPI.h"
#include "core/memory/fuzz/FuzzMemory.h"
#include "tests/support/FuzzRequire.h"

#include <cstddef>
#include <cstdint>

using FuzzSupport::require;

namespace {

int sign(int value)
{
    return (value > 0) - (value < 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    N4VIMemAPI* core = fuzzMemory();
    const QList<QByteArray> parts =
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)).split('\n').mid(0, 64);
    HostPortList list;
    for (const QByteArray& part : parts) {
        list.append({part, part});
        const N4VMemory::InstrumentPortName read = N4VMemory::readInstrumentPortName(QString::fromLatin1(part));
        require(core->isInstrumentPortName(part.constData()) == read.matches || part.contains('\0'),
                "the test agrees with the reading");
        require(!read.matches || read.device >= 0, "a device number is not negative");
    }
    for (qsizetype i = 0; i + 1 < list.size(); ++i) {
        const QString a = QString::fromLatin1(list[i].name);
        const QString b = QString::fromLatin1(list[i + 1].name);
        require(sign(N4VIMemAPI::compareInstrumentPortNames(a, b)) ==
                    -sign(N4VIMemAPI::compareInstrumentPortNames(b, a)),
                "the order is antisymmetric");
    }

    HostPortEntry pairs[4];
    const std::int32_t proposed = core->proposePortPairs(list, pairs);
    require(proposed == 0 || proposed == 1 || proposed == E_FAIL, "a proposal's result");
    if (proposed != E_FAIL) {
        const HostPortEntry& none = list.front();
        const N4VMemory::InstrumentPortName second =
            N4VMemory::readInstrumentPortName(QString::fromLocal8Bit(list[1].name));
        const int device = second.matches ? second.device : 1;
        for (int j = 0; j < 4; ++j) {
            const bool isNone = pairs[j].name == none.name && pairs[j].identifier == none.identifier;
            if (j >= 2 || proposed == 1) {
                require(isNone, "pairs 2 and 3, and a failed proposal, hold no port");
                continue;
            }
            if (isNone)
                continue;
            const N4VMemory::InstrumentPortName read =
                N4VMemory::readInstrumentPortName(QString::fromLocal8Bit(pairs[j].name));
            require(read.matches && read.device == device, "a proposed port is the device's");
        }
    }

    HostPortList sorted;
    core->sortedHostAudioInputs(&sorted, &list);
    require(sorted.size() == list.size() + 1, "every entry is kept");
    require(sorted.back().name == "Not Assigned", "the list ends with Not Assigned");
    for (qsizetype i = 0; i + 2 < sorted.size(); ++i)
        require(N4VIMemAPI::compareInstrumentPortNames(QString::fromLocal8Bit(sorted[i].name),
                                                       QString::fromLocal8Bit(sorted[i + 1].name)) <= 0,
                "no neighbours out of order");
    return 0;
}
