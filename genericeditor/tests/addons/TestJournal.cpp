/*
 * Collects journal lines and two descriptor counters behind one lock, so calls from several
 * threads cannot corrupt them. Reading the lines gives a copy, which later calls do not change,
 * and clearing resets lines and counters together.
 */
#include "genericeditor/tests/addons/TestJournal.h"

#include <mutex>

namespace {
std::mutex s_lock;
std::vector<std::string> s_lines;
int s_made = 0;
int s_freed = 0;
} // namespace

namespace TestJournal {

void add(const std::string& line)
{
    std::lock_guard lock(s_lock);
    s_lines.push_back(line);
}

std::vector<std::string> lines()
{
    std::lock_guard lock(s_lock);
    return s_lines;
}

void clear()
{
    std::lock_guard lock(s_lock);
    s_lines.clear();
    s_made = 0;
    s_freed = 0;
}

void descriptorMade()
{
    std::lock_guard lock(s_lock);
    ++s_made;
}

void descriptorFreed()
{
    std::lock_guard lock(s_lock);
    ++s_freed;
}

int descriptorsMade()
{
    std::lock_guard lock(s_lock);
    return s_made;
}

int descriptorsFreed()
{
    std::lock_guard lock(s_lock);
    return s_freed;
}

} // namespace TestJournal
