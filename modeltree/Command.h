#pragma once

// UtilSrv::Command, CommandContainer and CommandManager: the base of an undo
// history.
//
// A command can be executed, prepared for undoing and undone; a container
// groups commands into one and owns them; a manager keeps a bounded history
// with an undo position: the first (count - undone) commands are done, the
// last undone ones form the redo part. Results are the utility result codes
// (UtilRes_*). Nothing is locked: a history belongs to one thread.

#include "eventports/cvlsyssrv_export.h"

#include <cstdint>
#include <deque>
#include <memory>

namespace UtilSrv {

// History size of a CommandManager made without an argument.
inline constexpr std::uint32_t DefaultMaxUndoNum = 100;

class CVLSYSSRV_API Command {
public:
    Command() = default;
    virtual ~Command();
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    // Each answers whether it worked. Base: true.
    virtual bool execute();
    virtual bool unexecute();
    virtual bool prepareUnexecute();
};

class CVLSYSSRV_API CommandContainer : public Command {
public:
    CommandContainer() = default;
    // Deletes the commands, the last added first.
    ~CommandContainer() override;

    // Every command in order (all of them, even after one fails); true when
    // all worked.
    bool execute() override;
    // Every command in reverse order, combined the same way.
    bool unexecute() override;
    bool prepareUnexecute() override;
    // Appends command; the container owns it from now on (null is ignored).
    virtual void add(Command* command);
    // prepareUnexecute, execute, then add (in any case); true when both
    // calls worked.
    bool executeToAdd(Command* command);

    std::size_t getCommandsSum() const { return m_commands.size(); }
    Command* getCommand(std::size_t index) const
    {
        return index < m_commands.size() ? m_commands[index].get() : nullptr;
    }

protected:
    std::deque<std::unique_ptr<Command>> m_commands; // order of adding
};

class CVLSYSSRV_API CommandManager : public CommandContainer {
public:
    // maxUndoNum: the most commands kept (at least 1).
    explicit CommandManager(std::uint32_t maxUndoNum = DefaultMaxUndoNum);

    // Drops the oldest command when the history is full, then the redo
    // part, then appends command.
    void add(Command* command) override;
    bool canUndo() const { return m_undoneCount < m_commands.size(); }
    bool canRedo() const { return m_undoneCount != 0; }
    // UtilRes_Success, UtilRes_UnexecuteError (the command stays undone) or
    // UtilRes_NoCommand.
    std::uint32_t undo();
    // UtilRes_Success, UtilRes_ExecuteError (the command counts as redone
    // anyway) or UtilRes_NoCommand.
    std::uint32_t redo();

    std::uint32_t getMaxUndoNum() const { return m_maxUndoNum; }
    std::uint32_t getUndoneCount() const { return m_undoneCount; }

private:
    std::uint32_t m_maxUndoNum;
    std::uint32_t m_undoneCount = 0;
};

} // namespace UtilSrv
