#pragma once

// Every system-exclusive message kind of the instrument's dialect, with the
// recognisers of received messages.

#include "core/midi/Address.h"
#include "core/midi/BulkBlockAddress.h"
#include "core/midi/BulkDump.h"
#include "core/midi/BulkDumpRequest.h"
#include "core/midi/MessageSuperClass.h"
#include "core/midi/ParameterChange.h"
#include "core/midi/ParameterRequest.h"
#include "core/midi/SysExRecognisers.h"
