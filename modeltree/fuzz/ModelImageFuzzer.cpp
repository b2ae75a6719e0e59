// Reads arbitrary bytes as a node image (holder form, either byte order),
// a text image or a flat image into a tree with every kind of part.
//
// Checked: whatever an accepted image stored, the tree's own image of it
// reads into a fresh tree and comes out the same (the forms are stable).

#include "eventports/MemoryHolder.h"
#include "modeltree/ModelLeaf.h"
#include "modeltree/ModelLeafString.h"
#include "modeltree/ModelLeaves.h"
#include "modeltree/ModelNodeArray.h"
#include "modeltree/ModelNodeVector.h"
#include "modeltree/ModelRoot.h"
#include "modeltree/fuzz/FuzzModel.h"
#include "platform/cvljstd/JDebug.h"
#include "tests/support/FuzzRequire.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

using namespace ModelSrv;
using EvtSrv::MemoryHolder;

using FuzzSupport::require;

namespace {

// A server tree on its own heap memory, ready for images.
class ImageTree : public FuzzSupport::FuzzTree {
public:
    ImageTree() { start(true); }
};

std::vector<unsigned char> holderImage(ImageTree& tree)
{
    MemoryHolder holder;
    require(tree.serialize(holder, ModelPartIndex_All) == ModelRes_Success, "a tree writes its node image");
    return {holder.getPointer(), holder.getPointer() + holder.getSize()};
}

std::string textImage(ImageTree& tree)
{
    std::ostringstream stream;
    require(tree.serialize(stream, ModelPartIndex_All) == ModelRes_Success, "a tree writes its text image");
    return stream.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    if (size == 0 || size > 1u << 16)
        return 0;
    JSTD::JDebug::Capture quiet; // refusals are printed; keep the run readable
    const std::uint8_t form = bytes[0] % 4;
    const bool force = (bytes[0] & 4) != 0;
    ++bytes;
    --size;

    ImageTree tree;
    switch (form) {
    case 0:
    case 1: {
        MemoryHolder holder = FuzzSupport::holderOf(bytes, size, form == 1);
        if (tree.deserialize(holder, ModelPartIndex_All, &tree, force) != ModelRes_Success)
            return 0;
        const std::vector<unsigned char> image = holderImage(tree);
        ImageTree again;
        MemoryHolder copy = FuzzSupport::holderOf(image.data(), image.size(), false);
        require(again.deserialize(copy, ModelPartIndex_All, &again, force) == ModelRes_Success,
                "a written node image reads");
        require(holderImage(again) == image, "a node image reads back the same");
        break;
    }
    case 2: {
        std::istringstream stream(std::string(reinterpret_cast<const char*>(bytes), size));
        if (tree.deserialize(stream, ModelPartIndex_All, &tree, force) != ModelRes_Success)
            return 0;
        const std::string image = textImage(tree);
        ImageTree again;
        std::istringstream copy(image);
        require(again.deserialize(copy, ModelPartIndex_All, &again, force) == ModelRes_Success,
                "a written text image reads");
        require(textImage(again) == image, "a text image reads back the same");
        break;
    }
    default: {
        // A flat image is as long as the value memory; shorter input is
        // padded with zeros.
        const std::uint32_t length = tree.getMemorySize(ModelPartIndex_All);
        std::vector<unsigned char> image(length, 0);
        std::memcpy(image.data(), bytes, std::min<std::size_t>(size, length));
        tree.deserialize(image.data(), ModelPartIndex_All, &tree, force);
        std::vector<unsigned char> written(length, 0);
        tree.serialize(written.data(), ModelPartIndex_All);
        ImageTree again;
        again.deserialize(written.data(), ModelPartIndex_All, &again, force);
        std::vector<unsigned char> rewritten(length, 0);
        again.serialize(rewritten.data(), ModelPartIndex_All);
        require(rewritten == written, "a flat image reads back the same");
        break;
    }
    }
    return 0;
}
