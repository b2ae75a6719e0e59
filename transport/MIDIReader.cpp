#include "transport/MIDIReader.h"

// The out-of-line destructors anchor the interfaces' type information in
// this library, so a reader implemented in another module is the same type.

TMIDIReaderRefConInterface::~TMIDIReaderRefConInterface() = default;
TMIDIProxyInOut::~TMIDIProxyInOut() = default;
