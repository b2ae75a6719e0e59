#pragma once

// A form's widget tree read as a table: one row per named widget under the
// root (depth first, in child order) with its class, its named address and
// its geometry, so a form test compares one table instead of asserting
// widget by widget. Rows print readably in failures.

#include <QList>
#include <QRect>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <ostream>

namespace TirnTesting {

struct FormRow {
    QString name;
    QString className;
    // The widget's "namedAddress" property; empty for unbound widgets.
    QString namedAddress;
    QRect geometry;
    bool operator==(const FormRow&) const = default;
};

inline void appendFormRows(const QWidget& parent, QList<FormRow>& rows)
{
    for (const QObject* child : parent.children()) {
        const auto* widget = qobject_cast<const QWidget*>(child);
        if (widget == nullptr)
            continue;
        if (!widget->objectName().isEmpty() && !widget->objectName().startsWith(QLatin1String("qt_")))
            rows.append({widget->objectName(), QString::fromLatin1(widget->metaObject()->className()),
                         widget->property("namedAddress").toString(), widget->geometry()});
        appendFormRows(*widget, rows);
    }
}

// The rows of every named widget below root (root itself excluded).
inline QList<FormRow> formRows(const QWidget& root)
{
    QList<FormRow> rows;
    appendFormRows(root, rows);
    return rows;
}

inline std::ostream& operator<<(std::ostream& out, const FormRow& row)
{
    return out << "{" << row.name.toStdString() << ", " << row.className.toStdString() << ", \""
               << row.namedAddress.toStdString() << "\", (" << row.geometry.x() << ", " << row.geometry.y() << ", "
               << row.geometry.width() << " x " << row.geometry.height() << ")}";
}

} // namespace TirnTesting
