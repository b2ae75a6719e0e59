/*
 * Fills parameter models with reproducible content for tests. One template draws values for a
 * single parameter group; the other functions walk the groups of a voice, master, remote or multi
 * and call it on each. They share the caller's generator, so the order of calls decides which
 * value a parameter gets: adding or moving a call changes what is drawn after it.
 */
#pragma once

// Parameter models filled with random in-range values, for round trips:
// each value is drawn from the parameter's own range and written through
// the model.

#include "modeltree/ModelParameters.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/MasterParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/RemoteParameterModel.h"
#include "parammodel/VoiceParameterModel.h"

#include <cstdint>
#include <random>

namespace BulkTest {

// Every parameter of group set to a random value of its range.
template <class T> void randomize(ModelSrv::ModelParameters<T>& group, std::mt19937& random)
{
    for (std::uint16_t i = 0; i < group.getElementSum(); ++i) {
        // The limits are read for the current index, so the parameter has to be selected before
        // the two calls below.
        group.setCurrentIndex(i);
        T low = 0;
        T high = 0;
        group.getCurrentMin(low);
        group.getCurrentMax(high);
        // An inverted range holds no value to draw, and uniform_int_distribution requires low <=
        // high; such a parameter keeps what it had.
        if (high < low)
            continue;
        // Drawn as unsigned because the standard does not allow uniform_int_distribution over
        // 8-bit types.
        const T value = static_cast<T>(std::uniform_int_distribution<unsigned>(low, high)(random));
        group.set(&value, i, false);
    }
}

// The voice of part (common, insertion, elements) with the part's EQ and
// arpeggio, named name.
inline void randomizeVoice(CMA::VoiceParameterModel& voice, CMA::MultiParameterModel& multi,
                           CMA::ArpeggioParameterModel& arpeggio, std::uint16_t part, std::mt19937& random,
                           const char* name)
{
    randomize(voice.common.param8, random);
    randomize(voice.insertion.param8, random);
    randomize(voice.insertion.param16, random);
    for (std::uint16_t b = 0; b < voice.insertion.blocks.getElementCount(); ++b)
        randomize(voice.insertion.blocks[b].param16, random);
    for (std::uint16_t e = 0; e < voice.elements.getElementCount(); ++e) {
        randomize(voice.elements[e].param8, random);
        randomize(voice.elements[e].param16, random);
    }
    randomize(multi.parts[part].eq.param8, random);
    // The arpeggio common belongs to no single part, so filling several parts in turn leaves the
    // values drawn by the last call.
    randomize(arpeggio.common.param8, random);
    randomize(arpeggio.common.param16, random);
    randomize(arpeggio.parts[part].param8, random);
    randomize(arpeggio.parts[part].param16, random);
    char text[32] = {};
    // Copies at most 31 characters; the zeroed array supplies the terminator.
    for (std::size_t i = 0; name[i] != '\0' && i + 1 < sizeof text; ++i)
        text[i] = name[i];
    voice.common.name.setToServer(text, ModelSrv::ModelPartIndex_All, &voice, true);
}

inline void randomizeMaster(CMA::MasterParameterModel& master, std::mt19937& random)
{
    randomize(master.common.param8, random);
    for (std::uint16_t z = 0; z < master.zone.getElementCount(); ++z)
        randomize(master.zone[z].param8, random);
}

inline void randomizeRemote(CMA::RemoteParameterModel& remote, std::mt19937& random)
{
    randomize(remote.common.param8, random);
    for (std::uint16_t c = 0; c < remote.controllers.getElementCount(); ++c)
        randomize(remote.controllers[c].param8, random);
}

// The multi's common, effects and first parts with their EQs and arpeggios.
inline void randomizeMulti(CMA::MultiParameterModel& multi, CMA::ArpeggioParameterModel& arpeggio, std::uint16_t parts,
                           std::mt19937& random)
{
    // For the effects only the 8-bit groups are drawn; reverb.param16, for one, is not written
    // directly here.
    randomize(multi.common.param8, random);
    randomize(multi.reverb.param8, random);
    randomize(multi.chorus.param8, random);
    randomize(multi.masterEq.param8, random);
    randomize(multi.masterEffect.param8, random);
    for (std::uint16_t a = 0; a < multi.audioInputParts.getElementCount(); ++a)
        randomize(multi.audioInputParts[a].param8, random);
    randomize(arpeggio.common.param8, random);
    randomize(arpeggio.common.param16, random);
    // A count above the multi's own number of parts is cut to it. The arpeggio model must have at
    // least as many parts as are filled.
    for (std::uint16_t p = 0; p < parts && p < multi.parts.getElementCount(); ++p) {
        randomize(multi.parts[p].param8, random);
        randomize(multi.parts[p].eq.param8, random);
        randomize(arpeggio.parts[p].param8, random);
        randomize(arpeggio.parts[p].param16, random);
    }
}

} // namespace BulkTest
