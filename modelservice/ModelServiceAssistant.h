#pragma once

#include "modelservice/modelservice_export.h"
#include "platform/memapi/IMemAPI.h"

#include <QString>

class ModelServiceIMemAPI;

// The memory's bridge to the parameter models: reads, writes, ranges and
// texts of one model value (a leaf and a value index), and the change
// listeners that turn model changes into notifications.
//
// A leaf crosses as void* holding its ModelSrv::ModelPart*. Kinds and
// their defaults:
//   - an element of ModelSrv::ModelParameters<T>: its parameter description
//     (range, default, value list and names, parameter name);
//   - other arrays and single leaves: their limits, else T's whole range;
//     the default is the minimum; no value names;
//   - a string leaf (ModelUpdateManager<ModelPart, char*>): its text of at
//     most N - 1 characters (N its memory size), Latin-1.
// Values cross as int: a value outside T's range is clamped into it
// before it narrows, then the leaf's own rule applies.
//
// Runs on the threads that use the memory, under the memory's mutex.
class MODELSERVICE_API ModelServiceAssistant {
public:
    explicit ModelServiceAssistant(ModelServiceIMemAPI* memory);
    virtual ~ModelServiceAssistant();
    ModelServiceAssistant(const ModelServiceAssistant&) = delete;
    ModelServiceAssistant& operator=(const ModelServiceAssistant&) = delete;

    // Fills the memory's maps (the editor core's tables).
    virtual void registerParameterNames() = 0;
    // Installs (or removes) the memory's change listener on a leaf.
    virtual void addUpdater(void* leaf);
    virtual void deleteUpdater(void* leaf);
    virtual int getDefault(const TMemLeaf& leaf);
    virtual int getMinimum(const TMemLeaf& leaf);
    virtual int getMaximum(const TMemLeaf& leaf);
    virtual int getCurrent(const TMemLeaf& leaf);
    // The model write; false when the model refused it.
    virtual bool setCurrent(const TMemLeaf& leaf, int value, bool force);
    virtual int getIndexCount(const TMemLeaf& leaf);
    virtual int getValueFromIndex(const TMemLeaf& leaf, int index);
    virtual int getIndexFromValue(const TMemLeaf& leaf, int value);
    virtual bool getNameFromValue(const TMemLeaf& leaf, int value, QString& name);
    virtual bool getNameFromIndex(const TMemLeaf& leaf, int index, QString& name);
    virtual bool getParamName(const TMemLeaf& leaf, QString& name, bool* ok);
    // The non-empty node names from the model's root down to the leaf
    // itself, joined by blanks.
    virtual bool getParamPath(const TMemLeaf& leaf, QString& path);
    virtual bool isString(const TMemLeaf& leaf);
    virtual bool getString(const TMemLeaf& leaf, QString& text);
    // Keeps the first N - 1 characters of text.
    virtual bool setString(const TMemLeaf& leaf, const QString& text);
    virtual bool getParamNodeName(void* node, QString& name);

    ModelServiceIMemAPI* memapi() const { return m_memory; }

private:
    ModelServiceIMemAPI* m_memory;
};
