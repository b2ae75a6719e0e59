#pragma once

#include <cstdint>
#include <vector>

class JBroadcaster;

// The two ends of the links between controls (broadcasters) and the GUI
// editor (a listener). A link is always two-way: adding or removing it on
// one side does the same on the other. Destruction removes every link.
class JListener {
public:
    JListener() = default;
    virtual ~JListener();
    JListener(const JListener&) = delete;
    JListener& operator=(const JListener&) = delete;

    virtual bool addCounterpart(JBroadcaster* broadcaster);
    virtual bool removeCounterpart(JBroadcaster* broadcaster);
    virtual bool hasCounterpart(const JBroadcaster* broadcaster) const;
    virtual void setListening(bool listening);
    virtual bool isListening() const;
    virtual void valueChanged(std::int32_t tag, float value);
    virtual void dataChanged(std::int32_t tag, std::int64_t datum);

private:
    std::vector<JBroadcaster*> m_counterparts;
    bool m_listening = true;
};

class JBroadcaster {
public:
    JBroadcaster() = default;
    virtual ~JBroadcaster();
    JBroadcaster(const JBroadcaster&) = delete;
    JBroadcaster& operator=(const JBroadcaster&) = delete;

    virtual bool addCounterpart(JListener* listener);
    virtual bool removeCounterpart(JListener* listener);
    virtual bool hasCounterpart(const JListener* listener) const;
    virtual void setListening(bool listening);
    virtual bool isListening() const;
    // When listening: to every listening counterpart, in the order linked.
    virtual void valueChanged(std::int32_t tag, float value);
    virtual void dataChanged(std::int32_t tag, std::int64_t datum);

private:
    std::vector<JListener*> m_counterparts;
    bool m_listening = true;
};
