/*
 * Checks that strings and GUIDs survive the change between Qt's types and the COM ones, including
 * empty values and the release of the copied string.
 */
#include "platform/utilities/OLEString.h"
#include "platform/utilities/JGuid.h"

#include <gtest/gtest.h>

#include <string>

TEST(OLEString, CopiesUtf16WithTerminator)
{
    // The last character needs four bytes in UTF-8 and so a surrogate pair in UTF-16; a copy that
    // counted characters instead of code units would cut it.
    const QString text = QString::fromUtf8("Port \xC3\xA9 \xF0\x9F\x8E\xB9");
    char16_t* copy = CreateOLEString(text);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::u16string(copy), text.toStdU16String());
    CoTaskMemFree(copy);

    // A null QString still yields an allocated, terminated string, which the caller has to free as
    // well.
    char16_t* empty = CreateOLEString(QString());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty[0], u'\0');
    CoTaskMemFree(empty);
}

TEST(JGuid, ConvertsBothWaysFieldByField)
{
    const QUuid uuid = J_GUID(0x12345678, 0x9ABC, 0xDEF0, 1, 2, 3, 4, 5, 6, 7, 8);
    EXPECT_EQ(uuid.toString(), QStringLiteral("{12345678-9abc-def0-0102-030405060708}"));
    const GUID guid = toGUID(uuid);
    EXPECT_EQ(guid.Data1, 0x12345678u);
    EXPECT_EQ(guid.Data4[7], 8);
    EXPECT_EQ(fromGUID(guid), uuid);
    EXPECT_TRUE(toGUID(QUuid()) == GUID_NULL);
}
