#pragma once

// ModelSrv::ModelUpdater<T>: what a part tells the code that watches it.
//
// An updater is attached to a leaf, a leaf array or a node vector with
// addUpdater; from then on the part owns it and deletes it when the part is
// destroyed or when the updater is removed with deletion. Every operation
// runs on the thread that changed the value (the root's event-port manager
// thread) and does nothing in this base class.
//
// T is the value type of the part: unsigned char, unsigned short,
// std::uint32_t or char* for leaves, the element class for node vectors.

#include "modeltree/ModelPart.h"

#include <cstdint>

namespace ModelSrv {

template <class T> class ModelUpdater {
public:
    ModelUpdater() = default;
    virtual ~ModelUpdater() = default;
    ModelUpdater(const ModelUpdater&) = delete;
    ModelUpdater& operator=(const ModelUpdater&) = delete;

    // A string leaf changed; value is its terminated text (valid only
    // during the call).
    virtual void update(ModelPart* part, const char* value, std::uint16_t index)
    {
        (void)part;
        (void)value;
        (void)index;
    }
    // A value or array leaf changed. index is the element, or
    // ModelPartIndex_All for a single leaf.
    virtual void update(ModelPart* part, const T& value, std::uint16_t index)
    {
        (void)part;
        (void)value;
        (void)index;
    }
    // The server asked its clients to initialise part.
    virtual void initialize(ModelPart* part) { (void)part; }
    // A node vector has just created element (with id).
    virtual void postIncrease(ModelPart* element, std::uint16_t id)
    {
        (void)element;
        (void)id;
    }
    // A node vector is about to remove element (with id).
    virtual void preDecrease(ModelPart* element, std::uint16_t id)
    {
        (void)element;
        (void)id;
    }
};

} // namespace ModelSrv
