/*
 * Holds a constant table with the file naming of each named content kind and looks rows up by
 * using the kind as the index. That lookup is right only while row n describes kind n, which two
 * compile-time checks enforce.
 */
#include "content/ContentTypes.h"

#include <iterator>

namespace ContSrv {
namespace {

// The names of every kind that has names (0 to 24), one row per kind in
// kind order; the key column lets the compiler check both.
struct KindNames {
    _ContType kind;
    ContentTypeNames names;
};

// Format, number and extension make a file name: 7 with ".mlt" gives "007-Template.mlt", while
// voices count in hexadecimal, so 255 gives "0000FF-Voice.vce". Pattern, PatternChain and
// PatternMixing share format and subdirectory, and only the extension keeps their files for one
// number apart.
constexpr KindNames kNames[] = {
    {ContType_Void, {"", "", "", "", ""}},
    {ContType_Template, {"%03d-Template%s", ".mlt", "template/", "template.cfg", ""}},
    {ContType_Master, {"%03d-Master%s", ".mst", "master/", "master.cfg", ""}},
    {ContType_Performance, {"%03d-Performance%s", ".pfm", "performance/", "performance.cfg", ""}},
    {ContType_Voice, {"%06X-Voice%s", ".vce", "voice/", "voice.cfg", ""}},
    {ContType_Waveform, {"%04d-Waveform%s", ".wfm", "waveform/", "waveform.cfg", ""}},
    {ContType_Arpeggio, {"%03d-Arpeggio%s", ".arp", "arpeggio/", "arpeggio.cfg", ""}},
    {ContType_Pattern, {"%03d-Pattern%s", ".ptn", "pattern/", "pattern.cfg", ""}},
    {ContType_Song, {"%03d-Song%s", ".sng", "song/", "song.cfg", ""}},
    {ContType_Remote, {"%03d-Remote%s", ".rmt", "remote/", "remote.cfg", ""}},
    {ContType_PresetWaveform, {"", ".wfm", "waveform/", "waveform.cfg", ""}},
    {ContType_PresetArpeggio, {"", ".arp", "arpeggio/", "arpeggio.cfg", ""}},
    {ContType_PresetSong, {"", ".sng", "song/", "song.cfg", ""}},
    {ContType_PresetPattern, {"", ".ptn", "pattern/", "pattern.cfg", ""}},
    {ContType_System, {"", "", "", "", "system.sys"}},
    {ContType_Favorite, {"", "", "", "", "favorite.fvt"}},
    {ContType_SongChain, {"", "", "", "", "songchain.sch"}},
    {ContType_SeqChain, {"", "", "", "", "seqchain.sqc"}},
    {ContType_PatternChain, {"%03d-Pattern%s", ".pch", "pattern/", "", ""}},
    {ContType_PatternMixing, {"%03d-Pattern%s", ".pmt", "pattern/", "", ""}},
    {ContType_SongMixing, {"%03d-Song%s", ".smt", "song/", "", ""}},
    {ContType_WaveImage, {"%04d-Waveform%s", ".wim", "", "", ""}},
    {ContType_PresetSongMixing, {"", ".smt", "song/", "", ""}},
    {ContType_PresetTemplate, {"", ".mlt", "template/", "template.cfg", ""}},
    {ContType_InitialTemplate, {"", ".mlt", "inittemplate/", "inittemplate.cfg", ""}},
};
// The order check below cannot notice a row missing at the end; this count does. A new named kind
// needs its row and a new last kind here.
static_assert(std::size(kNames) == ContType_InitialTemplate + 1, "one row for every named kind");
static_assert(
    [] {
        for (std::size_t i = 0; i < std::size(kNames); ++i) {
            // Two swapped rows would otherwise compile and give one kind the file names of
            // another.
            if (kNames[i].kind != i)
                return false;
        }
        return true;
    }(),
    "rows in kind order");

} // namespace

const ContentTypeNames& getContentTypeNames(std::uint32_t type)
{
    // Kind 24 is the last index; 25 or 0xFFFFFFFF falls back to the empty texts of row 0. The
    // reference stays valid for the whole run, as the table is static.
    return type < std::size(kNames) ? kNames[type].names : kNames[0].names;
}

} // namespace ContSrv
