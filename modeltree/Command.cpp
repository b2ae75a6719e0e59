#include "modeltree/Command.h"

#include "eventports/ResultCodes.h"

#include <algorithm>

namespace UtilSrv {

Command::~Command() = default;

bool Command::execute()
{
    return true;
}

bool Command::unexecute()
{
    return true;
}

bool Command::prepareUnexecute()
{
    return true;
}

CommandContainer::~CommandContainer()
{
    while (!m_commands.empty())
        m_commands.pop_back();
}

bool CommandContainer::execute()
{
    bool all = true;
    for (const auto& command : m_commands)
        all = command->execute() && all;
    return all;
}

bool CommandContainer::unexecute()
{
    bool all = true;
    for (auto it = m_commands.rbegin(); it != m_commands.rend(); ++it)
        all = (*it)->unexecute() && all;
    return all;
}

bool CommandContainer::prepareUnexecute()
{
    bool all = true;
    for (const auto& command : m_commands)
        all = command->prepareUnexecute() && all;
    return all;
}

void CommandContainer::add(Command* command)
{
    if (command != nullptr)
        m_commands.emplace_back(command);
}

bool CommandContainer::executeToAdd(Command* command)
{
    if (command == nullptr)
        return false;
    const bool prepared = command->prepareUnexecute();
    const bool executed = command->execute();
    add(command);
    return prepared && executed;
}

CommandManager::CommandManager(std::uint32_t maxUndoNum)
    : m_maxUndoNum(std::max<std::uint32_t>(maxUndoNum, 1))
{
}

void CommandManager::add(Command* command)
{
    if (command == nullptr)
        return;
    if (m_commands.size() >= m_maxUndoNum) {
        m_commands.pop_front();
        // With every command undone, the oldest dropped was an undone one:
        // the redo part never reaches beyond the list.
        m_undoneCount = std::min<std::uint32_t>(m_undoneCount, static_cast<std::uint32_t>(m_commands.size()));
    }
    while (m_undoneCount > 0) {
        m_commands.pop_back();
        --m_undoneCount;
    }
    m_commands.emplace_back(command);
}

std::uint32_t CommandManager::undo()
{
    if (!canUndo())
        return UtilRes_NoCommand;
    ++m_undoneCount;
    Command* command = m_commands[m_commands.size() - m_undoneCount].get();
    return command->unexecute() ? UtilRes_Success : UtilRes_UnexecuteError;
}

std::uint32_t CommandManager::redo()
{
    if (!canRedo())
        return UtilRes_NoCommand;
    Command* command = m_commands[m_commands.size() - m_undoneCount].get();
    --m_undoneCount;
    return command->execute() ? UtilRes_Success : UtilRes_ExecuteError;
}

} // namespace UtilSrv
