/*
 * Checks the undo history, the command container and the command that sends events to servers.
 * Most cases use a command that notes each call, and its own deletion, in a log owned by the test,
 * so that order, failures and lifetime can all be read from one list. The log has to outlive
 * whatever holds the commands, because deleting them still writes to it. The last test uses real
 * ports and looks at what the server received.
 */
#include "modeltree/Command.h"
#include "eventports/EventPortManager.h"
#include "eventports/ResultCodes.h"
#include "modeltree/EventServerCommand.h"
#include "tests/support/RecordingPort.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace UtilSrv;

namespace {

// Writes what happens to it into a shared log: "x1" executed, "u1" undone,
// "p1" prepared, "~1" deleted.
class LoggedCommand : public Command {
public:
    LoggedCommand(std::vector<std::string>& log, int id, bool works = true, bool prepares = true)
        : m_log(log)
        , m_id(std::to_string(id))
        , m_works(works)
        , m_prepares(prepares)
    {
    }
    // Writes through the reference, so each log is declared before the manager or container that
    // deletes the commands.
    ~LoggedCommand() override { m_log.push_back("~" + m_id); }
    bool execute() override { return note("x", m_works); }
    bool unexecute() override { return note("u", m_works); }
    bool prepareUnexecute() override { return note("p", m_prepares); }

private:
    // Logs first and answers afterwards, so a command set up to fail still shows that it was
    // called.
    bool note(const char* what, bool answer)
    {
        m_log.push_back(what + m_id);
        return answer;
    }
    std::vector<std::string>& m_log;
    std::string m_id;
    bool m_works, m_prepares;
};

using Log = std::vector<std::string>;

} // namespace

TEST(CommandManager, HistoryCases)
{
    struct Step {
        char op; // 'a' add, 'u' undo, 'r' redo
        int id;  // of the command added
        // Left at 0 for 'a' steps, where it is not compared.
        std::uint32_t result;
    };
    // In the second row, 1, 2 and 3 are added and two undos leave only 1 done. Adding 4 then
    // deletes 3 and 2, latest first, and keeps 1 and 4. In the row with everything undone the
    // history is also full at 2, and the expected order is 1 before 2: the oldest goes as for any
    // full history, then what is left of the redo part, so only 3 stays.
    const struct {
        const char* what;
        std::uint32_t size;
        std::vector<Step> steps;
        Log deleted;      // commands deleted by the steps, in order
        std::size_t kept; // commands left
        bool canUndo, canRedo;
    } cases[] = {
        {"full history drops the oldest", 2, {{'a', 1}, {'a', 2}, {'a', 3}}, {"~1"}, 2, true, false},
        {"add after two undos drops the redo part",
         100,
         {{'a', 1}, {'a', 2}, {'a', 3}, {'u', 0, UtilRes_Success}, {'u', 0, UtilRes_Success}, {'a', 4}},
         {"~3", "~2"},
         2,
         true,
         false},
        {"nothing to undo", 100, {{'u', 0, UtilRes_NoCommand}}, {}, 0, false, false},
        {"nothing to redo", 100, {{'a', 1}, {'r', 0, UtilRes_NoCommand}}, {}, 1, true, false},
        {"undo then redo", 100, {{'a', 1}, {'u', 0, UtilRes_Success}, {'r', 0, UtilRes_Success}}, {}, 1, true, false},
        {"full history, all undone",
         2,
         {{'a', 1}, {'a', 2}, {'u', 0, UtilRes_Success}, {'u', 0, UtilRes_Success}, {'a', 3}},
         {"~1", "~2"},
         1,
         true,
         false},
        {"size 0 acts as 1", 0, {{'a', 1}, {'a', 2}}, {"~1"}, 1, true, false},
    };
    for (const auto& c : cases) {
        Log log;
        CommandManager manager(c.size);
        for (const Step& step : c.steps) {
            if (step.op == 'a')
                manager.add(new LoggedCommand(log, step.id));
            else if (step.op == 'u')
                EXPECT_EQ(manager.undo(), step.result) << c.what;
            else
                EXPECT_EQ(manager.redo(), step.result) << c.what;
        }
        // Collected while the manager is still alive; its destruction would add entries for the
        // commands it still holds.
        Log deleted;
        for (const std::string& entry : log)
            if (entry[0] == '~')
                deleted.push_back(entry);
        EXPECT_EQ(deleted, c.deleted) << c.what;
        EXPECT_EQ(manager.getCommandsSum(), c.kept) << c.what;
        EXPECT_EQ(manager.canUndo(), c.canUndo) << c.what;
        EXPECT_EQ(manager.canRedo(), c.canRedo) << c.what;
        EXPECT_LE(manager.getUndoneCount(), manager.getCommandsSum()) << c.what;
    }
}

// A failing command does not block the history. Undoing 2 reports an error but still moves past
// it, so the next undo reaches 1; redo then runs 1 and afterwards 2, which fails again and counts
// as redone.
TEST(CommandManager, UndoAndRedoWalkTheHistoryAndReportFailures)
{
    Log log;
    CommandManager manager;
    EXPECT_EQ(manager.getMaxUndoNum(), DefaultMaxUndoNum);
    manager.add(new LoggedCommand(log, 1));
    manager.add(new LoggedCommand(log, 2, false));
    EXPECT_EQ(manager.undo(), UtilRes_UnexecuteError);
    EXPECT_EQ(manager.getUndoneCount(), 1u) << "stays undone";
    EXPECT_EQ(manager.undo(), UtilRes_Success);
    EXPECT_EQ(manager.redo(), UtilRes_Success);
    EXPECT_EQ(manager.redo(), UtilRes_ExecuteError);
    EXPECT_EQ(manager.getUndoneCount(), 0u) << "counts as redone";
    EXPECT_EQ(log, (Log{"u2", "u1", "x1", "x2"}));
}

TEST(CommandContainer, RunsEveryCommandAndCombinesTheAnswers)
{
    Log log;
    {
        // The inner block ends the container's life before the log is checked for the order of
        // deletion.
        CommandContainer container;
        container.add(new LoggedCommand(log, 1));
        container.add(new LoggedCommand(log, 2, false));
        container.add(new LoggedCommand(log, 3));
        // Command 2 fails, yet 3 still runs, and the one failure makes the whole answer false.
        // Undoing goes backwards, while executing and preparing go forwards.
        EXPECT_FALSE(container.execute());
        EXPECT_FALSE(container.unexecute());
        EXPECT_TRUE(container.prepareUnexecute());
        EXPECT_EQ(log, (Log{"x1", "x2", "x3", "u3", "u2", "u1", "p1", "p2", "p3"}));
        log.clear();

        // Command 4 executes well but cannot be prepared. Preparing comes first, its failure does
        // not stop the execution, and only the answer tells the caller about it.
        EXPECT_FALSE(container.executeToAdd(new LoggedCommand(log, 4, true, false)));
        EXPECT_EQ(container.getCommandsSum(), 4u) << "added although it could not be prepared";
        EXPECT_TRUE(container.executeToAdd(new LoggedCommand(log, 5)));
        EXPECT_EQ(log, (Log{"p4", "x4", "p5", "x5"}));
        log.clear();
    }
    EXPECT_EQ(log, (Log{"~5", "~4", "~3", "~2", "~1"})) << "the last added goes first";

    // With room for one command, adding 7 pushes out 6.
    CommandManager manager(1);
    EXPECT_TRUE(manager.executeToAdd(new LoggedCommand(log, 6)));
    EXPECT_TRUE(manager.executeToAdd(new LoggedCommand(log, 7)));
    EXPECT_EQ(manager.getCommandsSum(), 1u) << "the manager's history rules apply";
}

TEST(EventServerCommand, SendsItsTwoEventsToTheServers)
{
    PortTest::QuickSettings env;
    EvtSrv::EventPortManager manager(EvtSrv::ConBehave_Default | EvtSrv::ConBehave_DisableOtherThread);
    PortTest::RecordingPort server(&manager), client(&manager);
    ASSERT_EQ(server.makePublic("S", nullptr), EvtSrv::EvtRes_Success);
    ASSERT_EQ(client.connect("S", "C", nullptr, nullptr, EvtSrv::ConBehave_Void), EvtSrv::EvtRes_Success);

    EvtSrv::MemoryHolder doIt = PortTest::holderWith(11), undoIt = PortTest::holderWith(22);
    CommandManager history;
    // Executes at once, so the first event leaves here. With the undo and the redo below, the
    // server gets three events of types 5, 6 and 5.
    history.executeToAdd(new EventServerCommand(&client, 5, &doIt, 6, &undoIt, new EvtSrv::MemoryHolder));
    // The command keeps its own copies: later changes of the caller's
    // holders do not reach it.
    doIt.clear();
    // If the command read this holder again, the redo would arrive with 99 instead of 11.
    EvtSrv::writeULong(doIt, 99);
    EXPECT_EQ(history.undo(), UtilRes_Success);
    EXPECT_EQ(history.redo(), UtilRes_Success);
    ASSERT_EQ(server.received.size(), 3u);
    const std::uint32_t types[] = {5, 6, 5}, values[] = {11, 22, 11};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(server.received[i].type, types[i]);
        EXPECT_EQ(server.received[i].value, values[i]);
        EXPECT_TRUE(server.received[i].synchronous);
        EXPECT_EQ(server.received[i].sender, "C");
    }

    // The server's answer comes back as the result of the synchronous send, so the undo fails
    // although the event was delivered.
    server.answer = EvtSrv::EvtRes_DoNothing;
    EXPECT_EQ(history.undo(), UtilRes_UnexecuteError) << "a send that does not succeed fails the command";
    // The server port is public but has not connected to anything, so there is nobody to send to.
    EventServerCommand unconnected(&server, 1, nullptr, 2, nullptr, nullptr);
    EXPECT_FALSE(unconnected.execute()) << "a port without servers";
}
