/*
 * Keeps compiled patterns per thread, so lookups need no lock; "ab" asked for in both case
 * sensitivities takes two entries.
 */
#include "widgets/SharedPatterns.h"

#include <QHash>

namespace NS_Widgets {

QRegularExpression sharedPattern(const QString& pattern, Qt::CaseSensitivity sensitivity)
{
    thread_local QHash<QString, QRegularExpression> s_patterns[2];
    const bool insensitive = sensitivity == Qt::CaseInsensitive;
    QHash<QString, QRegularExpression>& patterns = s_patterns[insensitive ? 1 : 0];
    const auto found = patterns.constFind(pattern);
    if (found != patterns.constEnd())
        return *found;
    QRegularExpression compiled(pattern, insensitive ? QRegularExpression::CaseInsensitiveOption
                                                     : QRegularExpression::NoPatternOption);
    // Compiled before the insert, so the cached and returned copies, being implicitly shared, use
    // the same result.
    compiled.optimize();
    patterns.insert(pattern, compiled);
    return compiled;
}

} // namespace NS_Widgets
