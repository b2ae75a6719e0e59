// Every picture of the manifest, as its libraries embed it: present in
// exactly the libraries that name it, at the manifest's size, cut evenly,
// showing nothing but its drawing; and the same bytes from run to run.

#include "ArtTestSupport.h"
#include "art/ArtImages.h"
#include "art/generator/Painter.h"
#include "platform/utilities/FontSubstitutes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>

#include <cstring>

// Each library's resources, registered by rcc as art_<library>.
#define TIRN_ART_LIBRARY(name)                                                                                         \
    int qInitResources_art_##name();                                                                                   \
    int qCleanupResources_art_##name();
#include "ArtTestLibraries.h"
#undef TIRN_ART_LIBRARY

namespace ArtTest {

void Application::SetUp()
{
    // QGuiApplication keeps references to argc and argv, so they must outlive this call; locals
    // would leave it with dangling ones.
    static int argc = 1;
    static char name[] = "art_tests";
    static char* argv[] = {name, nullptr};
    m_app = std::make_unique<QGuiApplication>(argc, argv);
    NS_Utilities::registerFontSubstitutes();
}

// Read once, on the first call, and shared by all tests. A failed read is reported in the test
// that happens to call first; later calls return the same object without reading again.
const Art::Manifest& manifest()
{
    static const Art::Manifest loaded = [] {
        Art::Manifest m;
        QString error;
        if (!Art::readManifest(QStringLiteral(TIRN_ART_MANIFEST), m, error)) {
            ADD_FAILURE() << error.toStdString();
        }
        return m;
    }();
    return loaded;
}

// The bottom right pixel of a cell, counted from zero: with cells of 23 x 23, row 1 and column 0
// give pixel (22, 45).
QRgb cornerOf(const QImage& image, const Art::ManifestRow& row, int r, int c)
{
    return image.pixel((c + 1) * row.cellWidth() - 1, (r + 1) * row.cellHeight() - 1);
}

// Compares two cells of one picture pixel by pixel at the same offsets and stops at the first
// difference. Both cells must lie inside the grid, since the indices aren't checked.
bool cellsDiffer(const QImage& image, const Art::ManifestRow& row, int r1, int c1, int r2, int c2)
{
    const int w = row.cellWidth();
    const int h = row.cellHeight();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (image.pixel(c1 * w + x, r1 * h + y) != image.pixel(c2 * w + x, r2 * h + y)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace ArtTest

namespace {

// Runs during static initialisation, so the application is set up before the first test.
// GoogleTest takes ownership of the environment and deletes it; nothing here may do so.
[[maybe_unused]] ::testing::Environment* const kApplication =
    ::testing::AddGlobalTestEnvironment(new ArtTest::Application);

// One resource library: its name as the manifest spells it, and the rcc functions that register
// and unregister its files.
struct Library {
    const char* name;
    int (*init)();
    int (*cleanup)();
};

// Built from the same list that declares the functions above, so a library added to that list gets
// its declarations and its entry here together.
const Library kLibraries[] = {
#define TIRN_ART_LIBRARY(name) {#name, &qInitResources_art_##name, &qCleanupResources_art_##name},
#include "ArtTestLibraries.h"
#undef TIRN_ART_LIBRARY
};

void registerAll(bool on)
{
    for (const Library& library : kLibraries) {
        on ? library.init() : library.cleanup();
    }
}

using ArtTest::manifest;

// Checks the libraries one at a time: with the others unregistered, a path that exists can only
// come from the library under test. This also catches a picture embedded in a library that its row
// doesn't name.
TEST(ArtResources, EveryLibraryEmbedsExactlyItsPicturesAtTheirSize)
{
    const Art::Manifest& m = manifest();
    ASSERT_EQ(m.rows.size(), 392u) << "the manifest holds every picture the editor loads";
    QStringList names;
    for (const Library& library : kLibraries) {
        names << QString::fromLatin1(library.name);
    }
    names.sort();
    // Compared element by element, so m.libraries() has to give each name once and in sorted
    // order.
    EXPECT_EQ(names, m.libraries());

    // Must come before the loop; a library still registered would make its pictures appear to
    // belong to the others.
    registerAll(false);
    QSet<QString> seen;
    for (const Library& library : kLibraries) {
        SCOPED_TRACE(library.name);
        library.init();
        for (const Art::ManifestRow& row : m.rows) {
            const bool embedded = row.libraries.contains(QString::fromLatin1(library.name));
            EXPECT_EQ(QFile::exists(row.path), embedded) << row.path.toStdString();
            if (!embedded) {
                continue;
            }
            const QImage image(row.path);
            ASSERT_FALSE(image.isNull()) << row.path.toStdString();
            EXPECT_EQ(image.size(), QSize(row.width, row.height)) << row.path.toStdString();
            EXPECT_TRUE(image.hasAlphaChannel()) << row.path.toStdString();
            // The grid must divide the picture without remainder, or the cells would drift: 2783
            // rows of pixels over 121 frames give exactly 23 each.
            EXPECT_EQ(image.height() % row.rows, 0);
            EXPECT_EQ(image.width() % row.columns, 0);
            seen.insert(row.path);
        }
        // Removes this library again so that the next one starts from an empty set.
        library.cleanup();
    }
    // The tests that follow open pictures by resource path and need every library registered.
    registerAll(true);
    // A set, so a picture held by several libraries counts once. The total shows that no row was
    // left without a library.
    EXPECT_EQ(seen.size(), 392);
}

// Equal sizes together with a successful lookup of each row show that the table neither lacks a
// picture nor, as long as paths are unique, holds one too many.
TEST(ArtResources, TheLookupTableIsTheManifest)
{
    const Art::Manifest& m = manifest();
    ASSERT_EQ(Art::images().size(), m.rows.size());
    for (const Art::ManifestRow& row : m.rows) {
        const Art::ArtImage* image = Art::findImage(row.path.toStdString());
        ASSERT_NE(image, nullptr) << row.path.toStdString();
        EXPECT_EQ(image->width, row.width);
        EXPECT_EQ(image->height, row.height);
        EXPECT_EQ(image->rows, row.rows);
        EXPECT_EQ(image->columns, row.columns);
    }
    EXPECT_EQ(Art::findImage(":/img/common/no_such_picture.png"), nullptr);
}

// Width and height are those of the whole picture, not of a cell: 23 x 2783 with 121 rows means
// frames of 23 x 23.
struct Geometry {
    const char* path;
    int width;
    int height;
    int rows;
    int columns;
};

// Sizes and grids the forms and editors rely on.
constexpr Geometry kGeometry[] = {
    {":/img/common/hurv_knb_s_center.png", 23, 2783, 121, 1}, // 121 frames of 23 x 23
    {":/img/common/hurv_knb_s_left.png", 23, 2783, 121, 1},
    {":/img/common/hurv_knb_l_left.png", 31, 3751, 121, 1},
    {":/img/common/hurv_knb_pop_up.png", 95, 11495, 121, 1}, // 121 popups of 95 x 95
    {":/img/hurv_knb_pop_up.png", 95, 11495, 121, 1},
    {":/img/comn_knb_1.png", 24, 744, 31, 1}, // effect editor strips: 31 frames of 24
    {":/img/dneq_knb_vol.png", 24, 744, 31, 1},
    {":/img/phas_bak_st.png", 312, 166, 1, 1}, // the effect editor's size
    {":/img/vrev_bak.png", 312, 166, 1, 1},
    {":/img/comn_lsw_1.png", 43, 240, 6, 1}, // lever frames of 40
    {":/img/comn_lsw_2.png", 43, 120, 3, 1},
    {":/img/phas_ssw_st.png", 27, 26, 2, 1}, // slide switch frames of 13
    {":/img/phas_ssw_mo.png", 35, 39, 3, 1},
    {":/img/phas_bak_col_st.png", 34, 47, 1, 1}, // COLOR cover
    {":/img/flng_bak_mix.png", 32, 47, 1, 1},    // MIX cover
    {":/img/vrev_fon.png", 7, 119, 17, 1},       // 17 glyphs of 7 x 7
    {":/img/vrev_txt.png", 93, 90, 10, 1},       // 10 labels of 9 rows
    {":/img/editor/hurv_efc_arw_gre_on.png", 11, 14, 2, 1},
    {":/img/editor/hurv_efc_knb_left.png", 11, 231, 21, 1},
    {":/img/common/hurv_frd.png", 16, 44, 4, 1},           // folder: four states
    {":/img/common/hurv_nsw_lib_check.png", 22, 22, 2, 2}, // check: 2 x 2 cells of 11
    {":/img/common/hurv_nsw_all_open.png", 13, 22, 2, 1},
    {":/img/common/hurv_lin_lib.png", 3, 8, 1, 1}, // tiled column separator
    {":/img/common/hurv_nsw_all_close.png", 13, 22, 2, 1},
    {":/img/library/hurv_bak_lib.png", 515, 540, 1, 1}, // library windows
    {":/img/library/hurv_bak_cate_bank_select.png", 126, 31, 1, 1},
    {":/img/library/hurv_bak_refresh.png", 43, 31, 1, 1},
    {":/img/library/hurv_bak_favorites.png", 66, 15, 1, 1},
    {":/img/library/hurv_txt_voice_lib.png", 141, 7, 1, 1},
    {":/img/library/hurv_txt_arp_lib.png", 141, 7, 1, 1},
    {":/img/library/hurv_txt_wave_lib.png", 141, 7, 1, 1},
    {":/img/library/hurv_nsw_lib_ok.png", 41, 34, 2, 1},
    {":/img/library/hurv_nsw_lib_cancel.png", 41, 34, 2, 1},
    {":/img/library/hurv_nsw_lib_refresh.png", 41, 34, 2, 1},
    {":/img/common/hurv_nsw_close.png", 21, 42, 2, 1},
    {":/img/common/hurv_nsw_3.png", 60, 30, 2, 1},
    {":/img/common/hurv_nsw_2_s.png", 9, 18, 2, 1},
    {":/img/common/hurv_nsw_scr_up_2.png", 13, 24, 2, 1},
    {":/img/common/hurv_nsw_scr_dow_2.png", 13, 24, 2, 1},
    {":/img/mixer/hurv_nsw_mixr_select_s.png", 20, 30, 2, 1}, // part select: two halves
    {":/img/common/hurv_nsw_incdec.png", 34, 51, 3, 2},
    {":/img/lower/hurv_bak_key.png", 1014, 109, 1, 1},
    {":/img/lower/hurv_nsw_quickset_3.png", 96, 22, 2, 2},
    {":/img/lower/hurv_nsw_midi.png", 17, 32, 2, 1},
    {":/img/lower/hurv_nsw_midi_thru.png", 9, 18, 2, 1},
    {":/img/editor/hurv_bak_arp_tab.png", 352, 90, 6, 1},
    {":/img/hurv_bar_sending.png", 571, 105, 3, 1},
    {":/img/editor/hurv_bak_pitch_osc_drum.png", 515, 540, 1, 1},
    {":/img/sync/hurv_nsw_on_offline.png", 76, 60, 4, 1}, // rows as wide as the online button
};

// Holds the stated numbers against both the manifest row and the embedded file, so changing a size
// in the manifest and regenerating the picture still fails here until the table above is changed
// too.
TEST(ArtResources, TheStatedGeometryHolds)
{
    for (const Geometry& g : kGeometry) {
        SCOPED_TRACE(g.path);
        const Art::ManifestRow* row = manifest().find(QString::fromLatin1(g.path));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->width, g.width);
        EXPECT_EQ(row->height, g.height);
        EXPECT_EQ(row->rows, g.rows);
        EXPECT_EQ(row->columns, g.columns);
        // The reader gets the size from the PNG header, without decoding the tall strips.
        EXPECT_EQ(QImageReader(row->path).size(), QSize(g.width, g.height));
    }
}

// Nothing but the drawing shows: no sub-image's corner carries an opaque
// pixel that numbers it (its row and column in red and green), as one
// would beside every knob, lever, switch and title.
TEST(ArtResources, NoSubImageCarriesAPixelThatNumbersIt)
{
    for (const Art::ManifestRow& row : manifest().rows) {
        SCOPED_TRACE(row.path.toStdString());
        const QImage image(row.path);
        // Has to stop here, since reading pixels from a null image is invalid.
        ASSERT_FALSE(image.isNull());
        int numbered = 0;
        for (int r = 0; r < row.rows; ++r) {
            for (int c = 0; c < row.columns; ++c) {
                const QRgb corner = ArtTest::cornerOf(image, row, r, c);
                // All four channels must match, so a corner that is merely dark doesn't count. In
                // row 3, column 0 only an opaque pixel of red 3, green 0 and blue 0x5A would.
                if (qAlpha(corner) == 255 && qRed(corner) == r && qGreen(corner) == c && qBlue(corner) == 0x5A)
                    ++numbered;
            }
        }
        EXPECT_EQ(numbered, 0);
    }
}

// The chunk types of a PNG file, in order.
QStringList chunksOf(const QByteArray& png)
{
    QStringList types;
    // Skips the 8-byte PNG signature; the first chunk follows directly.
    int at = 8;
    while (at + 12 <= png.size()) {
        // The length is big-endian. Each byte goes through quint8 first, because a plain char of
        // 0x80 or more may be negative and would spread its sign over the higher bits.
        const quint32 length = (quint32(quint8(png[at])) << 24) | (quint32(quint8(png[at + 1])) << 16) |
                               (quint32(quint8(png[at + 2])) << 8) | quint32(quint8(png[at + 3]));
        types << QString::fromLatin1(png.mid(at + 4, 4));
        // A chunk is 4 bytes of length, 4 of type, the data and 4 of checksum, and the length
        // counts only the data. IHDR has 13 bytes, so the next chunk starts at 8 + 12 + 13 = 33.
        at += 12 + static_cast<int>(length);
    }
    return types;
}

// Runs the generator again into a temporary directory and compares each file it writes with its
// counterpart from the build. The directory is removed when the test ends.
TEST(ArtResources, TheToolWritesTheSameBytesEveryRunAndNoTextChunks)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // In a build with AddressSanitizer, leaks found at exit would make the exit code non-zero and
    // fail the check below, although the files were written. The rest of the environment is passed
    // on.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(TIRN_ART_GENERATOR), {out.path(), QStringLiteral(TIRN_ART_MANIFEST)});
    // Waits up to four minutes. It also returns false if the tool couldn't be started.
    ASSERT_TRUE(tool.waitForFinished(240000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();

    const QDir built(QStringLiteral(TIRN_ART_GENERATED));
    const QDir again(QDir(out.path()).filePath(QStringLiteral("art")));
    int compared = 0;
    // Walks the new output only, so a file that exists just in the build directory isn't noticed
    // here; the count at the end guards against a run that writes too few.
    QDirIterator it(again.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString relative = again.relativeFilePath(file);
        QFile a(file);
        QFile b(built.filePath(relative));
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly)) << relative.toStdString();
        const QByteArray bytes = a.readAll();
        EXPECT_TRUE(bytes == b.readAll()) << relative.toStdString() << " differs between two runs";
        if (relative.endsWith(QLatin1String(".png"))) {
            const QStringList chunks = chunksOf(bytes);
            EXPECT_EQ(chunks.value(0), QLatin1String("IHDR"));
            // value() returns an empty string for an index out of range, so a file without chunks
            // fails these two checks instead of crashing on index -1.
            EXPECT_EQ(chunks.value(chunks.size() - 1), QLatin1String("IEND"));
            // These chunks hold free text or a modification time, which could change from run to
            // run without any change to the drawing.
            for (const char* text : {"tEXt", "zTXt", "iTXt", "tIME"}) {
                EXPECT_FALSE(chunks.contains(QLatin1String(text))) << relative.toStdString() << " has " << text;
            }
        }
        ++compared;
    }
    // One .qrc file for each library and a single lookup table come on top of the pictures: with
    // five libraries that would be 392 + 5 + 1 = 398.
    EXPECT_EQ(compared, 392 + static_cast<int>(manifest().libraries().size()) + 1); // pictures, .qrc, table
}

} // namespace
