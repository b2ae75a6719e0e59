// Faders as the mixer and element pages show them: horizontal and vertical
// knob faders (one flipped, one stopped at the middle, one disabled) and a
// film-strip level fader, each with its value text beside it.

#include "ScreenRegistry.h"
#include "widgets/CFader.h"
#include "widgets/WidgetImages.h"

#include <QLabel>
#include <QPainter>
#include <QPalette>

namespace {

// The picture by path, or a plain drawn stand-in when the art is missing.
QPixmap picture(const QString& path, QSize fallback, QColor colour)
{
    QPixmap image = NS_Widgets::widgetImage(path);
    if (!image.isNull())
        return image;
    // A pixmap created by size alone has undefined contents, so the fill is needed even for a
    // plain block.
    image = QPixmap(fallback);
    image.fill(colour);
    return image;
}

// Creates a fader and a label for its value, both owned by the panel. The label starts six pixels
// past the right edge: a fader at 10 that is 137 wide ends at 146, so its label begins at 152.
CFader* fader(QWidget* panel, QRect geometry, Qt::Orientation orientation, int lo, int hi, int value)
{
    auto* f = new CFader(panel);
    f->setOrientation(orientation);
    f->setGeometry(geometry);
    f->setRange(lo, hi);
    auto* label = new QLabel(panel);
    label->setGeometry(geometry.right() + 6, geometry.top(), 60, 16);
    // Connected before the value is set, so later calls to setValue() can reach the label through
    // the signal. The first text is also written directly below, which covers a value that causes
    // no signal.
    QObject::connect(f, &CFader::textualValueChange, label, &QLabel::setText);
    f->setValue(value);
    label->setText(QString::number(f->value()));
    return f;
}

QWidget* slidersPanel()
{
    auto* panel = new QWidget;
    panel->resize(420, 200);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, QColor(40, 40, 44));
    palette.setColor(QPalette::WindowText, QColor(230, 230, 230));
    panel->setPalette(palette);
    panel->setAutoFillBackground(true);

    const QPixmap thumbH = picture(QStringLiteral(":/img/common/hurv_skb_s.png"), {7, 11}, QColor(255, 102, 102));
    const QPixmap thumbV = picture(QStringLiteral(":/img/common/hurv_fkb_s.png"), {11, 7}, QColor(255, 102, 102));

    QPixmap track(137, 11);
    track.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixmap is handed to the faders. The bar
        // fills rows 4 to 6 of 11, leaving four rows free on either side.
        QPainter painter(&track);
        painter.fillRect(0, 4, 137, 3, QColor(90, 90, 96));
    }
    CFader* h1 = fader(panel, {10, 10, 137, 11}, Qt::Horizontal, 0, 127, 100);
    h1->setPixmap(track);
    h1->setThumbImage(thumbH);
    CFader* h2 = fader(panel, {10, 40, 137, 11}, Qt::Horizontal, -64, 63, 0);
    h2->setPixmap(track);
    h2->setThumbImage(thumbH);
    // Switched on while the fader stands at 0; the move to -32 then takes place with the setting
    // in force.
    h2->setStopCenterAbsolutely(true);
    h2->setValue(-32);
    CFader* h3 = fader(panel, {10, 70, 137, 11}, Qt::Horizontal, 0, 127, 64);
    h3->setPixmap(track);
    h3->setThumbImage(thumbH);
    h3->setEnabled(false);

    QPixmap column(11, 134);
    column.fill(Qt::transparent);
    {
        QPainter painter(&column);
        // The same bar turned upright: columns 4 to 6 of 11, over the full height.
        painter.fillRect(4, 0, 3, 134, QColor(90, 90, 96));
    }
    CFader* v1 = fader(panel, {230, 10, 11, 134}, Qt::Vertical, 0, 127, 96);
    v1->setPixmap(column);
    v1->setThumbImage(thumbV);
    v1->setFlipValues(true);
    // One more than the 96 given at creation, so this is a real change of value made after
    // flipping was turned on.
    v1->setValue(97);

    const QPixmap strip = NS_Widgets::widgetImage(QStringLiteral(":/img/common/hurv_sld_level_all.png"));
    CFader* level = fader(panel, {10, 110, 52, 9}, Qt::Horizontal, 0, 127, 90);
    // Covers the same 52 by 9 pixels as the fader's own geometry.
    level->setEntireSliderSize(QRect(0, 0, 52, 9));
    level->setStripPixmap(strip);
    // Again a step from the value set at creation, here 90, once the strip is in place.
    level->setValue(91);
    return panel;
}

TIRN_SCREEN(WidgetsSliders, "widgets-sliders", [](Screens::Context&) { return slidersPanel(); });

} // namespace
