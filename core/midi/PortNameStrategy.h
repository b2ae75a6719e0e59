#pragma once

// The port-name strategies: each knows how one family of MIDI drivers names
// the instrument's ports. Four detect instruments (the primary set, asked in
// this order): Mac driver names, the doubled names a DAW host on the Mac
// shows, Windows class-driver names and legacy Windows USB driver names.
// Two only take part in sorting (the secondary set): network and FireWire
// port names.
//
// A strategy matches a port's name after portText (the ALSA client part in
// front of the port's own name dropped); every match of a name against a
// port or instrument pattern is a whole-text match. The strategies are
// stateless singletons that live until the process ends; their patterns
// are the editor core's shared ones.
//
// Host modes: 1 the stand-alone host (instruments need ports 1 and 4 each
// way from the transport), 0 a DAW host (port 1 out is a host port), any
// other value no host connection (as a DAW host, without host ports).

#include "core/console_export.h"
#include "core/midi/PortEntry.h"

#include <QString>

#include <array>

class CONSOLE_API CPortNameStrategy {
public:
    // True when a raw input or output name, or (in host mode 0 only) a raw
    // host-port name, is one of this family's ports.
    virtual bool applies(int hostMode, const PortEntryList& inputs, const PortEntryList& outputs,
                         const PortEntryList& hostPorts) const = 0;
    // The instruments of this family, in order of their first port (inputs,
    // then outputs, then host ports).
    virtual InstrumentPortSetList detect(int hostMode, const PortEntryList& inputs, const PortEntryList& outputs,
                                         const PortEntryList& hostPorts) const = 0;
    // Negative: a before b; positive: after; 0: this strategy does not
    // decide (ask the next one).
    virtual int compareInputs(const QString& a, const QString& b) const = 0;
    virtual int compareOutputs(const QString& a, const QString& b) const = 0;
    virtual int compareInstruments(const QString& a, const QString& b) const = 0;

    // Mac, MacMarlow, WDM, WinLegacy.
    static const std::array<const CPortNameStrategy*, 4>& primaryStrategies();
    // PNET, FW.
    static const std::array<const CPortNameStrategy*, 2>& secondaryStrategies();

protected:
    CPortNameStrategy() = default;
    // Never deleted: the singletons outlive every user.
    ~CPortNameStrategy() = default;
};

// The port-name text the patterns see: the name without the ALSA client
// part, i.e. without everything up to and including the first ": ".
CONSOLE_API QString portText(const QString& name);

// The name shown for a port: the doubled DAW-host form folded, then the
// maker's word dropped (a leading count stays), except for the legacy
// driver's port names 1 to 4, which stay as they are.
CONSOLE_API QString portDisplayName(const QString& name);

// The order of a port or instrument list: a bubble sort that never moves
// index 0 and leaves a list of two or fewer alone. Each neighbouring pair
// is put to the strategies in order: the first that decides, decides; ties
// keep their order.
using PortComparison = int (CPortNameStrategy::*)(const QString&, const QString&) const;
template <class Entry, std::size_t N>
void sortByStrategies(QList<Entry>& list, const std::array<const CPortNameStrategy*, N>& strategies,
                      PortComparison compare)
{
    if (list.size() <= 2)
        return;
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (qsizetype i = 1; i + 1 < list.size(); ++i) {
            for (const CPortNameStrategy* strategy : strategies) {
                const int order = (strategy->*compare)(list[i].name, list[i + 1].name);
                if (order > 0) {
                    list.swapItemsAt(i, i + 1);
                    swapped = true;
                }
                if (order != 0)
                    break;
            }
        }
    }
}
