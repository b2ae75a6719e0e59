/*
 * Declares a core that receives audio blocks, settings and activation changes through virtual
 * hooks, and an adapter that passes some of those calls on under older names. The core holds plain
 * pointers to its effect, a VU buffer and a MIDI event object; the last two stay null until their
 * setters are called.
 */
#pragma once

#include <cstdint>

class JEffect;
class JMidiEvent;
class JOldEffect;
class JVuBuffer;

// The base of an effect's signal-processing core. Every hook from process
// to onActivate is empty here.
class JPluginCore {
public:
    explicit JPluginCore(JEffect* effect);
    virtual ~JPluginCore();
    // Copying is ruled out for JOldPluginCore too, since its base can't be copied.
    JPluginCore(const JPluginCore&) = delete;
    JPluginCore& operator=(const JPluginCore&) = delete;

    virtual void setVuBuffer(JVuBuffer* buffer);
    virtual void setMidiEvent(JMidiEvent* event);
    // onActivate when true, onDeactivate when false.
    virtual void setActive(bool active);
    virtual void process(float** inputs, float** outputs, std::int32_t sampleFrames);
    virtual void setParameter(std::int32_t index, float plain);
    virtual void setProgram(std::int32_t index);
    virtual void setChannelCounts(std::int32_t inputs, std::int32_t outputs);
    virtual void setSampleRate(double rate);
    virtual void setBlockSize(std::int32_t frames);
    virtual void onCommand7();
    virtual void onCommand8();
    virtual void onDeactivate();
    virtual void onActivate();
    virtual std::int32_t getValueA();
    virtual std::int32_t getValueB();
    virtual bool queryA();
    virtual bool queryB();

    JEffect* effect() const { return m_effect; }
    // Null before setVuBuffer, or after it is given null, so test the result before use;
    // midiEvent() behaves alike.
    JVuBuffer* vuBuffer() const { return m_vuBuffer; }
    JMidiEvent* midiEvent() const { return m_midiEvent; }

private:
    // Not owned, and fixed by the constructor, which does not test it for null.
    JEffect* m_effect;
    JVuBuffer* m_vuBuffer = nullptr;
    JMidiEvent* m_midiEvent = nullptr;
};

// Maps the core's operations one to one onto the older hooks.
class JOldPluginCore : public JPluginCore {
public:
    explicit JOldPluginCore(JEffect* effect);
    ~JOldPluginCore() override;

    void setParameter(std::int32_t index, float plain) override;
    void setProgram(std::int32_t index) override;
    void setSampleRate(double rate) override;
    void setBlockSize(std::int32_t frames) override;
    void onDeactivate() override;
    void onActivate() override;

    // Reached through setParameter: a subclass that overrides setParameter without calling this
    // class's version cuts this hook off.
    virtual void oldSetParameter(std::int32_t index, float plain);
    virtual void oldSetProgram(std::int32_t index);
    virtual void oldSetSampleRate(double rate);
    virtual void oldSetBlockSize(std::int32_t frames);
    virtual void oldSuspend();
    virtual void oldResume();

    JOldEffect* oldEffect() const { return m_oldEffect; }

private:
    // The effect() object, cast once at construction; null if the cast failed.
    JOldEffect* m_oldEffect;
};
