// The manifest parser refuses a bad row with a message that names the row,
// and the drawing tool stops the build on it.

#include "ArtTestSupport.h"

#include <QProcess>
#include <QTemporaryDir>

namespace {

const QByteArray kHeader = "# comment\npath\tlibraries\twidth\theight\trows\tcolumns\tkind\tcaptions\tuse\n";

// Puts a valid row ahead of the tested one, so a refusal is about the tested row and a repeated
// path has something to clash with. The valid row has nine fields, with the captions left empty
// between two tabs.
QByteArray rowText(const char* row)
{
    return kHeader + ":/img/common/good.png\tmainEditor\t23\t46\t2\t1\tcheck\t\tfirst\n" + row + "\n";
}

struct BadRow {
    const char* row;
    const char* message; // part of the error
};

// The good row is line 3; each bad row is line 4.
constexpr BadRow kBadRows[] = {
    {":/img/common/knob.png\tmainEditor\t23\t2783\t120\t1\tknob\t\tx", "23 x 2783 does not divide into 120 rows"},
    {":/img/common/knob.png\tmainEditor\t30\t10\t1\t4\tknob\t\tx", "does not divide into 1 rows and 4 columns"},
    {":/img/common/good.png\tsync\t23\t46\t2\t1\tcheck\t\tagain", "duplicated path (first on line 3)"},
    {":/img/common/x.png\tmainEditor\t0\t10\t1\t1\tknob\t\tx", "width and height"},
    {":/img/common/x.png\tmainEditor\t10\t-1\t1\t1\tknob\t\tx", "width and height"},
    {":/img/common/x.png\tmainEditor\t10\t10\t0\t1\tknob\t\tx", "rows and columns"},
    {":/img/common/x.png\tmainEditor\t10\t10\t1\t256\tknob\t\tx", "rows and columns"},
    {":/img/common/x.png\tmainEditor\tten\t10\t1\t1\tknob\t\tx", "width and height"},
    {":img/common/x.png\tmainEditor\t10\t10\t1\t1\tknob\t\tx", "a path is"},
    {":/img/../x.png\tmainEditor\t10\t10\t1\t1\tknob\t\tx", "a path is"},
    {":/img/common/x.png\t\t10\t10\t1\t1\tknob\t\tx", "library name"},
    {":/img/common/x.png\tmain Editor\t10\t10\t1\t1\tknob\t\tx", "library name"},
    {":/img/common/x.png\tsync,sync\t10\t10\t1\t1\tknob\t\tx", "library name"},
    {":/img/common/x.png\tmainEditor\t10\t10\t1\t1\tKnob!\t\tx", "bad kind"},
    {":/img/common/x.png\tmainEditor\t10\t10\t1\t1\tknob", "fields"},
};

TEST(Manifest, ABadRowIsRefusedWithItsLineAndPath)
{
    // The sizes in the first two rows miss by a remainder: 120 * 23 = 2760 leaves 23 of the 2783
    // lines, and a width of 30 over 4 columns leaves 2. The third row is sound by itself and fails
    // because the row before it has the same path.
    for (const BadRow& bad : kBadRows) {
        SCOPED_TRACE(bad.row);
        Art::Manifest m;
        m.rows.resize(1); // untouched on failure
        QString error;
        EXPECT_FALSE(Art::parseManifest(rowText(bad.row), QStringLiteral("manifest.tsv"), m, error));
        // The prefix is the name handed to the parser, then the line number, which lets a reader
        // of the build log go to the row.
        EXPECT_TRUE(error.startsWith(QStringLiteral("manifest.tsv:4: "))) << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(bad.message))) << error.toStdString();
        // The path is the first tab-separated field, even where that field is what is wrong.
        const QString path = QString::fromLatin1(bad.row).section(QLatin1Char('\t'), 0, 0);
        // The row with too few fields (seven of nine) is the one refusal that need not name its
        // path.
        if (!error.contains(QLatin1String("fields"))) {
            EXPECT_TRUE(error.contains(path)) << error.toStdString();
        }
        // Still the one row put there above: a failed parse must not clear the caller's manifest
        // or leave half-read rows in it.
        EXPECT_EQ(m.rows.size(), 1u);
    }
}

TEST(Manifest, AGoodManifestReadsItsRowsAndLibraries)
{
    Art::Manifest m;
    QString error;
    ASSERT_TRUE(Art::parseManifest(
        rowText(":/img/vrev_txt.png\tkilnReverbHall,kilnReverbRoom\t93\t90\t10\t1\tlabels\tA;B\tlabels"),
        QStringLiteral("m"), m, error))
        << error.toStdString();
    ASSERT_EQ(m.rows.size(), 2u);
    // Element 0 is the valid row that rowText puts first, so the tested row is element 1 although
    // its line number is 4.
    const Art::ManifestRow& row = m.rows[1];
    EXPECT_EQ(row.line, 4);
    EXPECT_EQ(row.cellWidth(), 93);
    // 90 lines over 10 rows make cells 9 high; the single column keeps the full width of 93.
    EXPECT_EQ(row.cellHeight(), 9);
    EXPECT_EQ(row.captions, QStringList({QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(row.resourceName(), QStringLiteral("img/vrev_txt.png"));
    // The list is in alphabetical order and not in that of the manifest, where mainEditor comes
    // first.
    EXPECT_EQ(m.libraries(), QStringList({QStringLiteral("kilnReverbHall"), QStringLiteral("kilnReverbRoom"),
                                          QStringLiteral("mainEditor")}));
    // A row that names several libraries belongs to each of them; here the second name of its list
    // is asked for.
    EXPECT_EQ(m.rowsOf(QStringLiteral("kilnReverbRoom")).size(), 1u);
    // find gives the address of the element in rows, not of a copy, so the pointer lasts only as
    // long as that element stays where it is.
    EXPECT_EQ(m.find(QStringLiteral(":/img/vrev_txt.png")), &m.rows[1]);
}

TEST(Manifest, AHeaderIsRequired)
{
    Art::Manifest m;
    QString error;
    // The row itself is well formed, so the refusal can only come from the absent header. Empty
    // text and a file that cannot be opened are refused as well.
    EXPECT_FALSE(Art::parseManifest(":/img/x.png\tmainEditor\t1\t1\t1\t1\tknob\t\tx\n", QStringLiteral("m"), m, error));
    EXPECT_TRUE(error.contains(QLatin1String("header"))) << error.toStdString();
    EXPECT_FALSE(Art::parseManifest("", QStringLiteral("m"), m, error));
    EXPECT_FALSE(Art::readManifest(QStringLiteral("/nonexistent/manifest.tsv"), m, error));
    EXPECT_TRUE(error.contains(QLatin1String("cannot be read"))) << error.toStdString();
}

// The tool refuses the manifest, names the row and writes nothing.
TEST(Manifest, TheToolStopsOnABadRowAndWritesNothing)
{
    struct Case {
        const char* row;
        const char* message;
    };
    // The first two rows fail on size and repetition. The third has a well-formed kind that no
    // picture is drawn for, which the parser cases above do not try.
    for (const Case& c : {Case{":/img/common/knob.png\tmainEditor\t23\t2783\t120\t1\tknob\t\tx", "does not divide"},
                          Case{":/img/common/good.png\tsync\t23\t46\t2\t1\tcheck\t\tx", "duplicated path"},
                          Case{":/img/common/odd.png\tsync\t23\t46\t2\t1\tnosuchkind\t\tx", "unknown kind"}}) {
        SCOPED_TRACE(c.row);
        // A new directory for each case, removed at the end of the pass, so output from one case
        // cannot be mistaken for that of the next.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString manifestFile = dir.filePath(QStringLiteral("manifest.tsv"));
        QFile file(manifestFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(rowText(c.row));
        // Closing writes out the buffered text before the tool, a separate process, reads the
        // file.
        file.close();
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A leak report at exit would also end the tool with a non-zero code, which the check
        // below would take for a refusal. This replaces a value inherited from the surroundings.
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral(TIRN_ART_GENERATOR), {dir.filePath(QStringLiteral("out")), manifestFile});
        // False as well when the tool could not be started, so a wrong program path fails here and
        // not at the exit code.
        ASSERT_TRUE(tool.waitForFinished(60000));
        EXPECT_NE(tool.exitCode(), 0);
        const QString error = QString::fromUtf8(tool.readAllStandardError());
        EXPECT_TRUE(error.contains(manifestFile + QStringLiteral(":4: "))) << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(c.message))) << error.toStdString();
        // The row ahead of the bad one is valid, so this also shows that the tool does not write
        // good pictures before it meets the bad row.
        EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("out"))).exists());
    }
}

} // namespace
