#include "transport/MIDIReader.h"

TMIDIReaderRefConInterface::~TMIDIReaderRefConInterface() = default;
TMIDIProxyInOut::~TMIDIProxyInOut() = default;
