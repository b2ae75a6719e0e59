// The custom font families resolve to the free DejaVu faces at a fixed DPI.

#include "platform/utilities/FontSubstitutes.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

// One QGuiApplication serves the whole suite, since font matching and metrics need a running GUI
// application. It is made before the substitutes are registered and released after the last test.
class FontSubstitutes : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The application keeps a reference to argc and the argv pointer for its whole life, so
        // all three are static and outlive this function.
        static int argc = 1;
        static char name[] = "utilities_font_tests";
        static char* argv[] = {name, nullptr};
        // An application that already exists is used as it is. s_app then stays null, and the
        // reset at the end of the suite does nothing.
        if (QCoreApplication::instance() == nullptr) {
            s_app = std::make_unique<QGuiApplication>(argc, argv);
        }
        NS_Utilities::registerFontSubstitutes();
    }
    static void TearDownTestSuite() { s_app.reset(); }

    static std::unique_ptr<QGuiApplication> s_app;
};
std::unique_ptr<QGuiApplication> FontSubstitutes::s_app;

struct FamilyCase {
    const char* requested;
    const char* substitute;
};

constexpr FamilyCase kFamilies[] = {
    {NS_Utilities::kFontPage, "DejaVu Sans Condensed"}, {NS_Utilities::kFontKnob, "DejaVu Sans Condensed"},
    {NS_Utilities::kFontList, "DejaVu Sans Condensed"}, {NS_Utilities::kFontInfo, "DejaVu Sans Condensed"},
    {NS_Utilities::kFontHeader, "DejaVu Sans"},         {NS_Utilities::kFontMono, "DejaVu Sans Mono"},
};

TEST_F(FontSubstitutes, EveryFamilyKeepsItsNameAndDrawsWithItsDejaVuFace)
{
    for (const FamilyCase& c : kFamilies) {
        SCOPED_TRACE(c.requested);
        // family() gives back the name that was asked for, while QFontInfo reports the face that
        // was really matched. Both are checked, so a substitution that renamed the font would fail
        // as surely as one that did not take effect.
        const QFont font(QString::fromLatin1(c.requested));
        EXPECT_EQ(font.family(), QLatin1String(c.requested));
        EXPECT_EQ(NS_Utilities::fontSubstituteOf(font.family()), QLatin1String(c.substitute));
        const QFontInfo info(font);
        // fontconfig names the condensed face either by its own family or as
        // DejaVu Sans at condensed width; both are that face.
        const QString resolved = info.family();
        if (QLatin1String(c.substitute) == QLatin1String("DejaVu Sans Condensed")) {
            EXPECT_TRUE(resolved == QLatin1String("DejaVu Sans Condensed") ||
                        (resolved == QLatin1String("DejaVu Sans") && info.styleName().contains("Condensed")))
                << resolved.toStdString() << " / " << info.styleName().toStdString();
        } else {
            EXPECT_EQ(resolved, QLatin1String(c.substitute));
        }
        EXPECT_TRUE(QFontMetrics(font).inFont(QChar(0xFB02))) << "the trim label needs a glyph";
    }
}

TEST_F(FontSubstitutes, PointSizesBecomePixelsAtNinetySixDpi)
{
    // Pixels are points * 96 / 72: 6 pt gives exactly 8, and 8 pt gives 10.67, which rounds to 11.
    QFont page(QString::fromLatin1(NS_Utilities::kFontPage));
    page.setPointSize(6);
    EXPECT_EQ(QFontInfo(page).pixelSize(), 8);
    page.setPointSize(8);
    EXPECT_EQ(QFontInfo(page).pixelSize(), 11);
}

TEST_F(FontSubstitutes, TheDisplayMapCharactersHaveGlyphs)
{
    const QFont font(QString::fromLatin1(NS_Utilities::kFontPage));
    const QFontMetrics metrics(font);
    for (const char16_t c : {u'\u00C5', u'\uFB01', u'\uFB02', u'\u2020', u'\u2039', u'\u203A', u'\u20AC'}) {
        EXPECT_TRUE(metrics.inFont(QChar(c))) << std::hex << static_cast<int>(c);
    }
}

TEST_F(FontSubstitutes, RegisteringTwiceAddsNothingAndOtherFamiliesAreLeftAlone)
{
    // SetUpTestSuite has registered the families already, so this is the second call. A repeated
    // entry would show below as a list of two.
    NS_Utilities::registerFontSubstitutes();
    for (const FamilyCase& c : kFamilies) {
        const QStringList substitutes = QFont::substitutes(QString::fromLatin1(c.requested));
        EXPECT_EQ(substitutes.size(), 1);
        // Case is ignored, so the check does not depend on how the substitution list spells the
        // name it holds.
        EXPECT_TRUE(substitutes.contains(QLatin1String(c.substitute), Qt::CaseInsensitive));
    }
    EXPECT_TRUE(NS_Utilities::fontSubstituteOf(QStringLiteral("Arial")).isEmpty());
    // Without a CJK face the Japanese menu family stays unmapped; with one it
    // maps to exactly one free family.
    EXPECT_LE(QFont::substitutes(NS_Utilities::japaneseMenuFamily()).size(), 1);
}

} // namespace
