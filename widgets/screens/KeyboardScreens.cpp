// The on-screen keyboards over a drawn key picture (the forms bring their
// own): the panel's strip with notes sounding, and the initialise-part
// dialog's drum-key chooser with a run of keys chosen.

#include "ScreenRegistry.h"
#include "widgets/CKeyboard.h"

#include <QPainter>
#include <QPalette>

namespace {

// Sets up either kind of keyboard and returns it under its own type, so the caller can use the
// drum keyboard's extra methods without a cast. Notes 21 to 108 hold 52 white keys, and 52 times
// 13 pixels is 676, which fits the width of 677.
template <class Keyboard> Keyboard* keyboard(QWidget* parent, QPoint at, int height)
{
    auto* k = new Keyboard(parent);
    k->setGeometry(QRect(at, QSize(677, height)));
    k->setNoteNumMin(21);
    k->setNoteNumMax(108);
    // Seven white keys of 13 pixels make 91, so this and the white key width below have to change
    // together.
    k->setOctaveWidth(91);
    k->setWhiteKeySize(QSize(13, 55));
    k->setBlackKeySize(QSize(10, 32));
    k->setPushKeyColor(QColor(255, 0, 30));
    k->setElementOnKeyColor(QColor(255, 102, 102));
    return k;
}

// The key picture a form places behind a keyboard.
class KeyPicture : public QWidget {
public:
    // Copies the keyboard's place once, so the keyboard must already have its geometry and must
    // not move afterwards. lower() puts the picture behind it although it is created later. The
    // keyboard is held by reference and has to outlive any painting.
    KeyPicture(QWidget* parent, const CKeyboard& keys)
        : QWidget(parent)
        , m_keys(keys)
    {
        setGeometry(keys.geometry());
        lower();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // White keys are painted in the first pass and black ones in the second, because the black
        // keys overlap their neighbours and would otherwise be partly covered.
        for (int pass = 0; pass < 2; ++pass) {
            for (int note = m_keys.noteNumMin(); note <= m_keys.noteNumMax(); ++note) {
                const bool black = CKeyboard::isBlackKey(note % 12);
                if (black != (pass == 1))
                    continue;
                QRect upper;
                QRect lower;
                m_keys.getKeyRectangles(note, upper, lower);
                const int w = m_keys.whiteKeySize().width();
                // A black key uses its upper rectangle as it is. A white key takes only the left
                // edge of its lower one and is drawn at full height from the top.
                const QRect key = black ? upper : QRect(lower.left(), 0, w, m_keys.whiteKeySize().height());
                painter.fillRect(key, black ? QColor(25, 25, 25) : QColor(240, 240, 236));
                painter.setPen(QColor(90, 90, 90));
                // A one-pixel outline reaches one pixel beyond the rectangle's size, so shrinking
                // it by one keeps the frame within the key.
                painter.drawRect(key.adjusted(0, 0, -1, -1));
            }
        }
    }

private:
    const CKeyboard& m_keys;
};

QWidget* keyboardsPanel()
{
    auto* page = new QWidget;
    page->resize(697, 180);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, QColor(36, 38, 44));
    page->setPalette(palette);
    page->setAutoFillBackground(true);

    auto* strip = keyboard<CKeyboard>(page, {10, 10}, 59);
    new KeyPicture(page, *strip);
    strip->ensurePolished();
    for (int note : {36, 48, 52, 55, 60, 61, 64, 67, 70})
        strip->receiveNoteOn(0, note, 100);

    auto* drums = keyboard<CDrumKeyboard>(page, {10, 84}, 88);
    new KeyPicture(page, *drums);
    drums->ensurePolished();
    // Chooses 36 to 52 and then takes 40 out again, leaving sixteen keys on with a gap in the run.
    // Key 45 is chosen and sounding at once, which shows both states on one key.
    for (int key = 36; key <= 52; ++key)
        drums->setElementOnOffStateValue(key, 1);
    drums->setElementOnOffStateValue(40, 0);
    drums->receiveNoteOn(0, 45, 100);
    strip->raise();
    drums->raise();
    return page;
}

TIRN_SCREEN(WidgetsKeyboards, "widgets-keyboards", [](Screens::Context&) { return keyboardsPanel(); });

} // namespace
