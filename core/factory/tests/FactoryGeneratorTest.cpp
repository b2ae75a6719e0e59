/*
 * Runs the factory content generator as a separate process and checks what it leaves behind. One
 * test feeds it the real source tables and compares its two output files with the built-in records
 * and the generated table source; the other feeds it paths that do not exist and expects a
 * non-zero exit code. Both work in a temporary folder that is removed when the test ends.
 */
#include "core/factory/FactoryContent.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A file that cannot be opened reads as empty bytes, the same as an empty file.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// A second run of the generator gives the same bytes and the same tables as
// the run the library was built from.
TEST(FactoryGenerator, RunsAgainToTheSameBytes)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    ASSERT_TRUE(QDir(out.path()).mkpath(QStringLiteral("core/factory")));
    const QString sources = QStringLiteral(TIRN_FACTORY_SOURCES);
    QProcess run;
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    run.start(QStringLiteral(TIRN_FACTORY_GENERATOR),
              {out.path(), sources + QStringLiteral("/categories.tsv"), sources + QStringLiteral("/names.tsv")});
    ASSERT_TRUE(run.waitForFinished(590'000));
    ASSERT_EQ(run.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(run.exitCode(), 0);

    const QByteArray blob = readAll(out.path() + QStringLiteral("/core/factory/FactoryContent.bin"));
    QByteArray built;
    // The blob has to hold the files back to back in the order of kFactoryFiles, with no gaps.
    for (const N4VCore::FactoryFileRecord& r : N4VCore::kFactoryFiles)
        built.append(reinterpret_cast<const char*>(r.data), static_cast<qsizetype>(r.size));
    ASSERT_EQ(blob.size(), built.size());
    EXPECT_TRUE(blob == built);

    const QByteArray tables = readAll(out.path() + QStringLiteral("/core/factory/FactoryContentTables.cpp"));
    // Two unreadable files would compare equal as empty, so emptiness is checked separately.
    EXPECT_FALSE(tables.isEmpty());
    EXPECT_EQ(tables, readAll(QStringLiteral(TIRN_FACTORY_GENERATED "/core/factory/FactoryContentTables.cpp")));
}

TEST(FactoryGenerator, RefusesMissingSources)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QProcess run;
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    run.start(QStringLiteral(TIRN_FACTORY_GENERATOR),
              {out.path(), out.path() + QStringLiteral("/none.tsv"), out.path() + QStringLiteral("/none.tsv")});
    ASSERT_TRUE(run.waitForFinished(30'000));
    EXPECT_NE(run.exitCode(), 0);
}
