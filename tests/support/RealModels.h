#pragma once

// The real models and content server under a parameter memory that stops
// at the model service's own initialisation (BareMemory or a suite's own
// subclass): the model bridge over content folders of its own, installed
// and with the parameter names registered, as the memory's initialisation
// would install it.

#include "core/assistants/N4VAssistant.h"
#include "core/memory/N4VIMemAPI.h"
#include "tests/support/ContentServerFixture.h"

#include <string>

namespace TirnTesting {

// The bridge over "<root>/preset" and "<root>/user", root a new folder
// named after tag; the memory owns it. Building the models takes long:
// suites share one memory where they can.
inline N4VAssistant* installRealModels(N4VIMemAPI* memory, const std::string& tag)
{
    const std::string root = ContentTest::uniqueRoot(tag);
    auto* bridge = new N4VAssistant(memory, (root + "/preset").c_str(), (root + "/user").c_str());
    memory->setAssistant(bridge);
    bridge->registerParameterNames();
    return bridge;
}

} // namespace TirnTesting
