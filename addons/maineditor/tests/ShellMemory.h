#pragma once

// A memory made the way a host makes it, behind two functions, so that a
// suite using it sees only the headers of the memory interface, model
// service, utilities and application server libraries.

class ModelServiceIMemAPI;

namespace ShellTesting {

// The component's memory, made on the first call; null when it fails.
ModelServiceIMemAPI* openMemory();
// Closes the component; the memory is gone afterwards.
void closeMemory();

} // namespace ShellTesting
