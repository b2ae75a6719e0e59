#include "content/ContentTypes.h"

#include <array>

namespace ContSrv {
namespace {

// One row per kind 0..24, in kind order.
constexpr std::array<ContentTypeNames, 25> kNames{{
    {"", "", "", "", ""},                                                  // Void
    {"%03d-Template%s", ".mlt", "template/", "template.cfg", ""},          // Template
    {"%03d-Master%s", ".mst", "master/", "master.cfg", ""},                // Master
    {"%03d-Performance%s", ".pfm", "performance/", "performance.cfg", ""}, // Performance
    {"%06X-Voice%s", ".vce", "voice/", "voice.cfg", ""},                   // Voice
    {"%04d-Waveform%s", ".wfm", "waveform/", "waveform.cfg", ""},          // Waveform
    {"%03d-Arpeggio%s", ".arp", "arpeggio/", "arpeggio.cfg", ""},          // Arpeggio
    {"%03d-Pattern%s", ".ptn", "pattern/", "pattern.cfg", ""},             // Pattern
    {"%03d-Song%s", ".sng", "song/", "song.cfg", ""},                      // Song
    {"%03d-Remote%s", ".rmt", "remote/", "remote.cfg", ""},                // Remote
    {"", ".wfm", "waveform/", "waveform.cfg", ""},                         // PresetWaveform
    {"", ".arp", "arpeggio/", "arpeggio.cfg", ""},                         // PresetArpeggio
    {"", ".sng", "song/", "song.cfg", ""},                                 // PresetSong
    {"", ".ptn", "pattern/", "pattern.cfg", ""},                           // PresetPattern
    {"", "", "", "", "system.sys"},                                        // System
    {"", "", "", "", "favorite.fvt"},                                      // Favorite
    {"", "", "", "", "songchain.sch"},                                     // SongChain
    {"", "", "", "", "seqchain.sqc"},                                      // SeqChain
    {"%03d-Pattern%s", ".pch", "pattern/", "", ""},                        // PatternChain
    {"%03d-Pattern%s", ".pmt", "pattern/", "", ""},                        // PatternMixing
    {"%03d-Song%s", ".smt", "song/", "", ""},                              // SongMixing
    {"%04d-Waveform%s", ".wim", "", "", ""},                               // WaveImage
    {"", ".smt", "song/", "", ""},                                         // PresetSongMixing
    {"", ".mlt", "template/", "template.cfg", ""},                         // PresetTemplate
    {"", ".mlt", "inittemplate/", "inittemplate.cfg", ""},                 // InitialTemplate
}};

} // namespace

const ContentTypeNames& getContentTypeNames(std::uint32_t type)
{
    return type < kNames.size() ? kNames[type] : kNames[0];
}

} // namespace ContSrv
