/*
 * Gives an effect's processing core its do-nothing defaults and forwards some of its calls to a
 * second set of hooks. Activation runs from setActive to onActivate or onDeactivate, and in
 * JOldPluginCore on to oldResume or oldSuspend. Parameter, program, sample rate and block size
 * changes are passed on in the same way, so a subclass can override the old hooks and leave the
 * forwarding in place.
 */
#include "addons/effects/framework/JPluginCore.h"

#include "addons/effects/framework/JEffect.h"

JPluginCore::JPluginCore(JEffect* effect)
    : m_effect(effect)
{
}

JPluginCore::~JPluginCore() = default;

void JPluginCore::setVuBuffer(JVuBuffer* buffer)
{
    // Just the pointer is kept and the destructor deletes nothing, so the buffer must outlive its
    // use through vuBuffer().
    m_vuBuffer = buffer;
}

void JPluginCore::setMidiEvent(JMidiEvent* event)
{
    m_midiEvent = event;
}

void JPluginCore::setActive(bool active)
{
    // The last value isn't remembered: two calls with true run onActivate twice.
    if (active) {
        onActivate();
    } else {
        onDeactivate();
    }
}

void JPluginCore::process(float**, float**, std::int32_t)
{
}
void JPluginCore::setParameter(std::int32_t, float)
{
}
void JPluginCore::setProgram(std::int32_t)
{
}
void JPluginCore::setChannelCounts(std::int32_t, std::int32_t)
{
}
void JPluginCore::setSampleRate(double)
{
}
void JPluginCore::setBlockSize(std::int32_t)
{
}
void JPluginCore::onCommand7()
{
}
void JPluginCore::onCommand8()
{
}
void JPluginCore::onDeactivate()
{
}
void JPluginCore::onActivate()
{
}

std::int32_t JPluginCore::getValueA()
{
    return 0;
}

std::int32_t JPluginCore::getValueB()
{
    return 0;
}

bool JPluginCore::queryA()
{
    return false;
}

bool JPluginCore::queryB()
{
    return false;
}

// The dynamic_cast gives null when effect is null or isn't a JOldEffect, so oldEffect() can be
// null while effect() is not.
JOldPluginCore::JOldPluginCore(JEffect* effect)
    : JPluginCore(effect)
    , m_oldEffect(dynamic_cast<JOldEffect*>(effect))
{
}

JOldPluginCore::~JOldPluginCore() = default;

void JOldPluginCore::setParameter(std::int32_t index, float plain)
{
    oldSetParameter(index, plain);
}

void JOldPluginCore::setProgram(std::int32_t index)
{
    oldSetProgram(index);
}

void JOldPluginCore::setSampleRate(double rate)
{
    oldSetSampleRate(rate);
}

void JOldPluginCore::setBlockSize(std::int32_t frames)
{
    oldSetBlockSize(frames);
}

void JOldPluginCore::onDeactivate()
{
    oldSuspend();
}

void JOldPluginCore::onActivate()
{
    oldResume();
}

void JOldPluginCore::oldSetParameter(std::int32_t, float)
{
}
void JOldPluginCore::oldSetProgram(std::int32_t)
{
}
void JOldPluginCore::oldSetSampleRate(double)
{
}
void JOldPluginCore::oldSetBlockSize(std::int32_t)
{
}
void JOldPluginCore::oldSuspend()
{
}
void JOldPluginCore::oldResume()
{
}
