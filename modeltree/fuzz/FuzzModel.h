#pragma once

// What the model fuzzers share: a small tree with every kind of part, and a
// holder whose payload is exactly the given bytes (no slot padding), read
// from the start, byte-swapped when asked: how a fuzz input becomes an event
// payload or an image.

#include "eventports/MemoryHolder.h"
#include "modeltree/ModelLeaf.h"
#include "modeltree/ModelLeafString.h"
#include "modeltree/ModelLeaves.h"
#include "modeltree/ModelNodeArray.h"
#include "modeltree/ModelNodeVector.h"
#include "modeltree/ModelRoot.h"

#include <cstdint>
#include <cstring>

// A build may add parts of its own: TIRN_FUZZ_EXTRA_PARTS names a header
// that defines FuzzSupport::ExtraParts, a node built with (parent, name).
#ifdef TIRN_FUZZ_EXTRA_PARTS
#include TIRN_FUZZ_EXTRA_PARTS
#endif

namespace FuzzSupport {

class FuzzTree : public ModelSrv::ModelRoot {
public:
    explicit FuzzTree(EvtSrv::EventPortManager* manager = nullptr)
        : ModelRoot(manager)
    {
    }

    ModelSrv::ModelNode block{this, "block"};
    ModelSrv::ModelLeaf<unsigned char> a{&block, "a"};
    ModelSrv::ModelLeaf<unsigned short> b{&block, "b"};
    ModelSrv::ModelLeafLimit<unsigned char, 0, 9> c{&block, "c", ModelSrv::ModelLimitPolicy_Cut};
    ModelSrv::ModelLeafString<16> text{this, "text"};
    ModelSrv::ModelLeaves<unsigned char, 2> pair{this, "pair", nullptr, 2};
    ModelSrv::ModelNodeArray<ModelSrv::ModelLeaf<std::uint32_t>, 3> words{this, "words", 3};
    ModelSrv::ModelNodeVector<ModelSrv::ModelLeafString<8>> files{this, "files"};
#ifdef TIRN_FUZZ_EXTRA_PARTS
    ExtraParts extra{this, "extra"};
#endif
};

inline EvtSrv::MemoryHolder holderOf(const std::uint8_t* bytes, std::size_t size, bool swapped)
{
    using EvtSrv::MemoryHolder;
    MemoryHolder holder;
    if (size != 0)
        std::memcpy(holder.getCurrentPointer(static_cast<std::uint32_t>(size)), bytes, size);
    holder.setCurrentOffset(static_cast<std::uint32_t>(MemoryHolder::HeaderSize + size));
    holder.rewind();
    if (swapped)
        holder.setEndian(MemoryHolder::Endian_Swapped);
    return holder;
}

} // namespace FuzzSupport
