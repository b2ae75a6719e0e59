/*
 * Enters the embedded records into the content service's file table below a given root. Both
 * public functions form their names with pathBelow, so rewriting reaches the same entries that
 * registration made.
 */
#include "core/factory/FactoryContent.h"

#include "content/File.h"

#include <string>

namespace N4VCore {

namespace {

std::string pathBelow(std::string_view root, const FactoryFileRecord& record)
{
    std::string path;
    path.reserve(root.size() + 1 + std::char_traits<char>::length(record.path));
    path.append(root);
    // The separator is added unconditionally, so root comes without a trailing slash: "/a" and
    // "Preset/x" give "/a/Preset/x".
    path += '/';
    path += record.path;
    return path;
}

const char* bytesOf(const FactoryFileRecord& record)
{
    return reinterpret_cast<const char*>(record.data);
}

} // namespace

void registerBuiltInContent(std::string_view root)
{
    for (const FactoryFileRecord& record : presetFiles())
        ContSrv::File::setFixedFile(pathBelow(root, record).c_str(), bytesOf(record), record.size);
    for (const FactoryFileRecord& record : userTemplateFiles())
        ContSrv::File::setFile(pathBelow(root, record).c_str(), bytesOf(record), record.size);
}

void rewriteUserTemplates(std::string_view root)
{
    // setFile keeps the bytes of an entry that exists: drop it first.
    for (const FactoryFileRecord& record : userTemplateFiles()) {
        // Kept in a variable because the removal and the new entry must use the same name.
        const std::string path = pathBelow(root, record);
        ContSrv::File::remove(path.c_str());
        ContSrv::File::setFile(path.c_str(), bytesOf(record), record.size);
    }
}

} // namespace N4VCore
