/*
 * Draws a piano keyboard that plays notes with the mouse, lights up received notes and, in drum
 * mode, switches and selects drum elements. Mouse handlers turn a point into a note through the
 * key geometry, then either hold one mouse note or paint on/off values across keys. Received notes
 * may arrive on another thread: they set atomic flags and raise a merged signal, and the GUI
 * thread repaints from those flags. Element state lives in bound parameters reached through
 * notifiers, or in a local list while nothing is bound. polish() must run after the note range
 * changes, because the geometry depends on the offset it computes.
 */
#include "widgets/CKeyboard.h"

#include "core/memory/N4VIMemAPI.h"
#include "platform/memapi/CSimpleNotifier.h"
#include "platform/memapi/TParamInfo.h"
#include "platform/threadcheck/HandOver.h"
#include "platform/utilities/Utilities.h"

#include <QDataStream>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Milliseconds on a process-wide monotonic clock.
qint64 nowMs()
{
    // The first call starts the clock, and the language guarantees that a static local is
    // initialised once even when two threads arrive together. Later calls just read it.
    static const QElapsedTimer clock = [] {
        QElapsedTimer c;
        c.start();
        return c;
    }();
    return clock.elapsed();
}

using ReceivedSignal = void (CKeyboard::*)();

// On the GUI thread the slot runs at once. Off it the signal reaches its
// slot through Qt's event queue, whose lock the thread checker cannot see:
// it is told of the hand-over (the keyboard's event() takes it over).
void raiseReceivedNoteSignal(CKeyboard* keyboard, ReceivedSignal signal)
{
    if (!NS_Utilities::mainThreadRunning())
        ThreadCheck::handOver(static_cast<const QObject*>(keyboard));
    emit(keyboard->*signal)();
}

} // namespace

// The select timer is single-shot, and each handled note-on restarts it, so a run of drum notes
// ends in one selection instead of one per note. Click focus matters too: Shift reaches
// keyPressEvent only while the widget has the focus.
CKeyboard::CKeyboard(QWidget* parent, const char* name)
    : TDoubleBuffered<QWidget>(parent)
    , m_localElements(kElements, false)
    , m_selectTimer(std::make_unique<QTimer>())
{
    if (name != nullptr)
        setObjectName(QString::fromUtf8(name));
    setFocusPolicy(Qt::ClickFocus);
    m_selectTimer->setSingleShot(true);
    connect(m_selectTimer.get(), &QTimer::timeout, this, &CKeyboard::slotSelectElement);
    connect(this, &CKeyboard::emitRecieveNoteOn, this, &CKeyboard::slotRecieveNoteOn);
    connect(this, &CKeyboard::emitRecieveNoteOff, this, &CKeyboard::slotRecieveNoteOff);
}

CKeyboard::~CKeyboard()
{
    // A note held with the mouse must not hang on the instrument.
    releaseMouseNote();
    unregisterEverywhere();
    m_selectTimer->stop();
    disconnect(m_selectTimer.get(), nullptr, this, nullptr);
    disconnect(this, &CKeyboard::emitRecieveNoteOn, this, &CKeyboard::slotRecieveNoteOn);
    disconnect(this, &CKeyboard::emitRecieveNoteOff, this, &CKeyboard::slotRecieveNoteOff);
    m_localElements.clear();
    // The notifiers are also Qt children of this widget. Deleting a child takes it out of its
    // parent's list, so the base destructor does not delete it again, and a QPointer whose object
    // is already gone yields null, which delete accepts.
    for (const QPointer<CSimpleNotifier>& notifier : std::as_const(m_elementNotifiers))
        delete notifier.data();
    delete m_selectNotifier.data();
}

// ---------------------------------------------------------------------------
// Ranges and geometry

bool CKeyboard::checkNoteRange(int note) const
{
    // Both limits matter: the first pair keeps the note a valid index into the flag array, the
    // second keeps it on the visible keyboard. The value -1, used for no key, fails here.
    return note >= 0 && note < kNotes && note >= m_noteNumMin && note <= m_noteNumMax;
}

bool CKeyboard::checkElementRange(int key) const
{
    return key >= m_drumKeyMin && key <= m_drumKeyMax;
}

// Written with min and max because std::clamp is undefined when the lower bound exceeds the upper
// one; here such a range gives m_drumKeyMin. A key of -1 from a missed hit test becomes the lowest
// drum key as long as that is not negative.
int CKeyboard::limitElement(int key) const
{
    return std::max(m_drumKeyMin, std::min(key, m_drumKeyMax));
}

int CKeyboard::convertNoteToElement(int note) const
{
    return checkNoteRange(note) ? note - m_drumKeyMin : -1;
}

int CKeyboard::getKeyCodeFromNote(int note) const
{
    return checkNoteRange(note) ? note % 12 : -1;
}

// Expects a position within the octave, 0 to 11, not a note number: note 25 has to be passed as 25
// % 12 = 1.
bool CKeyboard::isBlackKey(int code)
{
    return code == Cs || code == Ds || code == Fs || code == Gs || code == As;
}

// Gives the white key's place in its octave, and for a black key that of the white key on its
// left. The added 1 after code 4 makes up for the missing black key between E and F: code 4 gives
// 2, code 5 gives (5 + 1) / 2 = 3, code 11 gives 6.
int CKeyboard::getWhiteKeyNumber(int code)
{
    if (code < 0 || code > 11)
        return -1;
    return (code + (code > 4 ? 1 : 0)) / 2;
}

// A white key is two rectangles: an upper part narrowed by its black neighbours and a full-width
// lower part. A black key has only the upper one. With white keys 12 wide and black keys 8 wide, C
// has upper columns 0 to 8, C sharp 8 to 15, and D starts at 15, so neighbours share one border
// column.
bool CKeyboard::getKeyRectangles(int note, QRect& upper, QRect& lower) const
{
    if (!checkNoteRange(note))
        return false;
    const int w = m_whiteKeySize.width();
    const int hWhite = m_whiteKeySize.height();
    const int b = m_blackKeySize.width();
    const int hb = m_blackKeySize.height();
    const int code = note % 12;
    const int octave = note / 12;
    const int lowestOctave = m_noteNumMin / 12;
    const int white = getWhiteKeyNumber(code);
    // Shifts the octave left by the white keys hidden before the lowest note. If that note is 21,
    // an A, five white keys are hidden and the A starts at x = 0.
    const int x0 = (octave - lowestOctave) * m_octaveWidth - m_firstOctaveHideWhiteKeyCount * w;
    const int h = b / 2;
    int leftNotch = 0;
    int rightNotch = 0;
    if (isBlackKey(code))
        leftNotch = h;
    else if (code == D || code == E || code == G || code == A || code == B)
        leftNotch = h - 1;
    if (code == C || code == D || code == F || code == G || code == A)
        rightNotch = h - 1;
    // The outermost keys have no neighbour on the outer side, so they keep their full width there.
    if (note == m_noteNumMin)
        leftNotch = 0;
    else if (note == m_noteNumMax)
        rightNotch = 0;
    if (isBlackKey(code)) {
        upper = QRect(x0 + (white + 1) * w - leftNotch, 0, b, hb);
        lower = QRect();
    } else {
        const int x = x0 + white * w;
        upper = QRect(QPoint(x + leftNotch, 0), QPoint(x + w - 1 - rightNotch, hb - 1));
        lower = QRect(QPoint(x, hb), QPoint(x + w - 1, hWhite - 1));
    }
    return true;
}

// Exact hit test; a point outside the keys gives -1. On a border column shared by two keys the
// lower note wins, since notes are tried in ascending order.
int CKeyboard::getKeyFromPos(const QPoint& point) const
{
    const int w = m_whiteKeySize.width();
    if (w <= 0)
        return -1;
    // Finds the C of the octave under the point. With white keys 12 wide and a lowest note of 21,
    // x = 30 gives ((2 + 5) / 7 + 1) * 12 = 24. Twelve candidates are enough because no black key
    // straddles the edge between B and C. The division by 7 assumes that m_octaveWidth equals
    // seven white keys.
    const int first = ((point.x() / w + m_firstOctaveHideWhiteKeyCount) / 7 + m_noteNumMin / 12) * 12;
    for (int note = first; note < first + 12; ++note) {
        QRect upper;
        QRect lower;
        if (!getKeyRectangles(note, upper, lower))
            continue;
        if (upper.contains(point) || (!isBlackKey(note % 12) && lower.contains(point)))
            return note;
    }
    return -1;
}

// Looser hit test for dragging: y only chooses between the upper and lower key parts, so a pointer
// above or below the widget still finds the key in its column. Each key also accepts one extra
// column on its right.
int CKeyboard::getKeyFromPosCalcWidthArea(const QPoint& point) const
{
    const int w = m_whiteKeySize.width();
    const int hb = m_blackKeySize.height();
    if (w <= 0 || hb <= 0)
        return -1;
    const int first = ((point.x() / w + m_firstOctaveHideWhiteKeyCount) / 7 + m_noteNumMin / 12) * 12;
    const bool below = point.y() > hb;
    for (int note = first; note < first + 12; ++note) {
        QRect upper;
        QRect lower;
        if (!getKeyRectangles(note, upper, lower))
            continue;
        if (below) {
            // The black-key test is needed because an empty QRect has left 0 and right -1; with
            // the extra column, x = 0 would otherwise match a black key.
            if (!isBlackKey(note % 12) && lower.left() <= point.x() && point.x() <= lower.right() + 1)
                return note;
        } else if (upper.left() <= point.x() && point.x() <= upper.right() + 1) {
            return note;
        }
    }
    return -1;
}

// Velocity grows from the top edge down to the bottom of the black keys and stays at the maximum
// below that. With a maximum of 127 and black keys 64 high, y = 31 gives 127 / 63 * 31, cut to 62.
// The minimum is applied last, so it also catches points above the widget.
int CKeyboard::calculationVelocity(const QPoint& point) const
{
    const int hb = m_blackKeySize.height();
    if (hb <= 0)
        return 0;
    // A black key one pixel high puts every point at the maximum.
    const double scale = hb > 1 ? static_cast<double>(m_velocityMax) / (hb - 1) : static_cast<double>(m_velocityMax);
    int v = static_cast<int>(std::trunc(scale * point.y()));
    v = std::min(v, m_velocityMax);
    return std::max(v, m_velocityMin);
}

// The acquire load pairs with the release store in setNoteFlag, as receiving threads write these
// flags while the GUI thread reads them. A note outside the array reads as off.
bool CKeyboard::noteFlag(int note) const
{
    return note >= 0 && note < kNotes && m_noteFlags[static_cast<size_t>(note)].load(std::memory_order_acquire);
}

void CKeyboard::setNoteFlag(int note, bool on)
{
    if (note >= 0 && note < kNotes)
        m_noteFlags[static_cast<size_t>(note)].store(on, std::memory_order_release);
}

// The list index is the note number itself, counted from 0 and not from the lowest visible note.
// Flags are read one by one, so notes arriving meanwhile can make the result a mix of two moments.
QList<bool> CKeyboard::getNoteOnOffArray() const
{
    QList<bool> out;
    out.reserve(m_noteFlagCount);
    for (int note = 0; note < m_noteFlagCount; ++note)
        out.append(noteFlag(note));
    return out;
}

// Holds at most one mouse note: the old one is released before the new one sounds, so a glide
// sends keyOff, then keyOn. An invalid note just releases. With force, pressing the same key again
// retriggers it.
void CKeyboard::setMouseNote(int note, const QPoint& point, bool force)
{
    if (note == m_mouseNote && !force)
        return;
    if (checkNoteRange(m_mouseNote)) {
        const int released = m_mouseNote;
        setNoteFlag(released, false);
        // Cleared before the signal goes out, so a slot that ends up in releaseMouseNote finds
        // nothing held and no second keyOff follows.
        m_mouseNote = -1;
        emit keyOff(released, calculationVelocity(point));
        reDraw();
    }
    if (checkNoteRange(note)) {
        setNoteFlag(note, true);
        m_mouseNote = note;
        // Velocity 0 would be a note-off on the wire.
        emit keyOn(note, std::max(1, calculationVelocity(point)));
        reDraw();
    }
}

// Mouse moves can skip keys, so the line between two points is walked pixel by pixel and every key
// met gets m_dragValue. It sets a value and does not toggle, so crossing a key twice does no harm.
// The end with the larger x, or larger y on a vertical line, is not visited; callers write the key
// under the new point themselves.
void CKeyboard::interpolation(const QPoint& from, const QPoint& to)
{
    int previous = -1;
    auto visit = [&](const QPoint& p) {
        const int key = getKeyFromPosCalcWidthArea(p);
        if (key != -1 && key != previous) {
            setElementOnOffStateValue(key, m_dragValue);
            previous = key;
        }
    };
    if (from.x() == to.x()) {
        const int y1 = std::min(from.y(), to.y());
        const int y2 = std::max(from.y(), to.y());
        for (int y = y1; y < y2; ++y)
            visit(QPoint(from.x(), y));
        return;
    }
    // Ordering the points from left to right keeps the divisor positive. From (10, 0) to (20, 5),
    // x = 13 gives y = 3 * 5 / 10 = 1.
    const QPoint p1 = from.x() < to.x() ? from : to;
    const QPoint p2 = from.x() < to.x() ? to : from;
    for (int x = p1.x(); x < p2.x(); ++x)
        visit(QPoint(x, p1.y() + (x - p1.x()) * (p2.y() - p1.y()) / (p2.x() - p1.x())));
}

// ---------------------------------------------------------------------------
// Drum keys and selection

bool CKeyboard::bound() const
{
    return memAPI() != nullptr && memAPIReady() && m_addressBound;
}

// The list may hold null entries where a notifier has been deleted. They stay in place so that the
// position still equals the element index.
QList<CSimpleNotifier*> CKeyboard::elementNotifiers() const
{
    QList<CSimpleNotifier*> out;
    for (const QPointer<CSimpleNotifier>& notifier : m_elementNotifiers)
        out.append(notifier.data());
    return out;
}

CSimpleNotifier* CKeyboard::notifierOf(int key) const
{
    if (!checkElementRange(key))
        return nullptr;
    // Being a drum key does not prove that a notifier exists: the list is empty until an address
    // is set, hence the second check.
    const int index = key - m_drumKeyMin;
    if (index < 0 || index >= m_elementNotifiers.size())
        return nullptr;
    return m_elementNotifiers.at(index).data();
}

// Replaces the notifiers. Unregistering and disconnecting silence the old ones at once, while
// deleteLater leaves the objects alive until the event loop runs, in case one of them is in the
// middle of a signal. An empty address ends after the removal.
void CKeyboard::setNamedAddress(const QString& address)
{
    for (const QPointer<CSimpleNotifier>& notifier : std::as_const(m_elementNotifiers)) {
        if (notifier) {
            notifier->unregisterEverywhere();
            notifier->disconnect();
            notifier->deleteLater();
        }
    }
    m_elementNotifiers.clear();
    if (address.isEmpty())
        return;
    for (int i = 0; i < kElements; ++i) {
        auto* notifier = new CSimpleNotifier(this);
        connect(notifier, &CSimpleNotifier::valueChanged, this, &CKeyboard::valueChange);
        // The notifiers start with the same address; setPart later binds each one with its own
        // element index.
        notifier->setNamedAddress(address);
        m_elementNotifiers.append(notifier);
    }
    TMemProxy::setNamedAddress(address);
}

// Unlike setNamedAddress, an empty address changes nothing here and the present selection notifier
// stays.
void CKeyboard::setElementNamedAddress(const QString& address)
{
    if (address.isEmpty())
        return;
    if (m_selectNotifier) {
        m_selectNotifier->unregisterEverywhere();
        m_selectNotifier->disconnect();
        m_selectNotifier->deleteLater();
    }
    m_selectNotifier = new CSimpleNotifier(this);
    connect(m_selectNotifier.data(), &CSimpleNotifier::valueChanged, this, &CKeyboard::elementSelectChange);
    m_selectNotifier->setNamedAddress(address);
    m_elementNamedAddress = address;
}

// Does nothing unless the memory interface is an N4VIMemAPI and an address is bound, so it has to
// be called after both are in place.
void CKeyboard::setPart(int part)
{
    auto* core = dynamic_cast<N4VIMemAPI*>(memAPI());
    if (core == nullptr || !m_addressBound)
        return;
    const qsizetype n = std::min<qsizetype>(m_elementNotifiers.size(), kElements);
    for (qsizetype i = 0; i < n; ++i)
        if (CSimpleNotifier* notifier = m_elementNotifiers.at(i))
            core->bindWidgetTreePartElement(notifier, part, static_cast<int>(i));
}

// Writes to the bound parameter or, when nothing is bound, to the local list; never to both. Keys
// outside the drum range, and notifiers with a negative block, param or channel, are ignored.
void CKeyboard::setElementOnOffStateValue(int key, int on)
{
    if (!checkElementRange(key))
        return;
    if (bound()) {
        CSimpleNotifier* notifier = notifierOf(key);
        if (notifier == nullptr || notifier->block < 0 || notifier->param < 0 || notifier->channel < 0)
            return;
        IMemAPI* mem = memAPI();
        TMemSilentHelper silent(m_silent, 0);
        mem->MAPI_setIndParam(notifier->block, notifier->param, notifier->channel, on, mem->MAPI_dirtyAllFlags(nullptr),
                              IMemAPI::ePostNotify);
        return;
    }
    const int index = key - m_drumKeyMin;
    if (index < 0 || index >= m_localElements.size())
        return;
    const bool flag = on != 0;
    // Only a real change reaches valueChange, so dragging back and forth on one key causes no
    // extra redraws or signals.
    if (m_localElements.at(index) == flag)
        return;
    m_localElements[index] = flag;
    valueChange();
}

// Returns -1 when the state cannot be read. The mouse handlers compare with 0, so -1 counts as on
// and the stroke then switches elements off.
int CKeyboard::getElementOnOffStateValue(int key) const
{
    if (!checkElementRange(key))
        return -1;
    if (bound()) {
        CSimpleNotifier* notifier = notifierOf(key);
        if (notifier == nullptr || notifier->block < 0 || notifier->param < 0 || notifier->channel < 0)
            return -1;
        return memAPI()->MAPI_getIndParam(notifier->block, notifier->param, notifier->channel, false, nullptr);
    }
    const int index = key - m_drumKeyMin;
    if (index < 0 || index >= m_localElements.size())
        return -1;
    return m_localElements.at(index) ? 1 : 0;
}

void CKeyboard::setElementOnOff(int index, bool on)
{
    setElementOnOffStateValue(m_drumKeyMin + index, on ? 1 : 0);
}

void CKeyboard::allOnOff(bool on)
{
    for (int key = m_drumKeyMin; key <= m_drumKeyMax; ++key)
        setElementOnOffStateValue(key, on ? 1 : 0);
}

// The parameter holds an offset from the first drum key, and getSelectElementValue adds it back.
// With m_drumKeyMin at 36, key 38 is stored as 2.
void CKeyboard::setSelectElementValue(int key)
{
    if (!bound() || !m_selectNotifier || !checkElementRange(key))
        return;
    CSimpleNotifier* notifier = m_selectNotifier.data();
    if (notifier->block < 0 || notifier->param < 0 || notifier->channel < 0)
        return;
    IMemAPI* mem = memAPI();
    TMemSilentHelper silent(m_silent, 0);
    mem->MAPI_setIndParam(notifier->block, notifier->param, notifier->channel, key - m_drumKeyMin,
                          mem->MAPI_dirtyAllFlags(nullptr), IMemAPI::ePostNotify);
}

int CKeyboard::getSelectElementValue() const
{
    if (!bound() || !m_selectNotifier)
        return -1;
    CSimpleNotifier* notifier = m_selectNotifier.data();
    if (notifier->block < 0 || notifier->param < 0 || notifier->channel < 0)
        return -1;
    return memAPI()->MAPI_getIndParam(notifier->block, notifier->param, notifier->channel, false, nullptr) +
           m_drumKeyMin;
}

void CKeyboard::setMouseElement(int key)
{
    if (!checkElementRange(key))
        return;
    setSelectElementValue(key);
    reDraw();
}

void CKeyboard::releaseMouseNote()
{
    if (!checkNoteRange(m_mouseNote))
        return;
    // Set while the button may still be down: further moves of that press must not start a new
    // note. The next press clears it. It stays untouched when no note was held.
    m_pressEnded = true;
    setMouseNote(-1, m_mousePoint, false);
}

// The held note is released under the mode it was started in. Setting the same mode again leaves
// it sounding.
void CKeyboard::setDrumMode(bool on)
{
    if (on != m_drumMode)
        releaseMouseNote();
    m_drumMode = on;
    reDraw();
}

void CKeyboard::setCompareMode(bool on)
{
    if (on != m_compareMode)
        releaseMouseNote();
    m_compareMode = on;
}

// update() merely schedules a paint, so several calls during one event normally end in a single
// repaint.
void CKeyboard::reDraw()
{
    setDoubleBufferUpdate(true);
    update();
}

void CKeyboard::elementSelectChange()
{
    reDraw();
}

void CKeyboard::forceUpdateRecalc()
{
    reDraw();
}

void CKeyboard::valueChange()
{
    reDraw();
    emit elementOnOffChanged();
}

// ---------------------------------------------------------------------------
// Received notes (any thread)

void CKeyboard::receiveNoteOn(int ch, int note, int velocity)
{
    (void)ch;
    (void)velocity;
    // A flagged note is skipped, which covers repeated note-ons and a key already held with the
    // mouse.
    if (!checkNoteRange(note) || noteFlag(note))
        return;
    setNoteFlag(note, true);
    // Stored before the early return below, so the newest note is the one selected even when its
    // signal is merged with an earlier one.
    m_pendingElement.store(note);
    const qint64 now = nowMs();
    const qint64 raised = m_noteOnTime.load();
    // While a signal is on its way, further notes only set their flags, and the coming repaint
    // shows them too. After kPendingMs, or with a negative time, the signal is raised again, so a
    // slot that never ran cannot block updates for good.
    if (m_noteOnPending.load() && raised >= 0 && now - raised <= kPendingMs)
        return;
    m_noteOnPending.store(true);
    m_noteOnTime.store(now);
    raiseReceivedNoteSignal(this, &CKeyboard::emitRecieveNoteOn);
}

void CKeyboard::receiveNoteOff(int ch, int note, int velocity)
{
    (void)ch;
    (void)velocity;
    if (!checkNoteRange(note) || !noteFlag(note))
        return;
    setNoteFlag(note, false);
    const qint64 now = nowMs();
    const qint64 raised = m_noteOffTime.load();
    if (m_noteOffPending.load() && raised >= 0 && now - raised <= kPendingMs)
        return;
    m_noteOffPending.store(true);
    m_noteOffTime.store(now);
    raiseReceivedNoteSignal(this, &CKeyboard::emitRecieveNoteOff);
}

void CKeyboard::slotRecieveNoteOn()
{
    // Cleared before the redraw is requested, so a note arriving from here on raises its own
    // signal.
    m_noteOnPending.store(false);
    if (m_drumMode)
        m_selectTimer->start(kSelectMs);
    reDraw();
}

void CKeyboard::slotRecieveNoteOff()
{
    m_noteOffPending.store(false);
    reDraw();
}

void CKeyboard::slotSelectElement()
{
    // Runs once the timer expires, on the last received note. A note outside the drum keys is
    // dropped by the range check in setSelectElementValue.
    setSelectElementValue(m_pendingElement.load());
}

// Clears the lights and lets the next received note raise its signal at once. No keyOff is sent,
// and m_mouseNote is kept, so a key held with the mouse still sends its keyOff on release.
void CKeyboard::allNoteOff()
{
    for (int note = std::max(0, m_noteNumMin); note <= m_noteNumMax && note < kNotes; ++note)
        setNoteFlag(note, false);
    m_noteOnPending.store(false);
    m_noteOffPending.store(false);
    reDraw();
}

// ---------------------------------------------------------------------------
// Binding

void CKeyboard::connectMemAPI()
{
    if (!bound())
        return;
    IMemAPI* mem = memAPI();
    // Observes the element notifiers plus the selection notifier. Entries that are null or have a
    // negative block, param or channel are left out.
    QList<CSimpleNotifier*> watched = elementNotifiers();
    watched.append(m_selectNotifier.data());
    for (CSimpleNotifier* notifier : watched)
        if (notifier != nullptr && notifier->block >= 0 && notifier->param >= 0 && notifier->channel >= 0)
            mem->MAPI_registerObserver(this, notifier->observerKey());
}

// Applies the same filter as connectMemAPI, so it must run while the binding and the notifiers'
// addresses are still in place; otherwise registrations are passed over.
void CKeyboard::disconnectMemAPI()
{
    if (!bound())
        return;
    IMemAPI* mem = memAPI();
    QList<CSimpleNotifier*> watched = elementNotifiers();
    watched.append(m_selectNotifier.data());
    for (CSimpleNotifier* notifier : watched)
        if (notifier != nullptr && notifier->block >= 0 && notifier->param >= 0 && notifier->channel >= 0)
            mem->MAPI_unregisterObserver(this, notifier->observerKey());
}

void CKeyboard::process(const Q_UINT8* data, int operation, Q_UINT32 extra)
{
    (void)extra;
    if (!NS_Utilities::mainThreadRunning() || !bound() || !m_drumMode || operation != 3 || data == nullptr)
        return;
    IMemAPI* mem = memAPI();
    // For operation 3 the data pointer is not a byte buffer but the address of a QDataStream,
    // which the caller must supply. One entry per existing notifier is written, in element order.
    auto* stream = reinterpret_cast<QDataStream*>(const_cast<Q_UINT8*>(data));
    for (CSimpleNotifier* notifier : elementNotifiers()) {
        if (notifier == nullptr)
            continue;
        TParamInfoWriter(notifier,
                         mem->MAPI_getIndParam(notifier->block, notifier->param, notifier->channel, false, nullptr),
                         stream, -1);
    }
}

// ---------------------------------------------------------------------------
// Layout and drawing

void CKeyboard::polish()
{
    m_noteFlagCount = std::clamp(m_noteNumMax + 1, 0, static_cast<int>(kNotes));
    // A negative remainder is moved into 0 to 11 before the lookup. A lowest note of 21 gives 9,
    // an A, and so 5 hidden white keys. An empty range gives -1.
    m_firstOctaveHideWhiteKeyCount =
        m_noteNumMin > m_noteNumMax ? -1 : getWhiteKeyNumber(((m_noteNumMin % 12) + 12) % 12);
    m_elementOnKeyColor.setAlpha(std::clamp(m_elementOnKeyColorAlpha, 0, 255));
    m_disableKeyColor.setAlpha(std::clamp(m_disableKeyColorAlpha, 0, 255));
    setDoubleBufferUpdate(true);
}

// Fills a key inside its one-pixel outline. The upper part is not inset at its bottom and the
// lower part not at its top, so the two meet without a gap.
void CKeyboard::drawKey(int note, const QColor& color, QPainter& painter) const
{
    QRect upper;
    QRect lower;
    if (!getKeyRectangles(note, upper, lower))
        return;
    if (isBlackKey(note % 12)) {
        painter.fillRect(upper.adjusted(1, 1, -1, -1), color);
        return;
    }
    // The narrower line rounds the key's lower corners; it lies on the
    // key's last row, not on the row below the key.
    painter.fillRect(upper.adjusted(1, 1, -1, 0), color);
    painter.fillRect(lower.adjusted(1, 0, -1, -1), color);
    painter.fillRect(QRect(lower.left() + 2, lower.bottom(), lower.width() - 4, 1), color);
}

// Later fills cover earlier ones: switched-on and disabled keys first, then the selection, and
// sounding notes on top so that they show in every state.
void CKeyboard::repaintScreenPrimitive(QPainter& painter)
{
    const int lo = std::max(0, m_noteNumMin);
    const int hi = std::min(m_noteNumMax, static_cast<int>(kNotes) - 1);
    if (m_drumMode) {
        for (int note = lo; note <= hi; ++note) {
            if (checkElementRange(note)) {
                CSimpleNotifier* notifier = notifierOf(note);
                if (notifier != nullptr && notifier->getValue() != 0)
                    drawKey(note, m_elementOnKeyColor, painter);
            } else {
                drawKey(note, m_disableKeyColor, painter);
            }
        }
        const int selected = getSelectElementValue();
        if (checkElementRange(selected))
            drawKey(selected,
                    getElementOnOffStateValue(selected) == 1 ? m_elementSelectPlusOnColor : m_elementSelectKeyColor,
                    painter);
    }
    for (int note = lo; note <= hi; ++note)
        if (noteFlag(note))
            drawKey(note, m_pushKeyColor, painter);
}

// ---------------------------------------------------------------------------
// Events

void CKeyboard::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint p = event->position().toPoint();
    const int note = getKeyFromPos(p);
    m_mousePoint = p;
    // Reset even when the press misses the keys, so dragging from outside onto a key can still
    // play it.
    m_pressEnded = false;
    if (!checkNoteRange(note))
        return;
    m_shiftDrag = (event->modifiers() & Qt::ShiftModifier) && m_drumMode && !m_compareMode;
    if (m_shiftDrag) {
        m_dragPoint = p;
        // The first key decides the whole stroke: if it is off, the drag switches on, otherwise
        // off. A note outside the drum range borrows the state of the nearest drum key, while the
        // write itself ignores such a note.
        m_dragValue = getElementOnOffStateValue(limitElement(note)) == 0 ? ElementOn : ElementOff;
        setElementOnOffStateValue(note, m_dragValue);
        return;
    }
    if (m_drumMode)
        setMouseElement(note);
    setMouseNote(note, p, true);
}

void CKeyboard::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint p = event->position().toPoint();
    const int column = getKeyFromPosCalcWidthArea(p);
    m_mousePoint = p;
    if ((event->modifiers() & Qt::ShiftModifier) && m_drumMode && !m_compareMode)
        m_shiftDrag = true;
    if (m_shiftDrag && m_drumMode && !m_compareMode) {
        // Shift was pressed during a glide: the note ends and the stroke starts at this point,
        // with its value taken from the key in this column.
        if (checkNoteRange(m_mouseNote)) {
            setMouseNote(-1, p, false);
            m_dragPoint = p;
            m_dragValue = getElementOnOffStateValue(limitElement(column)) == 0 ? ElementOn : ElementOff;
        }
        interpolation(m_dragPoint, p);
        m_dragPoint = p;
        if (checkNoteRange(column))
            setElementOnOffStateValue(column, m_dragValue);
        return;
    }
    if (m_pressEnded)
        return;
    const int note = getKeyFromPos(p);
    if (!checkNoteRange(note)) {
        setMouseNote(-1, p, false);
        return;
    }
    if (m_drumMode)
        setMouseElement(note);
    if (note != m_mouseNote)
        setMouseNote(note, p, false);
}

void CKeyboard::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint p = event->position().toPoint();
    m_mousePoint = p;
    if (m_shiftDrag && m_drumMode && !m_compareMode) {
        m_dragPoint = QPoint(0, 0);
        return;
    }
    setMouseNote(-1, p, false);
}

void CKeyboard::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Shift && m_drumMode && !m_compareMode) {
        m_shiftDrag = true;
        // Key events carry no position, so the stroke starts from the last known pointer position.
        m_dragPoint = m_mousePoint;
        return;
    }
    event->ignore();
}

void CKeyboard::keyReleaseEvent(QKeyEvent* event)
{
    // With the button still down, the next move without Shift goes back to playing notes.
    if (event->key() == Qt::Key_Shift && m_drumMode && !m_compareMode) {
        m_shiftDrag = false;
        return;
    }
    event->ignore();
}

void CKeyboard::enterEvent(QEnterEvent* event)
{
    if (m_drumMode)
        showInformation();
    QWidget::enterEvent(event);
}

void CKeyboard::leaveEvent(QEvent* event)
{
    // While the button is held the pointer's leave waits for the release;
    // a leave that comes first means another widget took the mouse.
    releaseMouseNote();
    if (m_drumMode)
        hideInformation();
    QWidget::leaveEvent(event);
}

bool CKeyboard::event(QEvent* event)
{
    if (event->type() == QEvent::WindowDeactivate || event->type() == QEvent::UngrabMouse)
        releaseMouseNote();
    return TDoubleBuffered<QWidget>::event(event);
}

void CKeyboard::hideEvent(QHideEvent* event)
{
    releaseMouseNote();
    TDoubleBuffered<QWidget>::hideEvent(event);
}

void CKeyboard::focusOutEvent(QFocusEvent* event)
{
    // These reasons mean that a popup or another window takes over, so the mouse release may never
    // arrive. Other focus changes leave the note alone.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        releaseMouseNote();
    TDoubleBuffered<QWidget>::focusOutEvent(event);
}

void CKeyboard::changeEvent(QEvent* event)
{
    // A disabled widget gets no mouse events, so the release would be lost. isEnabled() already
    // gives the new state when this event arrives.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        releaseMouseNote();
    TDoubleBuffered<QWidget>::changeEvent(event);
}

// ---------------------------------------------------------------------------
// The drum-key chooser

CDrumKeyboard::CDrumKeyboard(QWidget* parent, const char* name)
    : CKeyboard(parent, name)
{
}

// Takes the switched-on keys from the local list and draws neither a selection nor disabled keys.
// Sounding notes again go on top.
void CDrumKeyboard::repaintScreenPrimitive(QPainter& painter)
{
    for (int key = drumKeyMin(); key <= drumKeyMax(); ++key) {
        const int index = key - drumKeyMin();
        if (index >= 0 && index < m_localElements.size() && m_localElements.at(index))
            drawKey(key, elementOnKeyColor(), painter);
    }
    const int lo = std::max(0, noteNumMin());
    const int hi = std::min(noteNumMax(), static_cast<int>(kNotes) - 1);
    for (int note = lo; note <= hi; ++note)
        if (noteFlag(note))
            drawKey(note, pushKeyColor(), painter);
}

// Here a plain click both switches the element and plays the note, with no need for Shift or drum
// mode. When no key is hit, the key is -1 and setMouseNote just releases.
void CDrumKeyboard::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint p = event->position().toPoint();
    const int key = getKeyFromPosCalcWidthArea(p);
    m_pressEnded = false;
    m_dragPoint = p;
    m_dragValue = getElementOnOffStateValue(limitElement(key)) == 0 ? ElementOn : ElementOff;
    setElementOnOffStateValue(key, m_dragValue);
    setMouseNote(key, p, true);
}

void CDrumKeyboard::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint p = event->position().toPoint();
    const int key = getKeyFromPosCalcWidthArea(p);
    interpolation(m_dragPoint, p);
    m_dragPoint = p;
    if (checkNoteRange(key))
        setElementOnOffStateValue(key, m_dragValue);
    // Stops only the notes: after a forced release the drag goes on switching elements.
    if (m_pressEnded)
        return;
    const int note = getKeyFromPos(p);
    // The stroke follows the looser column test, but a note sounds only while the pointer is
    // exactly on a key.
    setMouseNote(checkNoteRange(note) ? note : -1, p, false);
}

void CDrumKeyboard::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragPoint = QPoint(0, 0);
    setMouseNote(-1, event->position().toPoint(), false);
}
