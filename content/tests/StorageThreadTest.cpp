/*
 * Stresses two places where threads meet: device names that change while they are being listed,
 * and a password holder that vanishes while clients call it. Each test runs one side in a second
 * thread until an atomic flag ends the loop, then joins and checks the final state. Calls on a
 * storage client are made between the manager's lock and unlock, whereas the password calls take
 * the manager itself and no explicit lock.
 */
#include "content/ContentRequest.h"
#include "content/CredentialHolder.h"
#include "content/tests/StorageTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using namespace ContSrv;
using StorageTest::DiskRoot;
using StorageTest::RecordingStorage;
using StorageTest::ScriptedServer;

// The worker relabels a device after each format while another client
// lists the devices: every list is whole, with one of the names the device
// had.
TEST(StorageThreads, FormatJobsRelabelWhileAClientLists)
{
    ContentTest::PortSettings settings;
    // Locals are destroyed in reverse order, so the clients and the server go before the manager
    // they point to, and the server goes before its directory.
    EvtSrv::EventPortManager manager{EvtSrv::ConBehave_Default};
    DiskRoot disk;
    std::filesystem::create_directories(disk.path + "/user/contents/storage");
    ScriptedServer server(&manager, ContentTest::SmallCapacities, ContentTest::uniqueRoot("storage-threads"),
                          disk.path + "/user", true);
    server.setDeviceAnnouncer("Port_DeviceAgent");
    RecordingStorage formatter(&manager, false);
    RecordingStorage lister(&manager, false);
    ContentTest::ClientPort agent(&manager, "Port_DeviceAgent");
    {
        EvtSrv::MemoryHolder holder;
        // Announces a device labelled "L0", which then stands second in the list, after
        // "internal".
        Request::encode(holder,
                        Request::ChangeStorageDevice{"connect", "/dev/sdb1", true, "/media/sdb1", true, "vfat", "L0"});
        manager.lock();
        agent.sendServerPort(EvtTyp_ChangeStorageDevice, &holder, nullptr, EvtSrv::EvtBehave_Void);
        manager.unlock();
    }

    constexpr int Formats = 40;
    std::atomic<bool> done{false};
    std::atomic<int> lists{0};
    std::atomic<int> broken{0};
    std::thread listing([&] {
        while (!done) {
            std::vector<std::string> names;
            manager.lock();
            lister.requestStorageDeviceList(names);
            manager.unlock();
            // The shortest valid name, "L0_sdb1", has seven characters, so a shorter one would be
            // a torn or missing label.
            if (names.size() != 2 || names[0] != "internal" || names[1].size() < 7 || names[1][0] != 'L')
                ++broken;
            ++lists;
        }
    });
    for (int i = 0; i < Formats; ++i) {
        // Each format names the device by its name at that moment.
        std::vector<std::string> names;
        // Listing and formatting share one locked stretch, so the name just read is still the one
        // handed to the format. The assertion follows the unlock because a failing ASSERT returns
        // at once and would leave the manager locked.
        manager.lock();
        formatter.requestStorageDeviceList(names);
        const std::string label = "L" + std::to_string(i + 1);
        const std::uint32_t result = formatter.formatStorageDevice(names.back().c_str(), label.c_str(), "");
        manager.unlock();
        ASSERT_EQ(result, ContRes_Success) << names.back();
        // Waits for this round's notification before the next round asks for the name again.
        ASSERT_TRUE(ContentTest::waitFor([&] { return formatter.count("format") == static_cast<std::size_t>(i + 1); }));
    }
    // Makes sure the listing thread got at least one turn; otherwise zero broken lists would prove
    // nothing.
    ASSERT_TRUE(ContentTest::waitFor([&] { return lists > 0; }));
    done = true;
    listing.join();
    EXPECT_EQ(broken, 0);
    std::vector<std::string> names;
    manager.lock();
    lister.requestStorageDeviceList(names);
    manager.unlock();
    // The last round has i = 39 and sets the label "L40", so the name must be "L40_sdb1".
    EXPECT_EQ(names.back(), "L" + std::to_string(Formats) + "_sdb1");
}

// A server that stops (its holder goes) while a client deposits and
// withdraws passwords through the port manager: no client ever reaches a
// holder that is gone.
TEST(StorageThreads, PasswordsDepositWhileTheHolderComesAndGoes)
{
    EvtSrv::EventPortManager manager{EvtSrv::ConBehave_Default};
    std::atomic<bool> done{false};
    std::thread server([&] {
        for (int i = 0; i < 2000; ++i)
            CredentialHolder holder(&manager);
        done = true;
    });
    while (!done) {
        std::string key;
        // Either outcome is fine here, depending on whether a holder exists at that moment. The
        // withdrawal may also find the holder gone, so its result is not checked.
        if (CredentialHolder::depositWith(&manager, "nas", "me", "secret", key)) {
            EXPECT_FALSE(key.empty());
            CredentialHolder::withdrawWith(&manager, key);
        }
    }
    server.join();
    // With no holder left the answer is false, so false does not by itself mean that passwords are
    // stored.
    EXPECT_FALSE(CredentialHolder::isEmptyWith(&manager));
    std::string key;
    EXPECT_FALSE(CredentialHolder::depositWith(&manager, "nas", "me", "secret", key));
    EXPECT_TRUE(key.empty());
}
