/*
 * Keeps one component for the suite, its memory wired to a fake host connection. Later calls to
 * openMemory reuse it until closeMemory destroys it, after which the next open builds a fresh one.
 */
#include "addons/maineditor/tests/ShellMemory.h"

#include "core/memory/N4VIMemAPI.h"
#include "genericeditor/CompIMPInitialise.h"
#include "tests/support/FakeHostConnection.h"

#include <memory>

namespace ShellTesting {
namespace {

std::unique_ptr<CompIMPInitialise> s_component;
FakeHostConnection s_connection;

} // namespace

ModelServiceIMemAPI* openMemory()
{
    if (s_component == nullptr) {
        s_component = std::make_unique<CompIMPInitialise>();
        if (s_component->createMemAPI() != 0) {
            s_component.reset();
            return nullptr;
        }
        if (auto* memory = dynamic_cast<N4VIMemAPI*>(s_component->memAPI()))
            memory->setHostConnection(&s_connection);
    }
    return dynamic_cast<N4VIMemAPI*>(s_component->memAPI());
}

void closeMemory()
{
    if (s_component == nullptr)
        return;
    // The connection is taken away while the memory still exists, as reset destroys the component.
    if (auto* memory = dynamic_cast<N4VIMemAPI*>(s_component->memAPI()))
        memory->setHostConnection(nullptr);
    s_component.reset();
}

} // namespace ShellTesting
