#pragma once

#include "widgets/widgets_export.h"

#include <QRegularExpression>
#include <QString>

namespace NS_Widgets {

// The display rule's pattern, compiled once for the thread and then shared:
// every field of a kind carries the same rule, and a page built anew would
// otherwise compile it again for each of its fields. An invalid pattern
// stays invalid (isValid() is false).
WIDGETS_API QRegularExpression sharedPattern(const QString& pattern,
                                             Qt::CaseSensitivity sensitivity = Qt::CaseSensitive);

} // namespace NS_Widgets
