#pragma once

#include "addons/effects/framework/JEffect.h"
#include "addons/effects/framework/JN4VParameterStorage.h"
#include "addons/effects/framework/JN4VWrapper.h"

#include <memory>

namespace Kiln {

template <class Effect, class Storage, class Core, class Editor, class... EditorArgs>
Built construct(JN4VWrapper& wrapper, const Tables& tables, EditorArgs... editorArgs)
{
    Built built;
    auto* effect = new Effect(&wrapper);
    auto* storage = new Storage;
    auto* editor = new Editor(&wrapper, editorArgs...);
    storage->setBindingTable(tables.bindings);
    storage->setBitmapTable(tables.bitmaps);
    wrapper.setEffect(effect);
    wrapper.setStorage(storage);
    wrapper.setEditor(editor);
    // The storage copies what it keeps of the records.
    auto definitions = std::make_unique<JParameterDef[]>(static_cast<std::size_t>(tables.parameterCount));
    copyParameters(tables, definitions.get());
    const JProgramDef programs[] = {{"Init1", tables.initialValues}};
    effect->attachStorage(storage, definitions.get(), programs, 1, tables.parameterCount);
    effect->createVuBuffer(0);
    effect->createMidiEvent();
    effect->attachCore(new Core(effect));
    editor->open(JPoint{0, 0});
    editor->getSize(built.width, built.height);
    built.effect = effect;
    built.storage = storage;
    built.editor = editor;
    return built;
}

} // namespace Kiln
