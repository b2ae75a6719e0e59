#pragma once

#include <string_view>

namespace CMA {
class Assistant;
}
namespace ModelSrv {
class ModelPart;
}

namespace N4VNames {

// The model node that holds the values of a named-parameter node key
// ("multi.part8", "voice.element16", ...) for a channel (part or
// audio-input part) and instance; param picks the leaf of the voice's
// common node (1 name, 2 type). Null when the engine has no such node.
ModelSrv::ModelPart* nodeOf(CMA::Assistant& engine, std::string_view key, int channel, int instance, int param = 0);

// Gives the model nodes the display names that parameter paths show.
void nameNodes(CMA::Assistant& engine);

} // namespace N4VNames
