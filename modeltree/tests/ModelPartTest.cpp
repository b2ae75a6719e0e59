/*
 * Tests what a single part does when its value is set, read, subscribed to, announced or turned
 * into an image. A started server root with two number leaves serves the value tests; leaves
 * without a root and a client root with a preset answer serve the others. The roots log what would
 * go to clients or to the server, and the leaves count their updates. Those logs and counters grow
 * through a test, so its statements build on each other and cannot be reordered.
 */
#include "modeltree/tests/ModelTestTree.h"

#include <gtest/gtest.h>

using namespace ModelTest;

namespace {

// The root is declared first because the leaves take its address. It starts in the constructor's
// body, when both leaves have joined, so they have value memory as soon as a Tree exists.
struct Tree {
    ServerRoot root;
    // The last argument is the largest value the leaf accepts: 100 is stored in the tests below,
    // 101 is refused.
    NumberLeaf a{&root, "a", 4, 100};
    NumberLeaf b{&root, "b"};
    Tree() { root.start(); }
};

} // namespace

TEST(ModelPart, SetToServerStoresOnlyChangedValuesUnlessForced)
{
    Tree tree;
    // The root subscribes to its own leaf, so that a stored value is reported to it and counted in
    // updates.
    tree.a.subscribeToServer(&tree.root, SubscribeBehave_Void, nullptr, ModelPartIndex_All);
    const std::uint32_t five = 5;
    EXPECT_EQ(tree.a.setToServer(&five, ModelPartIndex_All, &tree.root, false), ModelRes_Success);
    EXPECT_EQ(tree.a.value(), 5u);
    EXPECT_EQ(tree.a.updates, 1);
    // The result is Success here as well, so a caller cannot tell from it whether the value was
    // stored or was equal already.
    EXPECT_EQ(tree.a.setToServer(&five, ModelPartIndex_All, &tree.root, false), ModelRes_Success);
    EXPECT_EQ(tree.a.updates, 1) << "an equal value is neither stored nor reported";
    EXPECT_EQ(tree.a.setToServer(&five, ModelPartIndex_All, &tree.root, true), ModelRes_Success);
    EXPECT_EQ(tree.a.updates, 2);
    EXPECT_EQ(tree.root.clientUpdates, "") << "the server's own subscription sends nothing";
}

// Regression: a refused value used to be reported as stored.
TEST(ModelPart, SetToServerReportsAValueThatCorrectMemoryRefused)
{
    Tree tree;
    const std::uint32_t tooLarge = 101;
    // Forcing skips the comparison with the old value, not the range check: 101 is refused, the
    // leaf keeps 0 and nothing is reported.
    EXPECT_EQ(tree.a.setToServer(&tooLarge, ModelPartIndex_All, &tree.root, true), ModelRes_OutOfRange);
    EXPECT_EQ(tree.a.value(), 0u);
    EXPECT_EQ(tree.a.updates, 0);
    const std::uint32_t fine = 100;
    EXPECT_EQ(tree.a.setToServer(&fine, ModelPartIndex_All, &tree.root, false), ModelRes_Success);

    // The same through a node: one refused child fails the whole set.
    std::uint32_t image[2] = {7, 8};
    // A node hands its image out in child order: image[0] goes to a and image[1] to b.
    EXPECT_EQ(tree.root.setToServer(image, ModelPartIndex_All, &tree.root, false), ModelRes_Success);
    image[0] = 500;
    image[1] = 9;
    // A set through a node is not all or nothing. The 500 exceeds a's limit of 100, so a keeps 7,
    // while b goes from 8 to 9; after OutOfRange a caller must expect some children to have
    // changed.
    EXPECT_EQ(tree.root.setToServer(image, ModelPartIndex_All, &tree.root, false), ModelRes_OutOfRange);
    EXPECT_EQ(tree.a.value(), 7u);
    EXPECT_EQ(tree.b.value(), 9u) << "the other child still takes its value";
}

TEST(ModelPart, SendUpdateReachesUpdatersAndClients)
{
    Tree tree;
    // With the server as the only subscriber, the update is counted locally and the root has no
    // client to send to.
    tree.a.addSubscriber(SubscriberId_Server);
    EXPECT_EQ(
        tree.a.sendUpdate(tree.a.getMemory(ModelPartIndex_All), ModelPartIndex_All, &tree.root, SubscriberId_Void),
        ModelRes_Success);
    EXPECT_EQ(tree.a.updates, 1);
    EXPECT_EQ(tree.root.clientUpdates, "");

    tree.a.addSubscriber(3);
    // Addressed to SubscriberId_Void, the update goes both ways: the local count rises to 2 and
    // the root is asked once, with 65535 and not with the client's own id.
    tree.a.sendUpdate(tree.a.getMemory(ModelPartIndex_All), ModelPartIndex_All, &tree.root, SubscriberId_Void);
    EXPECT_EQ(tree.a.updates, 2);
    EXPECT_EQ(tree.root.clientUpdates, "65535;");
    tree.a.sendUpdate(tree.a.getMemory(ModelPartIndex_All), ModelPartIndex_All, &tree.root, 3);
    EXPECT_EQ(tree.a.updates, 2) << "one client only: no local updaters";
    EXPECT_EQ(tree.root.clientUpdates, "65535;3;");
    // Nobody subscribed to b, which is DoNothing and no error. A missing root in the next call is
    // an error, even though a has subscribers.
    EXPECT_EQ(tree.b.sendUpdate(nullptr, ModelPartIndex_All, &tree.root, SubscriberId_Server), ModelRes_DoNothing);
    EXPECT_EQ(tree.a.sendUpdate(nullptr, ModelPartIndex_All, nullptr, 3), ModelRes_StructureFailed);
}

TEST(ModelPart, SubscribersAreCountedOncePerAdd)
{
    NumberLeaf leaf(nullptr, "x");
    // The list is null, not empty, before the first subscriber is added, so whoever reads it must
    // check the pointer.
    EXPECT_EQ(leaf.getSubscriberIds(), nullptr);
    EXPECT_EQ(leaf.removeSubscriber(4), ModelRes_DoNothing);
    leaf.addSubscriber(4);
    leaf.addSubscriber(4);
    EXPECT_EQ(leaf.getSubscriberSum(), 2);
    // Two adds need two removes. The third finds no entry left.
    EXPECT_EQ(leaf.removeSubscriber(4), ModelRes_Success);
    EXPECT_EQ(leaf.removeSubscriber(4), ModelRes_Success);
    EXPECT_EQ(leaf.removeSubscriber(4), ModelRes_DoNothing);

    leaf.addSubscriber(9);
    // The copy starts with the original's one entry, 9. Adding 10 then gives the copy two entries
    // and leaves the original at one.
    NumberLeaf copy(leaf);
    copy.addSubscriber(10);
    EXPECT_EQ(leaf.getSubscriberSum(), 1) << "a copy has its own list";
    EXPECT_EQ(copy.getSubscriberSum(), 2);
}

TEST(ModelPart, SubscriptionHandshakeFlags)
{
    NumberLeaf leaf(nullptr, "x");
    ClientRoot client;
    ServerRoot server;
    server.start();
    leaf.setInProcessUnsubscribe(&server);
    EXPECT_FALSE(leaf.isInProcessUnsubscribe()) << "only a client waits for its unsubscription";
    leaf.setInProcessUnsubscribe(&client);
    EXPECT_TRUE(leaf.isInProcessUnsubscribe());

    leaf.decWaitToCompleteSubscribeCount();
    EXPECT_TRUE(leaf.isInProcessUnsubscribe()) << "no updaters: the flag stays";
    leaf.updaters = 1;
    leaf.decWaitToCompleteSubscribeCount();
    // The count stood at 0 already and stays there: a decrement without an open request does not
    // wrap around.
    EXPECT_EQ(leaf.getWaitToCompleteSubscribeCount(), 0);
    EXPECT_FALSE(leaf.isInProcessUnsubscribe());

    leaf.setInProcessSubscribe();
    leaf.setSentCheckUpdate();
    EXPECT_TRUE(leaf.isInProcessSubscribe() && leaf.isSentCheckUpdate());
    // The two flags are kept apart; clearing one must leave the other as it was.
    leaf.clearInProcessSubscribe();
    EXPECT_FALSE(leaf.isInProcessSubscribe());
    EXPECT_TRUE(leaf.isSentCheckUpdate());
}

TEST(ModelPart, WithoutARootEveryValueAccessFails)
{
    // The top node hangs under no root, so the leaf's search for one ends with null, and that null
    // is what the calls below pass on.
    ModelNode top;
    NumberLeaf leaf(&top, "x");
    EXPECT_EQ(leaf.getRoot(), nullptr);
    EXPECT_FALSE(leaf.isServer());
    EXPECT_EQ(leaf.getMemoryPool(), nullptr);
    std::uint32_t v = 1;
    ModelRoot* root = leaf.getRoot();
    EXPECT_EQ(leaf.setToServer(&v, ModelPartIndex_All, root, false), ModelRes_StructureFailed);
    EXPECT_EQ(leaf.getFromServer(&v, ModelPartIndex_All, root, false), ModelRes_StructureFailed);
    EXPECT_EQ(leaf.subscribeToServer(root, 0, nullptr, ModelPartIndex_All), ModelRes_StructureFailed);
    EXPECT_EQ(leaf.unsubscribeToServer(root), ModelRes_StructureFailed);
    EXPECT_EQ(leaf.requestUpdateToServer(root, ModelPartIndex_All, true, nullptr), ModelRes_StructureFailed);
    // Sending an event differs from the value calls above: without a root it reports DoNothing.
    EXPECT_EQ(leaf.sendEvent(root, 1), ModelRes_DoNothing);

    ServerRoot server;
    // A node without children has no value to store. The server's pool exists, but the read fails
    // because this part has no memory in it.
    ModelNode empty(&server, "empty");
    server.start();
    EXPECT_EQ(empty.getFromServer(&v, ModelPartIndex_All, &server, false), ModelRes_StructureFailed)
        << "a part without value memory";
    EXPECT_TRUE(empty.isServer());
    EXPECT_NE(empty.getMemoryPool(), nullptr);
}

TEST(ModelPart, ClientRootCarriesTheRequests)
{
    ClientRoot client;
    NumberLeaf leaf(&client, "x");
    std::uint32_t v = 3;
    // The leaf has no memory of its own yet, so the set and the get both have to go through the
    // client root, as its log shows further down.
    EXPECT_EQ(leaf.setToServer(&v, ModelPartIndex_All, &client, false), ModelRes_Success);
    EXPECT_EQ(leaf.getFromServer(&v, ModelPartIndex_All, &client, false), ModelRes_Success);
    EXPECT_EQ(leaf.subscribeToServer(&client, SubscribeBehave_NotifyComplete, nullptr, ModelPartIndex_All),
              ModelRes_Success);
    EXPECT_EQ(leaf.getWaitToCompleteSubscribeCount(), 1);
    // The root now refuses, so the second request, though logged, adds nothing to the count of
    // confirmations to wait for.
    client.answer = ModelRes_UnknownError;
    leaf.subscribeToServer(&client, SubscribeBehave_NotifyComplete, nullptr, ModelPartIndex_All);
    EXPECT_EQ(leaf.getWaitToCompleteSubscribeCount(), 1) << "only confirmed requests are waited for";
    EXPECT_EQ(client.calls, "set;get;subscribe;subscribe;");

    // With a local copy of the value, a read does not ask the server.
    std::uint32_t local = 0;
    // The leaf now uses the test's own variable as its value memory, so a change of local is a
    // change of the leaf's value.
    leaf.init(&local);
    local = 42;
    client.calls.clear();
    EXPECT_EQ(leaf.getFromServer(&v, ModelPartIndex_All, &client, false), ModelRes_Success);
    EXPECT_EQ(v, 42u);
    EXPECT_EQ(client.calls, "");
    client.answer = ModelRes_Success;
    EXPECT_EQ(leaf.upload(false, ModelPartIndex_All), ModelRes_Success);
    // The 4 is the size in bytes of the one number uploaded.
    EXPECT_EQ(client.calls, "upload 4;");
    // Must run while local exists: local is declared after the leaf and is therefore destroyed
    // before it.
    leaf.fin();
}

TEST(ModelPart, SendEventRunsTheServerHandlerAndAsksTheRootForClients)
{
    // Keeps the last event type, which shows that the handler ran and with which argument.
    struct EventLeaf : NumberLeaf {
        using NumberLeaf::NumberLeaf;
        std::uint32_t handleEvent(std::uint32_t type) override
        {
            last = type;
            return ModelRes_Success;
        }
        std::uint32_t last = 0;
    };
    ServerRoot root;
    EventLeaf leaf(&root, "x");
    EXPECT_EQ(leaf.sendEvent(&root, 5), ModelRes_DoNothing) << "no subscribers";
    // The server's own entry in the subscriber list is what makes the handler run in this process;
    // without it the same call did nothing.
    leaf.addSubscriber(SubscriberId_Server);
    EXPECT_EQ(leaf.sendEvent(&root, 6), ModelRes_Success);
    EXPECT_EQ(leaf.last, 6u);
}

TEST(ModelPart, MemoryImagesRoundTripAndShortImagesAreRefused)
{
    Tree tree;
    tree.a.setLocal(11);
    tree.b.setLocal(0x01020304);
    std::uint32_t size = 0;
    // The size comes back through the first argument: two leaves of four bytes make 8. The image
    // belongs to the caller, who gives it back with destroyMemoryImage.
    void* image = tree.root.createMemoryImage(size, nullptr, ModelPartIndex_All);
    ASSERT_EQ(size, 8u);
    EXPECT_EQ(static_cast<std::uint32_t*>(image)[1], 0x01020304u);

    tree.root.invertMemoryImageEndian(image, ModelPartIndex_All);
    EXPECT_EQ(static_cast<std::uint32_t*>(image)[1], 0x04030201u) << "each element turns on its own";
    // Leaf a held 11, that is 0x0000000B, and its four bytes are now reversed.
    EXPECT_EQ(static_cast<std::uint32_t*>(image)[0], 0x0B000000u);
    // A second inversion restores the native order, which setMemoryImage needs in order to store
    // 11 and 0x01020304 again.
    tree.root.invertMemoryImageEndian(image, ModelPartIndex_All);

    tree.a.setLocal(0);
    tree.b.setLocal(0);
    // Seven bytes would cover a completely, yet a stays 0: the size is checked before the first
    // leaf is written.
    EXPECT_EQ(tree.root.setMemoryImage(image, 7, false, ModelPartIndex_All), ModelRes_OutOfRange);
    EXPECT_EQ(tree.a.value(), 0u);
    EXPECT_EQ(tree.root.setMemoryImage(image, size, false, ModelPartIndex_All), ModelRes_Success);
    EXPECT_EQ(tree.a.value(), 11u);
    EXPECT_EQ(tree.b.value(), 0x01020304u);
    EXPECT_EQ(tree.root.setMemoryImage(nullptr, 8, false, ModelPartIndex_All), ModelRes_DoNothing);
    ModelPart::destroyMemoryImage(image);
}

TEST(ModelPart, RequestUpdateSkipsAnUnchangedValue)
{
    Tree tree;
    tree.a.addSubscriber(SubscriberId_Server);
    tree.a.setLocal(4);
    const std::uint32_t same = 4, other = 5;
    // The last argument is the value the asker already has. It equals the stored 4, so the request
    // succeeds without an update; the 5 below differs and brings one.
    EXPECT_EQ(tree.a.requestUpdateToServer(&tree.root, ModelPartIndex_All, false, &same), ModelRes_Success);
    EXPECT_EQ(tree.a.updates, 0);
    EXPECT_EQ(tree.a.requestUpdateToServer(&tree.root, ModelPartIndex_All, false, &other), ModelRes_Success);
    EXPECT_EQ(tree.a.updates, 1);
}
