#pragma once

// Checks a widget class's Designer properties against a table: each row
// names the property, its type, whether a form can write it, the public
// slot that sets it (when the class has one) and a sample value that must
// read back as written.

#include <QByteArray>
#include <QMetaObject>
#include <QMetaProperty>
#include <QObject>
#include <QVariant>

#include <gtest/gtest.h>

#include <initializer_list>

namespace WidgetTesting {

struct PropertyRow {
    const char* name;
    const char* type;
    bool writable;
    // "setX(type)" when the setter is a public slot; null otherwise.
    const char* slot;
    QVariant sample;
};

inline void expectProperties(QObject& object, std::initializer_list<PropertyRow> rows)
{
    const QMetaObject* meta = object.metaObject();
    for (const PropertyRow& row : rows) {
        SCOPED_TRACE(row.name);
        const int index = meta->indexOfProperty(row.name);
        ASSERT_GE(index, 0) << "no property";
        const QMetaProperty property = meta->property(index);
        EXPECT_STREQ(property.typeName(), row.type);
        EXPECT_EQ(property.isWritable(), row.writable);
        EXPECT_TRUE(property.isDesignable());
        if (row.slot != nullptr) {
            const int slot = meta->indexOfSlot(QMetaObject::normalizedSignature(row.slot).constData());
            ASSERT_GE(slot, 0) << "no slot " << row.slot;
            EXPECT_EQ(meta->method(slot).access(), QMetaMethod::Public);
        }
        if (row.writable && row.sample.isValid()) {
            ASSERT_TRUE(property.write(&object, row.sample));
            EXPECT_EQ(property.read(&object), row.sample);
        }
    }
}

// The properties, slots and cast every bound widget has.
inline void expectBoundWidgetFace(QObject& widget)
{
    expectProperties(
        widget, {
                    {"namedAddress", "QString", true, "setNamedAddress(QString)", QStringLiteral("00kTest/kValue")},
                    {"undoEnable", "bool", true, "setUndoEnable(bool)", true},
                    {"numDefaultKind", "int", true, "setNumDefaultKind(int)", 2},
                });
    EXPECT_GE(widget.metaObject()->indexOfSlot("process(const Q_UINT8*,int,Q_UINT32)"), 0);
    EXPECT_NE(widget.qt_metacast("TMemProxy"), nullptr);
}

} // namespace WidgetTesting
