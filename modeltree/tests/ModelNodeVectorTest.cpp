/*
 * Checks that a vector of string leaves keeps the same elements, ids and names on a server root
 * and the clients connected to it. The fixture starts one server; tests connect client trees to it
 * by name, change the vector through one root and compare what the others then hold. Growth
 * reaches a client as an IncreaseToClient event, which FileTree notes down before its base class
 * handles it. Replacing the content from an image and elements made before the root has memory are
 * covered too. The expectations directly after a call rely on its events having been delivered
 * before it returned.
 */
#include "modeltree/ModelNodeVector.h"
#include "eventports/EventPortManager.h"
#include "eventports/MemoryHolder.h"
#include "modeltree/ModelLeaf.h"
#include "modeltree/ModelLeafString.h"
#include "modeltree/ModelRoot.h"
#include "modeltree/tests/ModelTestTree.h"
#include "tests/support/RecordingPort.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ModelSrv;
using EvtSrv::MemoryHolder;
using ModelTest::RecordingUpdater;

namespace {

constexpr const char* ServerName = "Model_Files";
using FileName = ModelLeafString<32>;

class FileTree : public ModelRoot {
public:
    explicit FileTree(EvtSrv::EventPortManager* manager)
        : ModelRoot(manager)
    {
    }
    std::uint32_t receiveMain(const char* sender, std::uint32_t type, MemoryHolder* request,
                              MemoryHolder* reply) override
    {
        if (type == EvtTyp_Model_IncreaseToClient) {
            // The element id follows the vector's address (1, 0xFFFF).
            std::uint16_t words[3] = {};
            for (auto& w : words)
                EvtSrv::readUShort(*request, w);
            // Only the new element's id is kept. The base class parses the same holder from its
            // start, so the position has to go back; otherwise it would look for the address
            // behind the id.
            announced.push_back(words[2]);
            request->rewind();
        }
        return ModelRoot::receiveMain(sender, type, request, reply);
    }

    std::vector<std::uint16_t> ids()
    {
        std::vector<std::uint16_t> out;
        files.getChildIds(out);
        return out;
    }
    std::string nameOf(std::uint16_t id)
    {
        char buffer[32] = {};
        // An id without an element, or a failed read, gives "?", so a missing element shows up as
        // a wrong name in the comparison instead of a null access.
        FileName* element = files.getElement(id);
        if (element == nullptr || element->getFromServer(buffer, ModelPartIndex_All, this, false) != ModelRes_Success)
            return "?";
        return buffer;
    }

    // Declared before the vector, so count is child 0 and files is child 1, the 1 in the address
    // above. It is also the only part with room in the tree's own memory: four bytes, although its
    // value is one unsigned char.
    ModelLeaf<unsigned char> count{this, "count"};
    ModelNodeVector<FileName> files{this, "files"};
    std::vector<std::uint16_t> announced;
};

class NodeVectors : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(server.startAsServer(ServerName, true, nullptr), ModelRes_Success); }
    void connect(FileTree& client)
    {
        ASSERT_EQ(client.startAsClient(ServerName, ModelRoot::CachePeriod_Stop, EvtSrv::ConBehave_Void),
                  ModelRes_Success);
    }

    // The order of these members matters: the server is built from the manager's address and is
    // destroyed before it.
    PortTest::QuickSettings env;
    EvtSrv::EventPortManager manager{EvtSrv::ConBehave_Default};
    FileTree server{&manager};
};

} // namespace

TEST_F(NodeVectors, GrowingAndShrinkingOnAnyRootIsMirroredWithEqualIds)
{
    FileTree a(&manager);
    FileTree b(&manager);
    connect(a);
    connect(b);
    auto* watcher = new RecordingUpdater<FileName>;
    b.files.addUpdater(watcher, false, ModelPartIndex_All);

    const std::uint16_t first = server.files.increase();
    EXPECT_EQ(first, 0);
    // The client gets 1, not a 0 of its own: ids come from one sequence, whichever root asks.
    const std::uint16_t second = a.files.increase();
    EXPECT_EQ(second, 1);
    const std::uint16_t third = server.files.increase();
    for (FileTree* root : {&server, &a, &b})
        EXPECT_EQ(root->ids(), (std::vector<std::uint16_t>{0, 1, 2}));
    EXPECT_EQ(third, 2);

    // The elements share their blocks: a name set on one client is seen
    // everywhere.
    ASSERT_EQ(a.files.getElement(1)->setString("song.wav", false), ModelRes_Success);
    EXPECT_EQ(server.nameOf(1), "song.wav");
    EXPECT_EQ(b.nameOf(1), "song.wav");

    // A decrease on a client goes through the server, which tells every
    // client, the asking one included.
    EXPECT_EQ(a.files.decrease(1), ModelRes_Success);
    for (FileTree* root : {&server, &a, &b})
        EXPECT_EQ(root->ids(), (std::vector<std::uint16_t>{0, 2}));
    EXPECT_EQ(server.files.decrease(0), ModelRes_Success);
    // No element ever had id 7, so nothing is removed and the watcher's log below gets no entry
    // for it.
    EXPECT_EQ(server.files.decrease(7), ModelRes_DoNothing);
    for (FileTree* root : {&server, &a, &b})
        EXPECT_EQ(root->ids(), (std::vector<std::uint16_t>{2}));
    // The entries follow the calls: three increases, then the decrease of 1 asked by a, then the
    // decrease of 0 made on the server.
    EXPECT_EQ(watcher->log, "+0;+1;+2;-1;-0;");

    // Ids are never handed out twice.
    EXPECT_EQ(b.files.increase(), 3);
    // Ids 0 and 1 are free by now, yet the new element got 3, the number after the highest one
    // given.
    EXPECT_EQ(a.ids(), (std::vector<std::uint16_t>{2, 3}));
}

TEST_F(NodeVectors, LateClientHearsOfEveryElementInOrderAndAlone)
{
    FileTree early(&manager);
    connect(early);
    for (const char* name : {"a", "b", "c"})
        server.files.getElement(server.files.increase())->setString(name, false);
    // Drops the three announcements of the loop, so that the list staying empty proves that a
    // second client's connection announces nothing to the first.
    early.announced.clear();

    FileTree late(&manager);
    connect(late);
    EXPECT_EQ(late.announced, (std::vector<std::uint16_t>{0, 1, 2}));
    EXPECT_TRUE(early.announced.empty());
    EXPECT_EQ(late.ids(), (std::vector<std::uint16_t>{0, 1, 2}));
    EXPECT_EQ(late.nameOf(2), "c");

    // Subscription requests leave a vector's subscribers as they are.
    const std::vector<std::uint16_t> subscribers = *server.files.getSubscriberIds();
    // One entry for each connected client. The list was copied, not referenced, because it is
    // compared with the server's list after the requests below.
    EXPECT_EQ(subscribers.size(), 2u);
    late.files.addUpdater(new RecordingUpdater<FileName>, false, ModelPartIndex_All);
    late.files.removeUpdater(nullptr, true);
    EXPECT_EQ(*server.files.getSubscriberIds(), subscribers);

    // A client that leaves is no subscriber any more.
    late.stop(true);
    EXPECT_EQ(server.files.getSubscriberIds()->size(), 1u);
    EXPECT_EQ(server.files.increase(), 3);
    EXPECT_EQ(early.ids(), (std::vector<std::uint16_t>{0, 1, 2, 3}));
}

TEST_F(NodeVectors, ReadingAnImageAddsAndRemovesElementsToMatchIt)
{
    FileTree client(&manager);
    connect(client);
    for (int i = 0; i < 3; ++i)
        server.files.increase();
    auto* watcher = new RecordingUpdater<FileName>;
    server.files.addUpdater(watcher, false, ModelPartIndex_All);

    // A binary image is a run of pairs, id and then string, closed by ModelPartId_Void. The
    // lengths of 5 count the four letters and the closing zero.
    MemoryHolder image;
    EvtSrv::writeUShort(image, 0);
    EvtSrv::writeBlock(image, "zero", 5);
    EvtSrv::writeUShort(image, 5);
    EvtSrv::writeBlock(image, "five", 5);
    EvtSrv::writeUShort(image, ModelPartId_Void);
    image.rewind();
    // The vector holds 0, 1 and 2 at this point, while the image names 0 and 5.
    EXPECT_EQ(server.files.deserialize(image, ModelPartIndex_All, &server, false), ModelRes_Success);

    EXPECT_EQ(server.ids(), (std::vector<std::uint16_t>{0, 5}));
    EXPECT_EQ(client.ids(), (std::vector<std::uint16_t>{0, 5}));
    EXPECT_EQ(server.nameOf(5), "five");
    EXPECT_EQ(client.nameOf(0), "zero");
    // Element 0 is on both sides, so it only takes its new name and is not logged. Element 5 is
    // added first; 1 and 2, which the image lacks, are removed afterwards.
    EXPECT_EQ(watcher->log, "+5;-1;-2;");
    // Reading id 5 moved the sequence on: the next id is 6, not the 3 that would have followed the
    // three increases.
    EXPECT_EQ(server.files.increase(), 6);

    // The text image does the same; unknown tags are refused.
    std::istringstream text(std::string("\x02\n6\n3\nsix\n\x00\n", 12));
    // The stream's string is given its length, 12, because it contains a zero byte that would
    // otherwise end it early. It holds one element, id 6 with the three letters "six", so element
    // 5 and the rest go.
    EXPECT_EQ(server.files.deserialize(text, ModelPartIndex_All, &server, false), ModelRes_Success);
    EXPECT_EQ(server.ids(), (std::vector<std::uint16_t>{6}));
    std::istringstream bad("\x07\n");
    EXPECT_EQ(server.files.deserialize(bad, ModelPartIndex_All, &server, false), ModelRes_UnknownError);

    // An image that names one id twice or a reserved id is refused.
    MemoryHolder twice;
    for (int i = 0; i < 2; ++i) {
        EvtSrv::writeUShort(twice, 8);
        EvtSrv::writeBlock(twice, "x", 2);
    }
    twice.rewind();
    EXPECT_EQ(server.files.deserialize(twice, ModelPartIndex_All, &server, false), ModelRes_StructureFailed);
    MemoryHolder reserved;
    EvtSrv::writeUShort(reserved, 0xFFFE);
    reserved.rewind();
    EXPECT_EQ(server.files.deserialize(reserved, ModelPartIndex_All, &server, false), ModelRes_StructureFailed);
}

TEST_F(NodeVectors, ElementsMadeBeforeTheRootStartsGetTheirBlocksAtTheStart)
{
    // Without a manager the tree stands alone, and until start there is no pool to take blocks
    // from. The element therefore exists with id 0 but has null memory.
    FileTree tree(nullptr);
    ASSERT_EQ(tree.files.increase(), 0);
    EXPECT_EQ(tree.files.getElement(0)->getMemory(ModelPartIndex_All), nullptr);
    // The vector takes no room in its parent's memory.
    EXPECT_EQ(tree.getMemorySize(ModelPartIndex_All), 4u);

    ASSERT_EQ(tree.start(true), ModelRes_Success);
    ASSERT_NE(tree.files.getElement(0)->getMemory(ModelPartIndex_All), nullptr);
    EXPECT_EQ(tree.files.getElement(0)->setString("early", false), ModelRes_Success);
    EXPECT_EQ(tree.nameOf(0), "early");

    // Stopping with the memory gives the blocks back before the pool goes.
    tree.stop(true);
    // The element itself outlives the stop; just its block is gone, so its memory reads as null
    // again and can still be asked for.
    EXPECT_EQ(tree.files.getElement(0)->getMemory(ModelPartIndex_All), nullptr);
}
