// Draws the program's icon at the sizes the desktop asks for: a dark panel
// with a knob and a row of keys, in the editor's blue.
//
//   tirn_editor_icon_gen <out folder> <size>...
// writes <out folder>/<size>/tirn6-tirn8-editor.png for each size.

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <cstdlib>

namespace {

QImage draw(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(3, 3, 58, 58), 9, 9);
    p.fillPath(panel, QColor(28, 34, 44));
    p.setPen(QPen(QColor(34, 113, 169), 2.5));
    p.drawPath(panel);
    // The knob and its pointer.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(34, 113, 169));
    p.drawEllipse(QPointF(32, 24), 12, 12);
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(32, 24), QPointF(39, 16));
    // Keys.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(236, 236, 236));
    for (int k = 0; k < 6; ++k)
        p.drawRect(QRectF(10 + 7.5 * k, 42, 6, 13));
    p.setBrush(QColor(12, 12, 12));
    for (int k : {0, 1, 3, 4})
        p.drawRect(QRectF(14.5 + 7.5 * k, 42, 4, 8));
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <out folder> <size>...\n", argv[0]);
        return 2;
    }
    for (int k = 2; k < argc; ++k) {
        const int size = std::atoi(argv[k]);
        if (size < 16 || size > 1024) {
            std::fprintf(stderr, "bad size %s\n", argv[k]);
            return 2;
        }
        const QString folder = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/') + QString::number(size);
        if (!QDir().mkpath(folder))
            return 1;
        if (!draw(size).save(folder + QStringLiteral("/tirn6-tirn8-editor.png"), "PNG"))
            return 1;
    }
    return 0;
}
