/*
 * Keeps non-owning links between broadcasters and listeners and passes value and data changes
 * along them. Each end stores raw pointers to the other, and a change to one list is mirrored by a
 * call to the matching method on the far side. Sending goes from broadcaster to listener and
 * happens only while both ends are listening.
 */
#include "addons/effects/framework/JListener.h"

#include <algorithm>

namespace {
template <typename T> bool has(const std::vector<T*>& list, const T* item)
{
    return item != nullptr && std::find(list.begin(), list.end(), item) != list.end();
}

template <typename T> bool erase(std::vector<T*>& list, T* item)
{
    auto it = std::find(list.begin(), list.end(), item);
    // Null and unlinked items are refused here, so callers may dereference the item once this has
    // returned true.
    if (item == nullptr || it == list.end()) {
        return false;
    }
    list.erase(it);
    return true;
}
} // namespace

JListener::~JListener()
{
    // Each successful removal takes one entry out and unlinks the far side, so the list shrinks
    // until it is empty. The pop covers an entry that removal refuses, without which the loop
    // would not end.
    while (!m_counterparts.empty()) {
        JBroadcaster* last = m_counterparts.back();
        if (!removeCounterpart(last) && !m_counterparts.empty() && m_counterparts.back() == last) {
            m_counterparts.pop_back();
        }
    }
}

bool JListener::addCounterpart(JBroadcaster* broadcaster)
{
    if (broadcaster == nullptr || has(m_counterparts, broadcaster)) {
        return false;
    }
    // The entry must be stored before the call across: the broadcaster calls back into this
    // method, finds itself already linked, gets false, and the mutual recursion stops.
    m_counterparts.push_back(broadcaster);
    broadcaster->addCounterpart(this);
    return true;
}

bool JListener::removeCounterpart(JBroadcaster* broadcaster)
{
    if (!erase(m_counterparts, broadcaster)) {
        return false;
    }
    broadcaster->removeCounterpart(this);
    return true;
}

bool JListener::hasCounterpart(const JBroadcaster* broadcaster) const
{
    return has(m_counterparts, broadcaster);
}

void JListener::setListening(bool listening)
{
    m_listening = listening;
}

bool JListener::isListening() const
{
    return m_listening;
}

void JListener::valueChanged(std::int32_t, float)
{
}

void JListener::dataChanged(std::int32_t, std::int64_t)
{
}

JBroadcaster::~JBroadcaster()
{
    while (!m_counterparts.empty()) {
        JListener* last = m_counterparts.back();
        if (!removeCounterpart(last) && !m_counterparts.empty() && m_counterparts.back() == last) {
            m_counterparts.pop_back();
        }
    }
}

bool JBroadcaster::addCounterpart(JListener* listener)
{
    if (listener == nullptr || has(m_counterparts, listener)) {
        return false;
    }
    m_counterparts.push_back(listener);
    listener->addCounterpart(this);
    return true;
}

bool JBroadcaster::removeCounterpart(JListener* listener)
{
    // Erasing first ends the recursion in the same way, because the listener's call back finds
    // nothing left to erase.
    if (!erase(m_counterparts, listener)) {
        return false;
    }
    listener->removeCounterpart(this);
    return true;
}

bool JBroadcaster::hasCounterpart(const JListener* listener) const
{
    return has(m_counterparts, listener);
}

void JBroadcaster::setListening(bool listening)
{
    m_listening = listening;
}

bool JBroadcaster::isListening() const
{
    return m_listening;
}

void JBroadcaster::valueChanged(std::int32_t tag, float value)
{
    if (!m_listening) {
        return;
    }
    // A receiver may unlink itself while it is told.
    const std::vector<JListener*> receivers = m_counterparts;
    // Looping over the copy keeps the iterators valid while handlers change the links, and the
    // test against the live list skips a listener unlinked earlier in the round, whose pointer may
    // no longer be usable. With A, B and C linked, if A's handler unlinks B, C is still told. A
    // listener linked during the round waits for the next change.
    for (JListener* listener : receivers) {
        if (listener != nullptr && has(m_counterparts, listener) && listener->isListening()) {
            listener->valueChanged(tag, value);
        }
    }
}

void JBroadcaster::dataChanged(std::int32_t tag, std::int64_t datum)
{
    if (!m_listening) {
        return;
    }
    const std::vector<JListener*> receivers = m_counterparts;
    for (JListener* listener : receivers) {
        if (listener != nullptr && has(m_counterparts, listener) && listener->isListening()) {
            listener->dataChanged(tag, datum);
        }
    }
}
