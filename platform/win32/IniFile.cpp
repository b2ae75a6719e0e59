/*
 * Extracts the entries of one named section from ini text, given directly or read from a file.
 * readIniSection() opens the file, checks the open descriptor, collects the content and passes it
 * to parseIniSection(). Entries are appended, so what the caller's vector already holds stays.
 */
#include "platform/win32/IniFile.h"

#include <cerrno>
#include <cstdlib>
#include <strings.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Win32 {

namespace {

std::string_view trim(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool sameName(std::string_view a, std::string_view b)
{
    // The views need not end in a zero, so the sizes are compared first and then bound the
    // comparison.
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool isPrivate(const struct stat& info)
{
    return S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

bool parseIniSection(std::string_view text, std::string_view section, std::vector<std::string>& entries,
                     std::size_t limit)
{
    section = trim(section);
    bool found = false;
    bool inside = false;
    std::size_t used = 0;
    bool full = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = trim(text.substr(0, end));
        // A last line without a newline consumes the rest of the text, which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.front() == '[') {
            const std::size_t close = line.find(']');
            // For "[Foo]" the bracket is at 4, so substr(1, 3) yields "Foo". A line with '[' but
            // no ']' still ends the current section. A later section of the same name adds its
            // entries too.
            inside = close != std::string_view::npos && sameName(trim(line.substr(1, close - 1)), section);
            found = found || inside;
            continue;
        }
        if (!inside || full || line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        // With a limit of 10, "abcd" and "efgh" use 5 each and fit exactly; the next entry sets
        // full, and even shorter ones after it are dropped.
        if (used + line.size() + 1 > limit) {
            full = true;
            continue;
        }
        used += line.size() + 1;
        entries.emplace_back(line);
    }
    return found;
}

bool isPrivateFile(const std::string& path)
{
    struct stat info {};
    // lstat describes a link itself, which then fails the regular-file test.
    return ::lstat(path.c_str(), &info) == 0 && isPrivate(info);
}

bool readIniSection(const std::string& path, std::string_view section, std::vector<std::string>& entries,
                    std::size_t limit)
{
    // O_NOFOLLOW makes the open fail if the last path component is a link; O_NONBLOCK keeps it
    // from waiting on a FIFO that has no writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    // The checks are made on the opened file, so it cannot be swapped
    // between check and read.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !isPrivate(info) || info.st_size > (1 << 20)) {
        ::close(fd);
        return false;
    }
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            // A read error discards the text gathered so far and leaves entries untouched; 0 is
            // the normal end of file.
            if (got < 0) {
                ::close(fd);
                return false;
            }
            break;
        }
        text.append(buffer, static_cast<std::size_t>(got));
        // The file can grow after the size check, so the loop has its own bound; what was read by
        // then is still parsed.
        if (text.size() > (1u << 20))
            break;
    }
    ::close(fd);
    return parseIniSection(text, section, entries, limit);
}

} // namespace Win32
