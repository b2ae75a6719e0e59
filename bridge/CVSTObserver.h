#pragma once

// One host parameter's observer: it carries the parameter's value between
// the editor and the host's controller and wraps editor-side changes in the
// begin and end edit gestures a host expects. Made by getVSTObserverObject
// for the plug-in, which owns it and ends it with destroy after taking it
// off the connection.
//
// Threads: the callbacks run on the thread that reported the change (GUI or
// receive thread) or, for host values, on the host's audio thread; idle
// runs on the host's UI thread. Four recursive locks guard the fields, taken
// in the order gesture, timer, edit when a change is reported.

#include "bridge/VstBridgeApi.h"

#include <QObject>

#include <cstdint>
#include <mutex>

class N4VIMemAPI;

Q_DECLARE_INTERFACE(VstIObserver, "VstIObserver")

// The observers' stopwatch: a monotonic millisecond clock (QElapsedTimer)
// that tests stop and move on instead of waiting. Any thread.
namespace VstObserverClock {
std::int64_t nowMs();
void advance(std::int64_t ms);
// While stopped, the clock moves only by advance.
void setStopped(bool stopped);
} // namespace VstObserverClock

class CVSTObserver final : public QObject, public VstIObserver {
    Q_OBJECT
    Q_INTERFACES(VstIObserver)

public:
    // A run of changes that the bridge opened as one gesture by itself ends
    // this long after its last change (ms).
    static constexpr std::int64_t kTimedGestureMs = 2000;

    // The kinds: live outside voice mode, live in voice mode, always live.
    enum Kind : std::int32_t { kOutsideVoiceMode = 0, kInVoiceMode = 1, kAlways = 2 };

    CVSTObserver(void* context, ParamID id, std::int32_t block, std::int32_t param, std::int32_t channel,
                 VstPerformEditCallback perform, std::int32_t kind, VstBeginEditCallback begin, VstEndEditCallback end);
    ~CVSTObserver() override;

    // VstIObserver
    void destroy() override;
    ParamID getId() override { return m_id; }
    std::int32_t getBlock() override { return m_block; }
    std::int32_t getParam() override { return m_param; }
    std::int32_t getChannel() override { return m_channel; }
    std::int32_t getKind() override { return m_kind; }
    // Ends a timed gesture once its last change is kTimedGestureMs old.
    void idle() override;

    // The bridge's side.
    // Live: a memory exists and the kind fits the editor mode now.
    bool isLive(N4VIMemAPI* memory) const;
    std::int32_t lastValue();
    void setLastValue(std::int32_t value);
    // performEdit of the value, outside every lock of the observer.
    void performEdit(std::int32_t value);
    // An editor change while the document is modified: a gesture of its own
    // unless the mouse holds one, then performEdit.
    void reportEdit(std::int32_t value);
    // A mouse press (2) or release (3) on a widget of this parameter.
    void mouseGesture(std::int32_t eventType);

    // What the gesture states are (for tests).
    bool isBegun();
    bool isTimed();
    bool isGestureOpen();

private:
    void sendBeginEdit();
    void sendEndEdit();

    void* const m_context;
    const ParamID m_id;
    const std::int32_t m_block;
    const std::int32_t m_param;
    const std::int32_t m_channel;
    const std::int32_t m_kind;
    const VstPerformEditCallback m_perform;
    const VstBeginEditCallback m_begin;
    const VstEndEditCallback m_end;
    // Guarded by m_gestureLock.
    bool m_gesture = false;
    // Guarded by m_editLock.
    bool m_begun = false;
    // Guarded by m_valueLock.
    std::int32_t m_lastValue = 0;
    // Standard recursive mutexes, which a thread checker sees.
    std::recursive_mutex m_valueLock;
    std::recursive_mutex m_editLock;
    std::recursive_mutex m_gestureLock;
    std::recursive_mutex m_timerLock;
    // Guarded by m_timerLock: a gesture the bridge opened waits to be
    // closed; when its timer last restarted (VstObserverClock ms, -1: null).
    bool m_timed = false;
    std::int64_t m_timerStartMs = -1;
};
