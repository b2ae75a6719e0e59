#pragma once

#include "core/console_export.h"

#include <string>

class ModelServiceAssistant;
class ModelServiceIMemAPI;

namespace CMA {
class Assistant;
}

// The registration of the editor core's named parameters. Every function
// takes the memory first; block, parameter and index arguments are int and
// must fit 16 bits once combined (the base refuses others with one line).
// Those that fill the core's own maps do nothing for a memory that is not
// an N4VIMemAPI. Keys of an instance carry its index as the prefix "%02d".

// key ("%02d"(index1) + table, "%02d"(index2) + param) at (baseBlock +
// index1, param + index2, channel); the first-instance entry for instance 0.
CONSOLE_API void addAssistantMapEx(ModelServiceIMemAPI* mem, const char* table, const char* paramName, int baseBlock,
                                   int param, int index1, int index2, int channel, void* node, int valueIndex);
// key ("%02d"(index) + table, param) at (baseBlock + index, param, channel);
// the first-instance entry when index is 0.
CONSOLE_API void addAssistantMapEx(ModelServiceIMemAPI* mem, const char* table, const char* paramName, int baseBlock,
                                   int param, int index, int channel, void* node, int valueIndex);
CONSOLE_API void addInsideValMapEx(ModelServiceIMemAPI* mem, const char* table, const char* paramName, int baseBlock,
                                   int param, int index, int channel, int min, int max, int def);
// A named parameter that holds an effect type: registered as usual, and
// remembered in the core's type maps.
CONSOLE_API void addAssistantTypeMap(ModelServiceIMemAPI* mem, const char* table, const char* paramName, int block,
                                     int param, int channel, void* node, int valueIndex);
CONSOLE_API void addAssistantTypeMapEx(ModelServiceIMemAPI* mem, const char* table, const char* paramName,
                                       int baseBlock, int param, int index, int channel, void* node, int valueIndex);
// Host parameters, by the host-parameter number of (block, param, channel).
CONSOLE_API void addVSTAssistantMap(ModelServiceIMemAPI* mem, int block, int param, int channel, void* node,
                                    int valueIndex);
CONSOLE_API void addVSTIndexUsedMap(ModelServiceIMemAPI* mem, int block, int param, int channel);
CONSOLE_API void addVSTForceUpdateMap(ModelServiceIMemAPI* mem, int block, int param, int channel);
CONSOLE_API void addVSTInsideValMap(ModelServiceIMemAPI* mem, int block, int param, int channel);
// One voice-mode twin pair, multi side first.
CONSOLE_API void addVoiceModeParamMap(ModelServiceIMemAPI* mem, void* multiNode, int multiIndex, void* voiceNode,
                                      int voiceIndex);

// Names the model nodes and registers every named parameter, inside value,
// flag, effect type, host parameter and twin pair of the editor core, for
// the bridge's memory over the engine's models. Runs once while the memory
// initialises, before anything reads the maps; takes no lock of its own.
CONSOLE_API void registerParameterMaps(ModelServiceAssistant* bridge, CMA::Assistant* engine);

// The text of a drum key 0 to 72 ("C  0" ... "C  6"); empty for others.
CONSOLE_API std::string drumKeyName(int key);
