// The picture store: a picture read ahead on worker threads is the same
// pixmap as one the asking thread decodes itself, whenever it is asked for
// (before a worker took it, while one decodes it, after), and a path that
// names no picture stays a null pixmap.

#include "widgets/WidgetImages.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPixmapCache>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Kind {
    const char* name;
    QImage::Format format;
    bool translucent;
};

// The kinds of picture the art holds: opaque, with an alpha channel that
// is all opaque, translucent, paletted, grey.
constexpr Kind kKinds[] = {
    {"opaque", QImage::Format_RGB32, false},      {"alphaOpaque", QImage::Format_ARGB32, false},
    {"translucent", QImage::Format_ARGB32, true}, {"paletted", QImage::Format_Indexed8, false},
    {"grey", QImage::Format_Grayscale8, false},
};

QImage drawn(const Kind& kind, int width, int height, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int alpha = kind.translucent ? static_cast<int>(random.bounded(256)) : 255;
            image.setPixel(x, y, qRgba(static_cast<int>(random.bounded(256)), (x * 7) & 0xFF, (y * 3) & 0xFF, alpha));
        }
    if (kind.format == QImage::Format_Indexed8)
        return image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    return image.convertToFormat(kind.format);
}

class WidgetImages : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Pictures of every kind, written as PNG files.
    QStringList writePictures(int width, int height, int copies)
    {
        QStringList paths;
        for (int copy = 0; copy < copies; ++copy)
            for (const Kind& kind : kKinds) {
                const QString path =
                    m_dir.filePath(QStringLiteral("%1-%2.png").arg(QLatin1String(kind.name)).arg(copy));
                EXPECT_TRUE(drawn(kind, width, height, static_cast<quint32>(copy + 1)).save(path, "PNG"))
                    << path.toStdString();
                paths.append(path);
            }
        return paths;
    }

    // What the asking thread makes of the file by itself.
    static QPixmap decodedHere(const QString& path) { return QPixmap::fromImage(QImage(path)); }

    static void expectSame(const QPixmap& got, const QPixmap& expected, const QString& path)
    {
        SCOPED_TRACE(path.toStdString());
        ASSERT_FALSE(expected.isNull());
        ASSERT_FALSE(got.isNull());
        EXPECT_EQ(got.size(), expected.size());
        EXPECT_EQ(got.depth(), expected.depth());
        EXPECT_EQ(got.hasAlphaChannel(), expected.hasAlphaChannel());
        const QImage a = got.toImage();
        const QImage b = expected.toImage();
        EXPECT_EQ(a.format(), b.format());
        EXPECT_TRUE(a == b);
    }

    QTemporaryDir m_dir;
};

TEST_F(WidgetImages, PicturesReadAheadAreThoseTheAskingThreadDecodes)
{
    // Large enough that some are asked for while a worker still decodes
    // them, others before a worker took them; asked in both orders.
    const QStringList paths = writePictures(320, 240, 2);
    for (const bool reversed : {false, true}) {
        QPixmapCache::clear();
        NS_Widgets::prefetchWidgetImages(paths);
        QStringList order = paths;
        if (reversed)
            std::reverse(order.begin(), order.end());
        for (const QString& path : order)
            expectSame(NS_Widgets::widgetImage(path), decodedHere(path), path);
        EXPECT_EQ(NS_Widgets::prefetchedWidgetImages(), 0);
    }
}

TEST_F(WidgetImages, APictureReadAheadIsHandedOverOnceAndThenCached)
{
    const QStringList paths = writePictures(32, 24, 1);
    const QString& path = paths.front();
    NS_Widgets::prefetchWidgetImages({path});
    // Once decoded it waits for its asker.
    ASSERT_TRUE(QTest::qWaitFor([] { return NS_Widgets::prefetchedWidgetImages() == 1; }, 20000));
    const QPixmap first = NS_Widgets::widgetImage(path);
    expectSame(first, decodedHere(path), path);
    EXPECT_EQ(NS_Widgets::prefetchedWidgetImages(), 0);
    // Asked for again, it comes from the cache; read ahead again, it is
    // not read at all.
    EXPECT_EQ(NS_Widgets::widgetImage(path).cacheKey(), first.cacheKey());
    NS_Widgets::prefetchWidgetImages({path});
    EXPECT_EQ(NS_Widgets::widgetImage(path).cacheKey(), first.cacheKey());
}

TEST_F(WidgetImages, APathThatNamesNoPictureStaysNullReadAheadOrNot)
{
    const QString missing = m_dir.filePath(QStringLiteral("missing.png"));
    const QString notAPicture = m_dir.filePath(QStringLiteral("text.png"));
    QFile text(notAPicture);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    NS_Widgets::prefetchWidgetImages({missing, notAPicture, QString()});
    EXPECT_TRUE(NS_Widgets::widgetImage(missing).isNull());
    EXPECT_TRUE(NS_Widgets::widgetImage(notAPicture).isNull());
    EXPECT_TRUE(NS_Widgets::widgetImage(QString()).isNull());
    EXPECT_EQ(NS_Widgets::prefetchedWidgetImages(), 0);
}

} // namespace
