// The host inbox as the processor feeds it: a block's values, then its
// notes, block after block on one audio thread. What leaves the inbox keeps
// the blocks' order, also when the worker falls behind, and nothing is lost.

#include "bridge/HostInbox.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// What the sinks were handed, in order, as "v<id>=<value>" and "n<pitch>".
class Handed {
public:
    void note(const std::uint8_t* bytes)
    {
        std::lock_guard lock(m_lock);
        m_items.push_back("n" + std::to_string(bytes[1]));
    }
    void value(ParamID id, double normalized)
    {
        std::unique_lock lock(m_lock);
        m_items.push_back("v" + std::to_string(id) + "=" + std::to_string(normalized).substr(0, 4));
        // The first value holds the worker until the test lets it go.
        if (m_holdFirst && m_items.size() == 1) {
            m_inside = true;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return !m_holdFirst; });
        }
    }
    void holdFirst() { m_holdFirst = true; }
    void waitInside()
    {
        std::unique_lock lock(m_lock);
        m_changed.wait(lock, [this] { return m_inside; });
    }
    void letGo()
    {
        std::lock_guard lock(m_lock);
        m_holdFirst = false;
        m_changed.notify_all();
    }
    std::vector<std::string> items()
    {
        std::lock_guard lock(m_lock);
        return m_items;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::string> m_items;
    bool m_holdFirst = false;
    bool m_inside = false;
};

struct Post {
    ParamID id; // 0: a note
    double value;
    std::uint8_t pitch;
};

std::vector<std::string> strings(std::initializer_list<const char*> items)
{
    return {items.begin(), items.end()};
}

TEST(HostInbox, BlocksThatWaitedForABusyWorkerLeaveInTheirOrder)
{
    // The worker is held inside the first value while later blocks arrive;
    // once it goes on it finds them all at once.
    const Post first{1, 0.1, 0};
    const struct {
        const char* what;
        std::vector<std::vector<Post>> blocks;
        std::vector<std::string> expected;
    } cases[] = {
        {"a value and a note a block",
         {{{2, 0.2, 0}, {0, 0, 60}}, {{3, 0.3, 0}, {0, 0, 61}}},
         strings({"v1=0.10", "v2=0.20", "n60", "v3=0.30", "n61"})},
        {"notes of the first block, a value of the second",
         {{{0, 0, 60}, {0, 0, 61}}, {{2, 0.2, 0}}, {{0, 0, 62}}},
         strings({"v1=0.10", "n60", "n61", "v2=0.20", "n62"})},
        {"a value given again later leaves in its later place",
         {{{2, 0.2, 0}, {0, 0, 60}}, {{3, 0.3, 0}, {0, 0, 61}}, {{2, 0.4, 0}, {0, 0, 62}}},
         strings({"v1=0.10", "n60", "v3=0.30", "n61", "v2=0.40", "n62"})},
    };
    for (const auto& c : cases) {
        Handed handed;
        handed.holdFirst();
        HostInbox inbox([&](const std::uint8_t* bytes) { handed.note(bytes); },
                        [&](ParamID id, double value) { handed.value(id, value); });
        for (ParamID id : {1u, 2u, 3u})
            ASSERT_TRUE(inbox.reserve(id));
        ASSERT_TRUE(inbox.postValue(first.id, first.value));
        handed.waitInside();
        for (const auto& block : c.blocks)
            for (const Post& post : block) {
                const std::uint8_t bytes[3] = {0x90, post.pitch, 127};
                ASSERT_TRUE(post.id == 0 ? inbox.postNote(bytes) : inbox.postValue(post.id, post.value));
            }
        handed.letGo();
        ASSERT_TRUE(inbox.flush()) << c.what;
        EXPECT_EQ(handed.items(), c.expected) << c.what;
    }
}

TEST(HostInbox, AStreamOfBlocksLeavesInOrderAndLosesNothing)
{
    // 600 blocks from one audio thread, each with values for some of eight
    // parameters and then a few notes, while the worker's sinks now and then
    // take their time. A value carries its block and place; a note its block.
    constexpr int kBlocks = 600;
    constexpr ParamID kIds = 8;
    std::mutex lock;
    // Each item handed on: (block, 0 for a value or 1 for a note).
    std::vector<std::pair<int, int>> order;
    std::map<ParamID, std::vector<int>> valuesOf; // the blocks of each id's values
    int notes = 0;
    int sinkCalls = 0;
    const auto slowNow = [&] {
        if (++sinkCalls % 97 == 0)
            std::this_thread::yield();
    };
    HostInbox inbox(
        [&](const std::uint8_t* bytes) {
            std::lock_guard guard(lock);
            order.emplace_back(bytes[1] | bytes[2] << 7, 1);
            ++notes;
            slowNow();
        },
        [&](ParamID id, double value) {
            std::lock_guard guard(lock);
            const int block = static_cast<int>(value * 65536.0) / 16;
            order.emplace_back(block, 0);
            valuesOf[id].push_back(block);
            slowNow();
        });
    for (ParamID id = 1; id <= kIds; ++id)
        ASSERT_TRUE(inbox.reserve(id));

    std::map<ParamID, int> lastPosted;
    int notesPosted = 0;
    std::thread audio([&] {
        std::mt19937 random(183);
        for (int block = 0; block < kBlocks; ++block) {
            for (ParamID id = 1; id <= kIds; ++id)
                if (random() % 3 == 0 && inbox.postValue(id, (block * 16 + static_cast<int>(id)) / 65536.0))
                    lastPosted[id] = block;
            // At most one note a block: the ring cannot fill.
            if (random() % 2 == 0) {
                const std::uint8_t bytes[3] = {0x90, static_cast<std::uint8_t>(block & 0x7F),
                                               static_cast<std::uint8_t>(block >> 7)};
                notesPosted += inbox.postNote(bytes);
            }
        }
    });
    audio.join();
    ASSERT_TRUE(inbox.flush());
    std::lock_guard guard(lock);
    for (std::size_t k = 1; k < order.size(); ++k)
        ASSERT_LE(order[k - 1], order[k]) << "item " << k << " left before one of an earlier block";
    EXPECT_EQ(notes, notesPosted);
    EXPECT_EQ(inbox.droppedNotes(), 0u);
    for (const auto& [id, block] : lastPosted) {
        ASSERT_FALSE(valuesOf[id].empty()) << id;
        EXPECT_EQ(valuesOf[id].back(), block) << "the last value of " << id;
    }
}

} // namespace
