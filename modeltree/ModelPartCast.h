#pragma once

// ModelSrv::partCast<Target>(part): dynamic_cast<Target*>(part), remembered
// per dynamic type.
//
// Across shared libraries a cast compares type names, so asking what kind
// of leaf a part is costs more than the edit it serves. The answer of a
// cast depends only on the dynamic type of the object and on which base
// subobject part is, so it is kept by those two: the type's type_info and
// the part's distance from the start of its object. Each thread keeps its
// own few answers per Target, so no lock is taken; a type not among them is
// cast for real and replaces the oldest.

#include "modeltree/ModelPart.h"

#include <cstddef>
#include <cstdint>
#include <typeinfo>

namespace ModelSrv {

template <class Target> Target* partCast(ModelPart* part)
{
    if (part == nullptr)
        return nullptr;
    struct Answer {
        const std::type_info* type;
        std::ptrdiff_t top;   // bytes from the complete object to part
        std::ptrdiff_t shift; // bytes from part to the Target, when it is one
        bool isTarget;
    };
    constexpr std::size_t kAnswers = 16;
    thread_local Answer answers[kAnswers] = {};
    thread_local std::size_t oldest = 0;

    const std::type_info* type = &typeid(*part);
    const auto* bytes = reinterpret_cast<const unsigned char*>(part);
    const std::ptrdiff_t top = bytes - static_cast<const unsigned char*>(dynamic_cast<const void*>(part));
    for (const Answer& answer : answers) {
        if (answer.type == type && answer.top == top) {
            if (!answer.isTarget)
                return nullptr;
            return reinterpret_cast<Target*>(reinterpret_cast<unsigned char*>(part) + answer.shift);
        }
    }
    Target* target = dynamic_cast<Target*>(part);
    const std::ptrdiff_t shift = target != nullptr ? reinterpret_cast<const unsigned char*>(target) - bytes : 0;
    answers[oldest] = Answer{type, top, shift, target != nullptr};
    oldest = (oldest + 1) % kAnswers;
    return target;
}

} // namespace ModelSrv
