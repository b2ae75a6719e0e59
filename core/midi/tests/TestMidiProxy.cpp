/*
 * Answers proxy and port accessor calls without a real port: openPorts keeps the two identities,
 * portIdentity reads them back, and closePorts clears them and counts the call.
 */
#include "core/midi/tests/TestMidiProxy.h"

TestMidiProxy::TestMidiProxy() = default;
TestMidiProxy::~TestMidiProxy() = default;

int TestMidiProxy::read(int, const void*, bool, bool)
{
    return 0;
}

bool TestMidiProxy::write(int length, const void*)
{
    return length > 0;
}

QUuid TestMidiProxy::portIdentity(int direction)
{
    // Only 0 means the input; any other value gives the output.
    return direction == 0 ? in : out;
}

bool TestMidiProxy::openPorts(const QUuid& input, const QUuid& output)
{
    in = input;
    out = output;
    return true;
}

void TestMidiProxy::setNormalPort(bool)
{
}

void TestMidiProxy::closePorts()
{
    in = out = QUuid();
    ++closed;
}

// Does not delete the object, so its fields stay readable after the call.
void TestMidiProxy::Release()
{
}

QUuid TestMidiProxy::portIdentity(const QString&, bool) const
{
    return {};
}

QString TestMidiProxy::portName(const QUuid&) const
{
    return {};
}

int TestMidiProxy::numberOfPlugs(bool) const
{
    return 0;
}

const TSystemMIDIMap& TestMidiProxy::plugs(bool) const
{
    return empty;
}

TMIDIProxyInOut* makeTestMidiProxy()
{
    return new TestMidiProxy;
}
