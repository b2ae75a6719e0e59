// Reads arbitrary bytes as node records, in a write buffer and in a
// read-only one, alternating applies and skips until the data ends or
// reports an error.
//
// Checked: the readers never change the used size nor move past it; a
// record they refuse leaves the node's image as it was; a skip or apply
// that succeeds moves by exactly 4 + its length.

#include "content/Data.h"
#include "parammodel/jobs/JobTools.h"
#include "parammodel/tests/ParamTestTree.h"
#include "tests/support/FuzzRequire.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

using FuzzSupport::require;

namespace {

std::vector<unsigned char> imageOf(ModelSrv::ModelNode& node)
{
    std::uint32_t size = 0;
    void* image = node.createMemoryImage(size, nullptr, ModelSrv::ModelPartIndex_All);
    std::vector<unsigned char> out(static_cast<unsigned char*>(image), static_cast<unsigned char*>(image) + size);
    ModelSrv::ModelPart::destroyMemoryImage(image);
    return out;
}

void readAll(CMA::JobTools& tools, ParamTest::TestTree& tree, ContSrv::Data& data)
{
    const std::uint64_t size = data.getSize();
    bool apply = true;
    while (!data.isEnd()) {
        const std::int32_t before = data.tell();
        const std::vector<unsigned char> image = imageOf(tree.node);
        if (apply)
            tools.deserializeDataToOptionalNode(&data, tree.node, (before & 1) != 0);
        else
            tools.skipData(&data);
        require(data.getSize() == size, "used size unchanged");
        require(data.tell() >= before && static_cast<std::uint64_t>(data.tell()) <= size, "position inside");
        if (data.hasReadError()) {
            require(imageOf(tree.node) == image, "refused record leaves the node");
            return;
        }
        require(data.tell() - before == static_cast<std::int32_t>(4 + tools.lastRecordLength()),
                "record consumed whole");
        apply = !apply;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    ParamTest::TestTree tree;
    if (tree.start(true) != ModelSrv::ModelRes_Success)
        std::abort();
    CMA::JobTools tools(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);

    ContSrv::Data writable;
    writable.write(bytes, size);
    writable.rewind();
    readAll(tools, tree, writable);

    ContSrv::Data readOnly(ContSrv::OpenMode_Read, size);
    if (size != 0)
        std::memcpy(readOnly.getData(), bytes, size);
    readAll(tools, tree, readOnly);
    return 0;
}
