#pragma once

// A page form read from its own object tree as a table: one row per named
// widget or text item (CExpress) below the root, depth first in child
// order (the form's member order), with class, parent, named address and
// geometry. formPictureFaults checks the pictures the form's .ui names:
// each one must have loaded. Header only; suites that use it link the
// widget library.

#include "widgets/CExpress.h"

#include <QFile>
#include <QList>
#include <QMetaProperty>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <QXmlStreamReader>

#include <ostream>

namespace TirnTesting {

struct FormTableRow {
    QString name;
    QString className;
    // The object name of the Qt parent ("" for the root).
    QString parent;
    QString namedAddress;
    QRect geometry;
    bool operator==(const FormTableRow&) const = default;
};

inline void appendFormTable(const QObject& parent, QList<FormTableRow>& rows)
{
    for (const QObject* child : parent.children()) {
        const auto* widget = qobject_cast<const QWidget*>(child);
        const auto* item = qobject_cast<const CExpress*>(child);
        if (widget == nullptr && item == nullptr)
            continue;
        const QString name = child->objectName();
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
            rows.append({name, QString::fromLatin1(child->metaObject()->className()), parent.objectName(),
                         child->property("namedAddress").toString(),
                         widget != nullptr ? widget->geometry() : item->geometry()});
        if (widget != nullptr)
            appendFormTable(*widget, rows);
    }
}

inline QList<FormTableRow> formTable(const QWidget& root)
{
    QList<FormTableRow> rows;
    appendFormTable(root, rows);
    return rows;
}

// The row of one object, or a row with an empty name.
inline FormTableRow formTableRow(const QWidget& root, const QString& name)
{
    for (const FormTableRow& row : formTable(root))
        if (row.name == name)
            return row;
    return {};
}

// "object.property" for every picture the .ui file sets that the built form
// holds as a null pixmap (a path without a picture), and for every object
// the .ui names that the tree lacks.
inline QStringList formPictureFaults(const QWidget& root, const QString& uiFile)
{
    QStringList faults;
    QFile file(uiFile);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("cannot read ") + uiFile};
    QXmlStreamReader xml(&file);
    QStringList objects;
    QString property;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("widget"))
            objects.append(xml.attributes().value(QLatin1String("name")).toString());
        else if (xml.isEndElement() && xml.name() == QLatin1String("widget"))
            objects.removeLast();
        else if (xml.isStartElement() && xml.name() == QLatin1String("property"))
            property = xml.attributes().value(QLatin1String("name")).toString();
        else if (xml.isStartElement() && xml.name() == QLatin1String("pixmap") && !objects.isEmpty()) {
            const QString name = objects.last();
            const QObject* object =
                name == root.objectName() ? static_cast<const QObject*>(&root) : root.findChild<QObject*>(name);
            if (object == nullptr) {
                faults << name;
                continue;
            }
            const QVariant value = object->property(property.toLatin1().constData());
            if (!value.canConvert<QPixmap>() || value.value<QPixmap>().isNull())
                faults << name + QLatin1Char('.') + property;
        }
    }
    if (xml.hasError())
        faults << xml.errorString();
    return faults;
}

inline std::ostream& operator<<(std::ostream& out, const FormTableRow& row)
{
    return out << "{" << row.name.toStdString() << ", " << row.className.toStdString() << ", in "
               << row.parent.toStdString() << ", \"" << row.namedAddress.toStdString() << "\", (" << row.geometry.x()
               << ", " << row.geometry.y() << ", " << row.geometry.width() << ", " << row.geometry.height() << ")}";
}

} // namespace TirnTesting
