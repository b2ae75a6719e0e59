// process() on the host's audio thread with the real editor connection:
// notes and changed host values cost the audio thread no allocation and no
// system call, and what it hands over reaches the editor's memory, in the
// order given. A program of its own: it counts the allocations of one
// thread.

#include "bridge/CVSTEditorConnect.h"
#include "core/memory/N4VIMemAPI.h"
#include "genericeditor/CompIMPInitialise.h"
#include "plugin/EditorParameter.h"
#include "plugin/VstN4v.h"
#include "plugin/VstN4vController.h"
#include "plugin/tests/PluginTestSupport.h"
#include "tests/support/SettingsSandbox.h"

#include <gtest/gtest.h>

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <new>
#include <thread>
#include <tuple>
#include <vector>

namespace {

// Allocations of the thread that set counting.
thread_local bool counting = false;
std::atomic<long> counted{0};

} // namespace

void* operator new(std::size_t size)
{
    if (counting)
        counted.fetch_add(1);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (counting)
        counted.fetch_add(1);
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

using namespace tirnplugin;
using namespace plugintest;

namespace {

// Ends the application when the suite ends rather than among the static
// objects at exit, where Qt's font and input back-ends may be gone.
class ApplicationEnd final : public ::testing::Environment {
public:
    void TearDown() override { delete QApplication::instance(); }
};

const ::testing::Environment* const applicationEnd = ::testing::AddGlobalTestEnvironment(new ApplicationEnd);

std::mutex notesLock;
std::vector<std::tuple<int, int, int>> notesHeard;
void heardNote(QObject*, int channel, int note, int velocity)
{
    std::lock_guard lock(notesLock);
    notesHeard.emplace_back(channel, note, velocity);
}
std::vector<std::tuple<int, int, int>> notes()
{
    std::lock_guard lock(notesLock);
    return notesHeard;
}

class AudioThread : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensureApplication(); }
    void SetUp() override
    {
        CompIMPInitialise::setAddOnModules({});
        context = new TestContext();
        controller = static_cast<VstN4vController*>(static_cast<vst3::IEditController*>(VstN4vController::create()));
        ASSERT_EQ(controller->initialize(static_cast<vst3::IHostApplication*>(context)), vst3::kResultOk);
        processor = static_cast<VstN4v*>(static_cast<vst3::IComponent*>(VstN4v::create()));
        ASSERT_EQ(processor->initialize(static_cast<vst3::IHostApplication*>(context)), vst3::kResultOk);
        peer = new RecordingPeer(processor);
        ASSERT_EQ(controller->connect(peer), vst3::kResultOk);
        editor = controller->connection();
        connection = static_cast<CVSTEditorConnect*>(editor);
        // Part 1's parameters: their observers are live in either editor mode.
        for (int index = 0; index < 14; ++index) {
            vst3::ParameterInfo info{};
            controller->getParameterInfo(index, info);
            part1.push_back(info.id);
        }
    }
    void TearDown() override
    {
        if (connection != nullptr && connection->memory() != nullptr)
            connection->memory()->clearNoteOnCallback();
        if (processor != nullptr) {
            controller->disconnect(peer);
            peer->release();
            processor->terminate();
            processor->release();
        }
        if (controller != nullptr) {
            controller->terminate();
            controller->release();
        }
        if (context != nullptr)
            context->release();
        CompIMPInitialise::setAddOnModules(CompIMPInitialise::defaultAddOnModules());
    }

    // A plain value of id's range other than the editor's, from step k.
    std::int32_t another(vst3::ParamID id, int k)
    {
        const std::int32_t minimum = editor->getParamMin(id);
        const std::int32_t maximum = editor->getParamMax(id);
        std::int32_t value = minimum + (k * 11 + 5) % (maximum - minimum + 1);
        if (value == editor->getParamValue(id))
            value = value == maximum ? minimum : value + 1;
        return value;
    }
    double normalized(vst3::ParamID id, std::int32_t plain)
    {
        const std::int32_t minimum = editor->getParamMin(id);
        const std::int32_t maximum = editor->getParamMax(id);
        return static_cast<double>(plain - minimum) / static_cast<double>(maximum - minimum);
    }

    SettingsSandbox sandbox;
    TestContext* context = nullptr;
    VstN4vController* controller = nullptr;
    VstN4v* processor = nullptr;
    RecordingPeer* peer = nullptr;
    VstIEditorConnect* editor = nullptr;
    CVSTEditorConnect* connection = nullptr;
    std::vector<vst3::ParamID> part1;
};

TEST_F(AudioThread, NotesAndChangedValuesAllocateNothingAndReachTheMemoryInOrder)
{
    N4VIMemAPI* memory = connection->memory();
    ASSERT_NE(memory, nullptr);
    QObject receiver;
    {
        std::lock_guard lock(notesLock);
        notesHeard.clear();
    }
    ASSERT_EQ(memory->setNoteOnCallback(&heardNote, &receiver), 0);

    // Three blocks, each with 16 notes and a changed value for each of
    // part 1's 14 parameters; Volume 1 carries three points per block.
    constexpr int kBlocks = 3;
    std::vector<std::vector<std::int32_t>> values(kBlocks);
    std::vector<EventList*> events;
    std::vector<ParameterChanges*> changes;
    for (int block = 0; block < kBlocks; ++block) {
        auto* list = new EventList();
        for (int i = 0; i < 16; ++i)
            list->events.push_back(noteOn(i, 40 + block * 16 + i, 0.8f));
        events.push_back(list);
        auto* queues = new ParameterChanges();
        for (std::size_t k = 0; k < part1.size(); ++k) {
            const std::int32_t value = another(part1[k], block * 20 + static_cast<int>(k));
            values[static_cast<std::size_t>(block)].push_back(value);
            std::vector<double> points{normalized(part1[k], value)};
            if (k == 0)
                points.insert(points.begin(), {0.0, 1.0});
            queues->queues.push_back(new ParamQueue(part1[k], points));
        }
        changes.push_back(queues);
    }

    // Block by block on an audio thread of its own; what the memory holds
    // once each block was handed on.
    for (int block = 0; block < kBlocks; ++block) {
        std::thread audio([&] {
            vst3::ProcessData data{};
            data.numSamples = 256;
            data.inputEvents = events[static_cast<std::size_t>(block)];
            data.inputParameterChanges = changes[static_cast<std::size_t>(block)];
            counting = true;
            processor->process(data);
            counting = false;
        });
        audio.join();
        const auto& expected = values[static_cast<std::size_t>(block)];
        std::vector<std::int32_t> seen;
        const bool arrived = waitFor([&] {
            seen.clear();
            for (vst3::ParamID id : part1)
                seen.push_back(editor->getParamValue(id));
            return seen == expected;
        });
        EXPECT_TRUE(arrived) << "block " << block;
        EXPECT_EQ(seen, expected) << "block " << block;
    }
    EXPECT_EQ(counted.load(), 0) << "the audio thread allocated";
    for (std::size_t k = 0; k < part1.size(); ++k)
        EXPECT_EQ(controller->editorParameter(part1[k])->plain(), values.back()[k]) << part1[k];

    EXPECT_TRUE(waitFor([&] { return notes().size() == 16u * kBlocks; })) << notes().size();
    const auto heard = notes();
    for (std::size_t n = 0; n < heard.size() && n < 16u * kBlocks; ++n) {
        const int channel = static_cast<int>(n % 16);
        const int pitch = 40 + static_cast<int>(n);
        EXPECT_EQ(heard[n], std::make_tuple(channel, pitch, 127)) << n;
    }
    for (EventList* list : events)
        list->release();
    for (ParameterChanges* queues : changes)
        queues->release();
}

// --- no system call -----------------------------------------------------------------

// The system calls the watched thread made, reported as they happen.
std::atomic<int> systemCalls{0};

void onSystemCall(int, siginfo_t* info, void*)
{
    systemCalls.fetch_add(1);
    char text[] = "the audio thread made system call 000\n";
    int number = info->si_syscall;
    for (int at = 36; at >= 34; --at, number /= 10)
        text[at] = static_cast<char>('0' + number % 10);
    const ssize_t written = write(2, text, sizeof text - 1);
    (void)written;
}

// From here on every system call of this thread is refused and reported,
// but the report's own write to stderr, the return from the report and
// ending the process. False when the kernel does not take the filter.
bool watchThisThreadsSystemCalls()
{
    struct sigaction action {};
    action.sa_sigaction = &onSystemCall;
    action.sa_flags = SA_SIGINFO;
    if (sigaction(SIGSYS, &action, nullptr) != 0)
        return false;
    sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_rt_sigreturn, 5, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_exit_group, 4, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_write, 0, 2),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 2, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog filter{static_cast<unsigned short>(std::size(program)), program};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

// The thread checker's own bookkeeping of a first atomic may map memory: its
// build skips these before the editor is made.
class AudioThreadSystemCalls : public AudioThread {
protected:
    void SetUp() override
    {
#if defined(__SANITIZE_THREAD__)
        GTEST_SKIP() << "the thread checker's own bookkeeping of a first atomic may map memory";
#endif
        AudioThread::SetUp();
    }
};

TEST_F(AudioThreadSystemCalls, ABlockOfNotesAndChangedValuesMakesNoSystemCall)
{
    // A host's block after a quiet while, the inbox's worker idle: 16 notes
    // and a changed value for each of part 1's parameters. The block runs
    // in a process of its own whose audio thread reports every system call
    // it makes; it ends that process with the number of them. The thread
    // plays the block once before it is watched: the undefined-behaviour
    // checker's first look at a class probes memory with a system call.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto* list = new EventList();
    for (int i = 0; i < 16; ++i)
        list->events.push_back(noteOn(i, 40 + i, 0.8f));
    auto* queues = new ParameterChanges();
    std::vector<std::int32_t> values;
    for (std::size_t k = 0; k < part1.size(); ++k) {
        values.push_back(another(part1[k], 3));
        queues->queues.push_back(new ParamQueue(part1[k], {normalized(part1[k], values.back())}));
    }
    auto* out = new EventList();
    out->events.reserve(128);
    vst3::ProcessData data{};
    data.numSamples = 256;
    data.inputEvents = list;
    data.inputParameterChanges = queues;
    data.outputEvents = out;
    const auto block = [&] {
        std::thread audio([&] {
            processor->process(data);
            for (int wait = 0; editor->getParamValue(part1.back()) != values.back(); ++wait) {
                if (wait == 10000)
                    syscall(SYS_exit_group, 101);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (!watchThisThreadsSystemCalls())
                syscall(SYS_exit_group, 100);
            processor->process(data);
            syscall(SYS_exit_group, std::min(systemCalls.load(), 99));
        });
        audio.join();
    };
    EXPECT_EXIT(block(), ::testing::ExitedWithCode(0), "");

    // The same block here reaches the memory: the one watched above was no
    // empty one.
    std::thread audio([&] { processor->process(data); });
    audio.join();
    EXPECT_TRUE(waitFor([&] { return editor->getParamValue(part1.back()) == values.back(); }));
    list->release();
    queues->release();
    out->release();
}

} // namespace
