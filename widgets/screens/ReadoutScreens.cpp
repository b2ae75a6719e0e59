// The value read-outs and typed entry as the pages show them: value labels
// (plain, framed by a colour, a disabled one and one broken into lines),
// text sliders showing numbers with a unit and a note name, one with its
// focus rectangle, and the name editor with a voice name.

#include "ScreenRegistry.h"
#include "widgets/CLabelDisplay.h"
#include "widgets/CNameEditor.h"
#include "widgets/CTextSlider.h"

#include <QPalette>

namespace {

// The parent owns the label; the pointer is returned so that callers can adjust a single one, for
// instance to disable or trim it.
CLabelDisplay* label(QWidget* parent, const QRect& geometry, const QString& text)
{
    auto* item = new CLabelDisplay(parent);
    item->setGeometry(geometry);
    item->setForegroundColor(QColor(230, 230, 230));
    item->setBackgroundColor(QColor(60, 90, 140));
    item->setText(text);
    return item;
}

// The range goes in before the value, so the value is never set against the widget's initial
// range. The format is in printf style for a floating-point number, as in "%.0f dB"; an empty one
// is passed when a lookup function supplies the text.
CTextSlider* slider(QWidget* parent, const QRect& geometry, int value, const QString& format)
{
    auto* item = new CTextSlider(parent);
    item->setGeometry(geometry);
    item->setRange(0, 127);
    item->setFormatLabel(format);
    item->setForegroundColor(QColor(20, 20, 20));
    item->setBackgroundColor(QColor(200, 200, 190));
    item->setAlignment(Qt::AlignCenter);
    item->setValue(value);
    return item;
}

QWidget* readoutsPanel()
{
    auto* panel = new QWidget;
    panel->resize(260, 150);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, QColor(28, 30, 34));
    panel->setPalette(palette);
    panel->setAutoFillBackground(true);

    label(panel, QRect(10, 10, 70, 16), QStringLiteral("Cutoff 64"));
    label(panel, QRect(90, 10, 70, 16), QStringLiteral("Resonance"))->setEnabled(false);
    CLabelDisplay* trimmed = label(panel, QRect(170, 10, 80, 16), QStringLiteral("A rather long read-out"));
    trimmed->setTrim(true);
    // Gets 44 pixels of height where the others have 16, which leaves room for several lines.
    CLabelDisplay* lines = label(panel, QRect(10, 34, 70, 44), QStringLiteral("Attack{Time}12 ms"));
    lines->setLineSpace(1);
    lines->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    slider(panel, QRect(90, 34, 70, 16), 64, QStringLiteral("%.0f dB"));
    CTextSlider* note = slider(panel, QRect(170, 34, 80, 16), 60, QString());
    // Names the note from its number: the remainder by 12 picks the name, the quotient less 2 the
    // octave. So 60 reads "C 3", 0 reads "C -2" and 127 reads "G 8". The value must not be
    // negative, or the remainder would index before the array; the range of 0 to 127 set in
    // slider() sees to that.
    note->setLookupFunc([](QString& text, int value) {
        static const char* names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
        text = QStringLiteral("%1 %2").arg(QLatin1String(names[value % 12])).arg(value / 12 - 2);
        return true;
    });
    // slider() set 60 before the lookup function was there. Moving on to 61 is a real change made
    // with the function in place, and its text is "C# 3".
    note->setValue(61);
    CTextSlider* focused = slider(panel, QRect(90, 58, 70, 16), 100, QStringLiteral("%.0f"));
    focused->setEnableFocusRect(true);

    auto* name = new CNameEditor(panel);
    name->setGeometry(10, 90, 160, 20);
    name->setFrame(false);
    // The limit is in place before the text arrives; "Grand Piano" has 11 characters and fits
    // within the 20.
    name->setMaxLength(20);
    name->setBaseColor(QColor(16, 16, 16));
    name->setTextColor(QColor(240, 200, 80));
    QString voice = QStringLiteral("Grand Piano");
    name->setText(voice);
    return panel;
}

// Every call builds a fresh panel without a parent, so whoever receives it has to delete it.
TIRN_SCREEN(WidgetsReadouts, "widgets-readouts", [](Screens::Context&) { return readoutsPanel(); });

} // namespace
