// The sync bar: its bands, caption, alerts and progress fill.

#include "addons/sync/SyncBar.h"
#include "addons/sync/SubImage.h"
#include "addons/sync/tests/SyncFixture.h"

#include <QImage>
#include <QPixmap>

namespace {

// Each test builds its own SyncBar, so no state passes between tests. The static helpers give the
// two sides of a comparison: band cuts the expected picture, shown reads what lblFront displays.
class Bar : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SyncTesting::ensureApplication(); }

    // The band of the mode's bar picture, as lblFront must show it.
    static QImage band(const char* image, int k)
    {
        return subImage(QPixmap(QString::fromLatin1(image)), k, 3).toImage();
    }
    static QImage shown(SyncBar& bar) { return bar.lblFront->backgroundPixmap().toImage(); }
    // The colour of the bar's own painting at column x (no children).
    static QColor painted(SyncBar& bar, int x)
    {
        QImage image(bar.size(), QImage::Format_ARGB32);
        // DrawChildren is left out of the flags: lblFront covers the bar's full 571 x 35 and would
        // hide the fill.
        bar.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        return image.pixelColor(x, 0);
    }
};

} // namespace

TEST_F(Bar, TheFormAndTheTwoModes)
{
    SyncBar sync(nullptr, SyncBar::kSynchronizing);
    EXPECT_EQ(sync.size(), QSize(571, 35));
    EXPECT_EQ(sync.objectName(), QStringLiteral("syncBar"));
    EXPECT_EQ(sync.lblFront->geometry(), QRect(0, 0, 571, 35));
    EXPECT_EQ(sync.lblText->geometry(), QRect(0, 10, 571, 15));
    EXPECT_EQ(sync.lblText->foregroundColor(), QColor(204, 51, 51));
    EXPECT_EQ(sync.caption(), QStringLiteral("Synchronizing"));
    EXPECT_EQ(sync.kind(), SyncBar::kIdle);
    EXPECT_EQ(sync.lastBand(), 0);
    EXPECT_EQ(shown(sync), band(":/img/hurv_bar_sync_rato.png", 0));

    SyncBar sending(nullptr, SyncBar::kSending);
    EXPECT_EQ(sending.lblText->foregroundColor(), QColor(218, 116, 6));
    EXPECT_EQ(sending.caption(), QStringLiteral("Sending"));
}

TEST_F(Bar, PercentagesChooseBandAndCaption)
{
    SyncBar bar(nullptr, SyncBar::kSynchronizing);
    bar.setFeatureText(QStringLiteral("Global"));
    struct Case {
        int percent;
        int kind;
        int band;
        QString text;
    };
    // One bar runs through the cases in this order, so each starts from the state the last one
    // left: -5 after 40 stays working, 130 after 100 stays done, and 0 then brings a done bar back
    // to idle with band 0 and no text.
    const Case cases[] = {
        {40, SyncBar::kWorking, 0, QStringLiteral("Synchronizing Global")},
        {-5, SyncBar::kWorking, 0, QStringLiteral("Synchronizing Global")},
        {100, SyncBar::kDone, 2, QString()},
        {130, SyncBar::kDone, 2, QString()},
        {0, SyncBar::kIdle, 0, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        bar.setPercent(c.percent);
        EXPECT_EQ(bar.kind(), c.kind);
        EXPECT_EQ(bar.lastBand(), c.band);
        EXPECT_EQ(bar.lblText->text(), c.text);
        EXPECT_EQ(shown(bar), band(":/img/hurv_bar_sync_rato.png", c.band));
    }

    SyncBar plain(nullptr, SyncBar::kSynchronizing);
    plain.setDirection(true);
    plain.setFeatureText(QString());
    EXPECT_EQ(plain.caption(), QStringLiteral("Sending")) << "an empty name leaves the prefix alone";
}

TEST_F(Bar, TheSamePercentageTwiceDoesNotRepaint)
{
    SyncBar bar(nullptr, SyncBar::kSynchronizing);
    bar.setPercent(30);
    const int requests = bar.repaintRequests();
    bar.setPercent(30);
    EXPECT_EQ(bar.repaintRequests(), requests);
    bar.setPercent(31);
    EXPECT_EQ(bar.repaintRequests(), requests + 1);
}

TEST_F(Bar, TheFillFollowsThePercentage)
{
    SyncBar bar(nullptr, SyncBar::kSynchronizing);
    bar.setPercent(50);
    // trunc(571 * 0.5) = 285: columns 0 .. 285 filled.
    EXPECT_EQ(painted(bar, 285), QColor(102, 26, 26));
    EXPECT_EQ(painted(bar, 286), QColor(Qt::black));
    bar.setPercent(100);
    EXPECT_EQ(painted(bar, 570), QColor(102, 26, 26));
    // Set straight after the full fill, so black at column 0 shows that the old fill was dropped.
    bar.setPercent(-20);
    EXPECT_EQ(painted(bar, 0), QColor(Qt::black)) << "a negative value draws no fill";
}

TEST_F(Bar, ErrorsShowTheirAlert)
{
    struct Case {
        Bulk::Error error;
        const char* image;
    };
    const Case cases[] = {
        {Bulk::TimeOut, ":/img/hurv_bar_alert_bulk.png"},
        {Bulk::ChecksumError, ":/img/hurv_bar_alert_sync.png"},
        {Bulk::BrokenOff, ":/img/hurv_bar_alert_sync.png"},
        {Bulk::UnsupportedVersion, ":/img/hurv_bar_alert_firm.png"},
        {Bulk::PortsNotAssigned, ":/img/hurv_bar_alert_port.png"},
        {Bulk::IncorrectHardware, ":/img/hurv_bar_alert_incorrect.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.error));
        // A new bar for each error keeps one alert from standing in for the next; two of the cases
        // share a picture.
        SyncBar bar(nullptr, SyncBar::kSynchronizing);
        bar.setFeatureText(QStringLiteral("Global"));
        // A caption and a percentage are put in place first; otherwise the empty text and the 0
        // below would hold even if setError reset nothing.
        bar.setPercent(40);
        bar.setError(c.error);
        EXPECT_EQ(shown(bar), QPixmap(QString::fromLatin1(c.image)).toImage());
        EXPECT_TRUE(bar.lblText->text().isEmpty());
        EXPECT_EQ(bar.percent(), 0);
    }
}

TEST_F(Bar, AnUnknownErrorKeepsThePictureButDropsTheFill)
{
    SyncBar bar(nullptr, SyncBar::kSynchronizing);
    bar.setFeatureText(QStringLiteral("Global"));
    bar.setPercent(60);
    const QImage before = shown(bar);
    // The cast makes a code that has no alert here; picture and caption must stay as they were
    // while the fill goes.
    bar.setError(static_cast<Bulk::Error>(7));
    EXPECT_EQ(shown(bar), before);
    EXPECT_EQ(bar.lblText->text(), QStringLiteral("Synchronizing Global"));
    EXPECT_EQ(painted(bar, 0), QColor(Qt::black));
}

TEST_F(Bar, ClearingAnErrorBringsBackBandZero)
{
    SyncBar bar(nullptr, SyncBar::kSynchronizing);
    bar.setPercent(60);
    bar.setError(Bulk::TimeOut);
    // Zero takes the alert down but does not bring the 60 percent back: band 0 returns, while the
    // caption and the fill stay empty.
    bar.setError(static_cast<Bulk::Error>(0));
    EXPECT_EQ(shown(bar), band(":/img/hurv_bar_sync_rato.png", 0));
    EXPECT_TRUE(bar.lblText->text().isEmpty());
    EXPECT_EQ(painted(bar, 0), QColor(Qt::black));
}

TEST_F(Bar, ADirectionRedrawsWithItsOwnPicture)
{
    SyncBar bar(nullptr, SyncBar::kSending);
    bar.setDirection(false);
    EXPECT_EQ(bar.caption(), QStringLiteral("Receiving"));
    EXPECT_EQ(shown(bar), band(":/img/hurv_bar_receiving.png", 0));
    bar.setPercent(20);
    EXPECT_EQ(bar.lblText->text(), QStringLiteral("Receiving"));
    // Turning round in mid-work keeps the state: the 20 percent still counts as working, and
    // picture and label follow without another setPercent.
    bar.setDirection(true);
    EXPECT_EQ(bar.kind(), SyncBar::kWorking) << "the next update redraws the band";
    EXPECT_EQ(shown(bar), band(":/img/hurv_bar_sending.png", 0));
    EXPECT_EQ(bar.lblText->text(), QStringLiteral("Sending"));
}

TEST(SubImage, CutsEqualBandsFromTheTop)
{
    // A plain TEST has no fixture to do this, and QPixmap needs the application.
    SyncTesting::ensureApplication();
    // Ten rows do not divide by three: a band is 10 / 3 = 3 rows high and row 9 belongs to none.
    // Each row stores its own number in red, so a pixel tells which row it came from.
    QImage picture(4, 10, QImage::Format_ARGB32);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 4; ++x)
            picture.setPixelColor(x, y, QColor(y, 0, 0));
    const QPixmap combined = QPixmap::fromImage(picture);
    // Band 1 covers rows 3 to 5, hence the red value 3 at its top.
    const QImage second = subImage(combined, 1, 3).toImage();
    EXPECT_EQ(second.size(), QSize(4, 3));
    EXPECT_EQ(second.pixelColor(0, 0).red(), 3);
    // Bands count from 0, so 3 of 3 lies past the end; a count of 0 has no band height at all.
    // Both give a null pixmap.
    EXPECT_TRUE(subImage(combined, 3, 3).isNull());
    EXPECT_TRUE(subImage(combined, 0, 0).isNull());
}
