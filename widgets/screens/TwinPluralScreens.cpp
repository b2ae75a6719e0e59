// The twin slider and the plural sliders as the part and effect pages show
// them: note limits apart and crossed, and a user LFO wave of 16 and of 6
// steps with its auxiliary lines, and an effect's ten band gains.

#include "ScreenRegistry.h"
#include "widgets/CPluralSliders.h"
#include "widgets/CTwinSlider.h"

#include <QPainter>
#include <QPalette>

namespace {

// Draws a rounded knob on a transparent ground. The half-pixel offset puts the one-pixel outline
// on pixel centres, so with antialiasing it stays sharp and inside the picture: at a width of 11
// it runs from 0.5 to 10.5.
QPixmap knob(QSize size, QColor colour)
{
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(30, 30, 30));
    painter.setBrush(colour);
    painter.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 2, 2);
    return picture;
}

QPixmap track(QSize size)
{
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QColor(90, 90, 96));
    painter.setBrush(QColor(20, 20, 24));
    // The outline adds a pixel to width and height. For a size of 117 by 11 the bar covers all 117
    // columns and rows 2 to 8, leaving two rows free above and below.
    painter.drawRect(QRect(QPoint(0, 2), QSize(size.width() - 1, size.height() - 5)));
    return picture;
}

// The rectangles depend on each other: the 117 by 11 track at (3, 3) leaves a margin of 3 on every
// side of the 123 by 17 widget, and the fill is as wide as the move domain, 111. Low and high get
// the same full range and are not compared here, so a low value above the high one can be passed
// in.
CTwinSlider* twin(QWidget* page, QPoint at, int low, int high)
{
    auto* t = new CTwinSlider(page);
    t->setGeometry(QRect(at, QSize(123, 17)));
    t->setSliderImage(knob({11, 11}, QColor(220, 220, 220)));
    t->setSliderBackImage(track({117, 11}));
    t->setMoveDomain(QRect(6, 3, 111, 11));
    t->setEntireSliderSize(QRect(3, 3, 117, 11));
    t->setFillColor(QColor(255, 0, 31));
    t->setFillRect(QRect(0, 0, 111, 8));
    t->setFillColorAlpha(108);
    t->lowSlider()->setRange(0, 127);
    t->highSlider()->setRange(0, 127);
    t->lowSlider()->setValue(low);
    t->highSlider()->setValue(high);
    return t;
}

// A row showing given values, as the memory would fill it.
class ShownRow : public CPluralSliders {
public:
    using CPluralSliders::CPluralSliders;
    // Has to be filled before the row is polished, since polish() is where it is copied.
    QList<int> shown;

protected:
    // The base class goes first, so its own values do not overwrite the shown ones. The loop stops
    // at the shorter of the two lists: spare entries in shown are ignored, and sliders without one
    // keep the value the base class gave them.
    void polish() override
    {
        CPluralSliders::polish();
        for (qsizetype i = 0; i < m_sliderValues.size() && i < shown.size(); ++i)
            m_sliderValues[i] = shown.at(i);
    }
};

// Prepares a row of 16 sliders for either step count; all 16 values are supplied even when fewer
// steps are asked for.
ShownRow* lfoRow(QWidget* page, QPoint at, int steps, CPluralSliders::SLIDERSLOPE slope)
{
    auto* row = new ShownRow(page);
    row->setGeometry(QRect(at, QSize(465, 133)));
    row->setSliderRect(QRect(0, 0, 11, 133));
    row->setSliderImage(knob({11, 7}, QColor(255, 176, 48)));
    row->setLineColor(QColor(255, 102, 102));
    row->setFirstAuxLineColor(QColor(153, 102, 102));
    row->setSliderCount(16);
    row->setStartSliderPoint(QPoint(9, 0));
    row->setSliderRange(QRect(0, 0, 11, 127));
    row->setKnobSlider(QRect(0, 0, 11, 7));
    row->setFlipValues(true);
    row->setMinValue(0);
    row->setMaxValue(127);
    row->setSliderInterval(18);
    row->setSliderSlope(slope);
    row->shown = {10, 40, 90, 127, 100, 64, 30, 0, 20, 60, 110, 80, 50, 70, 90, 30};
    // Polishing copies the shown values into the sliders, so it has to come after they are
    // assigned and before the step change.
    row->ensurePolished();
    // The argument is not the number of steps itself: 16 steps pass 6, and any other count passes
    // 3.
    row->sliderStepChange(steps == 16 ? 6 : 3);
    return row;
}

QWidget* panel(QSize size)
{
    auto* page = new QWidget;
    page->resize(size);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, QColor(36, 38, 44));
    page->setPalette(palette);
    page->setAutoFillBackground(true);
    return page;
}

TIRN_SCREEN(WidgetsTwinSliders, "widgets-twin-sliders", [](Screens::Context&) {
    QWidget* page = panel({150, 60});
    twin(page, {10, 8}, 30, 90);
    // Low is 100 and high is 20, the crossed case.
    twin(page, {10, 34}, 100, 20);
    return page;
});

TIRN_SCREEN(WidgetsPluralSliders, "widgets-plural-sliders", [](Screens::Context&) {
    QWidget* page = panel({485, 420});
    lfoRow(page, {10, 8}, 16, CPluralSliders::kOff);
    lfoRow(page, {10, 148}, 6, CPluralSliders::kUpandDown);
    auto* bands = new ShownRow(page);
    bands->setGeometry(10, 300, 290, 43);
    bands->setSliderRect(QRect(0, 0, 11, 43));
    bands->setSliderImage(knob({11, 7}, QColor(120, 200, 255)));
    bands->setSliderCount(10);
    bands->setStartSliderPoint(QPoint(9, 0));
    bands->setSliderRange(QRect(0, 0, 11, 37));
    bands->setKnobSlider(QRect(0, 0, 11, 7));
    // From 46 to 82 there are 37 values, matching the slider range's height of 37 pixels, with 64
    // in the middle. All ten gains shown below lie within these limits.
    bands->setMinValue(46);
    bands->setMaxValue(82);
    bands->setSliderInterval(18);
    bands->setSliderSlope(CPluralSliders::kUpandDown);
    bands->setIsDrawAuxiliaryLine(false);
    // Ten values for the ten sliders, set before this function returns the page and without a call
    // to ensurePolished(), so they are copied when the row is polished later.
    bands->shown = {64, 70, 76, 80, 72, 60, 52, 48, 56, 64};
    return page;
});

} // namespace
