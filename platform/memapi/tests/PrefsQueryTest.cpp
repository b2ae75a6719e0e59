/*
 * Checks TPrefsQuery, which keeps preferences by number, through its defaults, the user and system
 * settings, an ini file and a binary stream. Values are converted to the type that belongs to
 * their number, and the tests compare what comes back after each route. A failed stream load must
 * leave the earlier values untouched, and the port tests show how one preference selects which
 * stored identities are returned.
 */
#include "platform/memapi/PrefsQuery.h"
#include "platform/com/Com.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

#include "tests/support/SettingsSandbox.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class Prefs : public ::testing::Test {
protected:
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }

    // Writes one value to the place loadFromSettings reads from, so a test must call this before
    // loading.
    static void store(QSettings::Scope scope, const QString& number, const QVariant& value)
    {
        QSettings settings(scope, QLatin1String(TPrefsQuery::kOrganisation), QLatin1String(TPrefsQuery::kApplication));
        settings.beginGroup(QStringLiteral("Preferences"));
        settings.setValue(number, value);
        settings.endGroup();
        // Pushes the value out to the file before the test loads it.
        settings.sync();
    }

    SettingsSandbox m_settings;

    // Builds streams by hand, so a test can produce input that save would not write.
    static QByteArray streamOf(const std::function<void(QDataStream&)>& write)
    {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_4);
        write(out);
        return bytes;
    }
};

} // namespace

TEST_F(Prefs, DefaultsByNumber)
{
    TPrefsQuery prefs;
    prefs.loadFromSettings();
    struct Case {
        int number;
        QVariant expected;
    };
    const Case cases[] = {
        {0, 0},
        {517, 0},
        {519, 1},
        {520, 1},
        {531, 100},
        {567, 3},
        {527, QVariant(qlonglong(0))},
        {12, QString()},
        {574, QString()},
        {537, QDir::homePath()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(prefs.value(c.number), c.expected) << c.number;
        // Types are compared separately because QVariant treats equal numbers of different types
        // as equal: an int 0 would pass for the 64-bit 0 expected at 527.
        EXPECT_EQ(prefs.value(c.number).typeId(), c.expected.typeId()) << c.number;
    }
    EXPECT_FALSE(prefs.value(9999).isValid()) << "an unknown number has no default";
}

TEST_F(Prefs, SettingsFilesAreReadByTypeAndAStoredValueWins)
{
    // Ini files hold text, so "false" has to become 0 and "64" the int 64, according to the type
    // of the number.
    store(QSettings::UserScope, QStringLiteral("520"), QStringLiteral("false"));
    store(QSettings::UserScope, QStringLiteral("530"), true);
    store(QSettings::UserScope, QStringLiteral("531"), QStringLiteral("64"));
    store(QSettings::UserScope, QStringLiteral("567"), QStringLiteral("not a number"));
    store(QSettings::UserScope, QStringLiteral("537"), QStringLiteral("/music"));
    // The system file is only a fallback for numbers the user's file lacks.
    store(QSettings::SystemScope, QStringLiteral("531"), 10);
    store(QSettings::SystemScope, QStringLiteral("568"), 120);
    TPrefsQuery prefs;
    prefs.loadFromSettings();
    EXPECT_EQ(prefs.value(520), QVariant(0));
    EXPECT_EQ(prefs.value(530), QVariant(1)) << "a stored bool reads as 1";
    EXPECT_EQ(prefs.value(531), QVariant(64)) << "the user's value wins";
    EXPECT_EQ(prefs.value(568), QVariant(120)) << "the system's value fills in";
    EXPECT_EQ(prefs.value(567), QVariant(3)) << "an unreadable number keeps its default";
    EXPECT_EQ(prefs.value(537), QVariant(QStringLiteral("/music")));

    prefs.setValue(587, true);
    EXPECT_EQ(prefs.value(587), QVariant(1)) << "bools are stored as ints";
}

TEST_F(Prefs, RoundTripThroughSettings)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("prefs.ini"));
    TPrefsQuery prefs;
    prefs.setValue(531, 90);
    // 1 shifted by 40 exceeds 32 bits, so a value narrowed to int on the way would not match.
    prefs.setValue(579, qlonglong(1) << 40);
    prefs.setValue(569, QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
    {
        // The block ends the writing QSettings, which flushes the file before it is opened again
        // for reading.
        QSettings file(path, QSettings::IniFormat);
        ASSERT_EQ(prefs.save(file), 0);
    }
    TPrefsQuery back;
    QSettings file(path, QSettings::IniFormat);
    ASSERT_EQ(back.reload(file), 0);
    // 0, 519, 537 and 567 were never set, so for them both sides must agree on the default.
    for (int number : {0, 519, 531, 537, 567, 569, 579})
        EXPECT_EQ(back.value(number), prefs.value(number)) << number;
}

TEST_F(Prefs, RoundTripThroughAStream)
{
    TPrefsQuery prefs;
    prefs.setValue(531, 90);
    prefs.setValue(527, qlonglong(-5));
    prefs.setValue(12, QStringLiteral("Port \u00e9"));
    // 9000 has no default and no known type, so its type has to come from the stream itself.
    prefs.setValue(9000, QStringLiteral("unknown numbers travel too"));
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        ASSERT_EQ(prefs.save(out), 0);
    }
    TPrefsQuery back;
    QDataStream in(bytes);
    ASSERT_EQ(back.load(in), 0);
    for (int number : {12, 527, 531, 9000})
        EXPECT_EQ(back.value(number), prefs.value(number)) << number;
    // load must consume exactly what save wrote, so that other data could follow in the same
    // stream.
    EXPECT_TRUE(in.atEnd());
}

TEST_F(Prefs, ABadStreamChangesNothing)
{
    const quint32 magic = TPrefsQuery::kStreamMagic;
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // A stream holds the magic, a pair count, and for each pair a qint32 number, a quint8 type tag
    // and the value; tag 0 goes with a qint32 and tag 2 with a text. Each row breaks one of these
    // rules, and 4097 is the first count over the limit.
    const Case cases[] = {
        {"empty", QByteArray()},
        {"wrong magic", streamOf([](QDataStream& s) { s << quint32(0x12345678) << quint32(0); })},
        {"count over 4096", streamOf([&](QDataStream& s) { s << magic << quint32(4097); })},
        {"truncated pair", streamOf([&](QDataStream& s) { s << magic << quint32(2) << qint32(531) << quint8(0); })},
        {"fewer pairs than counted",
         streamOf([&](QDataStream& s) { s << magic << quint32(2) << qint32(531) << quint8(0) << qint32(1); })},
        {"text for a number", streamOf([&](QDataStream& s) {
             // The pair is well formed, but 531 holds a number, so a text is refused.
             s << magic << quint32(1) << qint32(531) << quint8(2) << QStringLiteral("x");
         })},
        {"unknown type tag",
         streamOf([&](QDataStream& s) { s << magic << quint32(1) << qint32(9000) << quint8(7) << qint32(1); })},
        {"odd text length", streamOf([&](QDataStream& s) {
             // QDataStream writes a QString as its length in bytes followed by UTF-16 units of two
             // bytes, so a length of 3 cannot be valid.
             s << magic << quint32(1) << qint32(12) << quint8(2) << quint32(3) << quint8(0) << quint8(0) << quint8(0);
         })},
    };
    for (const Case& c : cases) {
        TPrefsQuery prefs;
        prefs.setValue(531, 77);
        prefs.setValue(12, QStringLiteral("kept"));
        QDataStream in(c.bytes);
        EXPECT_EQ(prefs.load(in), E_FAIL) << c.what;
        // The row with fewer pairs than counted holds a complete pair setting 531 to 1 before the
        // data ends. Seeing 77 here shows that load applies nothing until the whole stream has
        // been read.
        EXPECT_EQ(prefs.value(531), QVariant(77)) << c.what;
        EXPECT_EQ(prefs.value(12), QVariant(QStringLiteral("kept"))) << c.what;
    }
}

TEST_F(Prefs, PortIdentityFollowsThePortChoice)
{
    // Four different identities, so returning the wrong pair or the wrong direction would show.
    const QUuid in1 = QUuid::createUuid(), out1 = QUuid::createUuid();
    const QUuid in2 = QUuid::createUuid(), out2 = QUuid::createUuid();
    TPrefsQuery prefs;
    prefs.setValue(569, in1.toString());
    prefs.setValue(570, out1.toString());
    prefs.setValue(582, in2.toString());
    prefs.setValue(583, out2.toString());

    // Argument 0 asks for the input and 1 for the output; with 573 unset, they come from 569 and
    // 570.
    EXPECT_EQ(prefs.portIdentity(0), in1);
    EXPECT_EQ(prefs.portIdentity(1), out1);
    // The value 2 switches both directions together to 582 and 583.
    prefs.setValue(573, 2);
    EXPECT_EQ(prefs.portIdentity(0), in2);
    EXPECT_EQ(prefs.portIdentity(1), out2);
    // An argument other than 0 or 1 gives a null identity, here 2.
    EXPECT_TRUE(prefs.portIdentity(2).isNull());
}
