#pragma once

// The multimedia-MIDI calls of the transport, on the ALSA sequencer.
//
// Devices are the ports of other sequencer clients (and the in-process
// loopback devices of MidiLoopback.h), listed per direction in a stable
// order: by device name, then by client and port number. Device names are
// made by WinMM::midiDeviceName (MidiLoopback.h) from the client and port
// names: they never carry client or port numbers, so an instrument that is
// plugged in again under a new client number keeps its name and, among the
// same devices, its position. Clients of equal names are numbered so that
// two identical instruments stay apart, and a client keeps its number while
// it stays plugged in: one seen for the first time takes the lowest number
// free for its name (clients that come together in the order of their
// client numbers), and one no longer listed frees its number. Unplugging the
// first of two equal instruments therefore leaves the second one its name.
// The program is one sequencer client; each open input or output is one port
// of it, connected to the device's port. Without a sequencer (no /dev/snd)
// only the loopback devices are listed.
//
// Callbacks run on a thread of the layer, like a driver's: input notices
// (MIM_DATA, MIM_LONGDATA) and output completions (MOM_DONE) arrive from
// another thread than the caller's (a short message straight from the
// thread that reads the device, when nothing waits before it). MIM_OPEN,
// MIM_CLOSE, MOM_OPEN, MOM_CLOSE and the queued buffers returned by a reset
// arrive on the calling thread, before the call returns; an output message
// that is being sent when the reset comes is cut short and returned by the
// layer's thread, also before the reset returns. A header is handed to its
// callback only once the layer is finished with it: an input header is
// marked done before the callback, and an output header is marked done
// right after its MOM_DONE callback returned, so whoever sees the done flag
// (midiHeaderFlags) may reuse it.
//
// Long output messages go out as sequencer events: system-exclusive bytes
// as raw sysex events (so a chunk of a longer message need not begin with
// F0), channel and system messages among them as the sequencer's own note,
// controller, ... events. A header is done once its message has left the
// computer: for a hardware port (a kernel client's MIDI port) the layer
// writes no faster than the port's pace (MIDI's wire speed, 3,125 bytes a
// second, unless midiOutSetBytesPerSecond says otherwise) and never fills
// more than three quarters of the kernel's 4 KiB MIDI buffer by its own
// reckoning. The layer cannot see that buffer: no byte is dropped as long
// as this process is the port's only writer and the device takes bytes at
// least as fast as the pace; a slower device loses bytes although its
// headers come back done. Software ports take the events at once, long
// system-exclusive runs in pieces that fit the sequencer's event pools. A
// message that could not be sent whole (the device refused it or went away,
// or a reset cut it short) is done with MHDR_FAILED set as well.
//
// Devices that go away are noticed from the sequencer's announcements: an
// open handle of such a device fails every later call with MMSYSERR_NODRIVER
// and must be closed. Every change of the device lists raises the device-
// change notice (midiAddDeviceChangeCallback).
//
// Input arrives as short messages (MIM_DATA, status in the lowest byte) and
// as system-exclusive fragments in the queued input buffers (MIM_LONGDATA),
// a fragment larger than a buffer continuing in the next one; data for which
// no buffer is queued is lost.

#include "platform/winmm/winmm_export.h"

#include <atomic>
#include <cstdint>

using MMRESULT = std::uint32_t;
using DWORD_PTR = std::uintptr_t;

struct MidiInDevice;
struct MidiOutDevice;
using HMIDIIN = MidiInDevice*;
using HMIDIOUT = MidiOutDevice*;

inline constexpr MMRESULT MMSYSERR_NOERROR = 0;
inline constexpr MMRESULT MMSYSERR_ERROR = 1;
inline constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
inline constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
inline constexpr MMRESULT MMSYSERR_NODRIVER = 6;
inline constexpr MMRESULT MMSYSERR_NOMEM = 7;
inline constexpr MMRESULT MMSYSERR_NOTSUPPORTED = 8;
inline constexpr MMRESULT MMSYSERR_INVALFLAG = 10;
inline constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
inline constexpr MMRESULT MIDIERR_UNPREPARED = 64;
inline constexpr MMRESULT MIDIERR_STILLPLAYING = 65;
inline constexpr MMRESULT MIDIERR_NOTREADY = 67;

// Callback notices.
inline constexpr std::uint32_t MIM_OPEN = 0x3C1;
inline constexpr std::uint32_t MIM_CLOSE = 0x3C2;
inline constexpr std::uint32_t MIM_DATA = 0x3C3;
inline constexpr std::uint32_t MIM_LONGDATA = 0x3C4;
inline constexpr std::uint32_t MIM_ERROR = 0x3C5;
inline constexpr std::uint32_t MIM_LONGERROR = 0x3C6;
inline constexpr std::uint32_t MIM_MOREDATA = 0x3CC;
inline constexpr std::uint32_t MOM_OPEN = 0x3C7;
inline constexpr std::uint32_t MOM_CLOSE = 0x3C8;
inline constexpr std::uint32_t MOM_DONE = 0x3C9;

// Open flags: a callback function, or none.
inline constexpr std::uint32_t CALLBACK_NULL = 0x00000000;
inline constexpr std::uint32_t CALLBACK_FUNCTION = 0x00030000;

// Header flags.
inline constexpr std::uint32_t MHDR_DONE = 0x1;
inline constexpr std::uint32_t MHDR_PREPARED = 0x2;
inline constexpr std::uint32_t MHDR_INQUEUE = 0x4;
// The layer's own: set together with MHDR_DONE when the message was not sent whole.
inline constexpr std::uint32_t MHDR_FAILED = 0x80000000;

struct MIDIHDR {
    char* lpData;
    std::uint32_t dwBufferLength;
    std::uint32_t dwBytesRecorded;
    DWORD_PTR dwUser;
    std::uint32_t dwFlags; // changed by the layer on its own thread: read with midiHeaderFlags
    MIDIHDR* lpNext;
    DWORD_PTR reserved;
    std::uint32_t dwOffset;
    DWORD_PTR dwReserved[8];
};

// The header's flags as the layer last published them.
inline std::uint32_t midiHeaderFlags(const MIDIHDR& header)
{
    return std::atomic_ref<std::uint32_t>(const_cast<std::uint32_t&>(header.dwFlags)).load(std::memory_order_acquire);
}

// Device names are longer here than on the original platform: a sequencer
// client name and port name together take up to 127 characters.
inline constexpr int MAXPNAMELEN = 160;

struct MIDIINCAPSW {
    std::uint16_t wMid;
    std::uint16_t wPid;
    std::uint32_t vDriverVersion;
    char16_t szPname[MAXPNAMELEN]; // NUL-terminated
    std::uint32_t dwSupport;
};

struct MIDIOUTCAPSW {
    std::uint16_t wMid;
    std::uint16_t wPid;
    std::uint32_t vDriverVersion;
    char16_t szPname[MAXPNAMELEN]; // NUL-terminated
    std::uint16_t wTechnology;
    std::uint16_t wVoices;
    std::uint16_t wNotes;
    std::uint16_t wChannelMask;
    std::uint32_t dwSupport;
};
inline constexpr std::uint16_t MOD_MIDIPORT = 1;

using MidiInCallback = void (*)(HMIDIIN, std::uint32_t message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2);
using MidiOutCallback = void (*)(HMIDIOUT, std::uint32_t message, DWORD_PTR instance, DWORD_PTR param1,
                                 DWORD_PTR param2);

// Device-change notices: called on a thread of the layer whenever devices
// came or went. A callback must not add or remove callbacks of other
// threads' interest; after midiRemoveDeviceChangeCallback returns it is not
// called any more. midiDeviceChangeCount counts the notices since start.
using MidiDeviceChangeCallback = void (*)(DWORD_PTR instance);
WINMM_API void midiAddDeviceChangeCallback(MidiDeviceChangeCallback callback, DWORD_PTR instance);
WINMM_API void midiRemoveDeviceChangeCallback(MidiDeviceChangeCallback callback, DWORD_PTR instance);
WINMM_API std::uint32_t midiDeviceChangeCount();

// Milliseconds of a monotonic clock (wraps after 49 days).
WINMM_API std::uint32_t timeGetTime();

WINMM_API std::uint32_t midiInGetNumDevs();
WINMM_API std::uint32_t midiOutGetNumDevs();
// deviceId is 0-based; MMSYSERR_BADDEVICEID past the end, MMSYSERR_INVALPARAM
// for a null record or a size smaller than the record.
WINMM_API MMRESULT midiInGetDevCapsW(std::uintptr_t deviceId, MIDIINCAPSW* caps, std::uint32_t size);
WINMM_API MMRESULT midiOutGetDevCapsW(std::uintptr_t deviceId, MIDIOUTCAPSW* caps, std::uint32_t size);

// Input: open (stopped), queue buffers, start; stop keeps the buffers,
// reset returns them all (MIM_LONGDATA, done, 0 bytes or what they hold);
// close refuses while buffers are queued (MIDIERR_STILLPLAYING).
WINMM_API MMRESULT midiInOpen(HMIDIIN* handle, std::uint32_t deviceId, MidiInCallback callback, DWORD_PTR instance,
                              std::uint32_t flags);
WINMM_API MMRESULT midiInClose(HMIDIIN handle);
WINMM_API MMRESULT midiInPrepareHeader(HMIDIIN handle, MIDIHDR* header, std::uint32_t size);
WINMM_API MMRESULT midiInUnprepareHeader(HMIDIIN handle, MIDIHDR* header, std::uint32_t size);
WINMM_API MMRESULT midiInAddBuffer(HMIDIIN handle, MIDIHDR* header, std::uint32_t size);
WINMM_API MMRESULT midiInStart(HMIDIIN handle);
WINMM_API MMRESULT midiInStop(HMIDIIN handle);
WINMM_API MMRESULT midiInReset(HMIDIIN handle);

// Output: a long message is queued and sent in order on the layer's thread;
// MOM_DONE follows when it has left the computer (MHDR_FAILED marks one that
// did not). Reset returns every queued header, failed; close refuses while any
// is queued. A device that has gone answers MMSYSERR_NODRIVER.
WINMM_API MMRESULT midiOutOpen(HMIDIOUT* handle, std::uint32_t deviceId, MidiOutCallback callback, DWORD_PTR instance,
                               std::uint32_t flags);
WINMM_API MMRESULT midiOutClose(HMIDIOUT handle);
WINMM_API MMRESULT midiOutPrepareHeader(HMIDIOUT handle, MIDIHDR* header, std::uint32_t size);
WINMM_API MMRESULT midiOutUnprepareHeader(HMIDIOUT handle, MIDIHDR* header, std::uint32_t size);
WINMM_API MMRESULT midiOutLongMsg(HMIDIOUT handle, MIDIHDR* header, std::uint32_t size);
// A packed short message: status in the lowest byte, then the data bytes.
// MIDIERR_NOTREADY when the device is still there but took nothing (its
// output stayed full), MMSYSERR_NODRIVER when it has gone.
WINMM_API MMRESULT midiOutShortMsg(HMIDIOUT handle, std::uint32_t message);
WINMM_API MMRESULT midiOutReset(HMIDIOUT handle);
// The pace of a hardware port (bytes a second, 1 to 1,000,000; MIDI's DIN
// speed, 3,125, until set), for every open handle of that port and until
// the sequencer is closed. A port behind a slower device (or a slower MIDI
// interface) needs the device's own speed, or bytes are lost.
// MMSYSERR_INVALPARAM out of range, MMSYSERR_NOTSUPPORTED for a port that
// is not paced (software and loopback ports take events at once).
WINMM_API MMRESULT midiOutSetBytesPerSecond(HMIDIOUT handle, std::uint32_t bytesPerSecond);
