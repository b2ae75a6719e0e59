/*
 * Paints a stored pixmap into a double-buffered frame and, in a second frame class, turns the
 * application's focus changes into a signal of its own.
 */
#include "widgets/CBgFrame.h"

#include <QApplication>

CBgFrame::CBgFrame(QWidget* parent, const char* name)
    : TDoubleBuffered<QFrame>(parent)
{
    if (name != nullptr)
        setObjectName(QString::fromLatin1(name));
}

CBgFrame::~CBgFrame() = default;

void CBgFrame::repaintScreenPrimitive(QPainter& painter)
{
    if (!m_background.isNull())
        painter.drawPixmap(0, 0, m_background);
}

void CBgFrame::setBackgroundPixmap(const QPixmap& pixmap)
{
    m_background = pixmap;
    setDoubleBufferUpdate(true);
    update();
}

CFocusFrame::CFocusFrame(QWidget* parent, const char* name)
    : QFrame(parent)
{
    if (name != nullptr)
        setObjectName(QString::fromLatin1(name));
    // Without a QApplication, for instance under a plain QCoreApplication, nothing is connected
    // and hadFocus is not emitted from here.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        connect(app, &QApplication::focusChanged, this, &CFocusFrame::focusChange);
}

CFocusFrame::~CFocusFrame()
{
    // The children go after this destructor and one of them may hold the
    // focus: its focus change must not reach the frame half torn down.
    if (QCoreApplication* app = QCoreApplication::instance())
        disconnect(app, nullptr, this, nullptr);
}

void CFocusFrame::focusChange(QWidget*, QWidget* now)
{
    // Climbs from the newly focused widget through its parents. When focus leaves the application,
    // now is null and nothing is emitted; a move between two children emits again.
    for (QWidget* w = now; w != nullptr; w = w->parentWidget())
        if (w == this) {
            emit hadFocus(true);
            return;
        }
}

CDummy::CDummy(QObject* parent)
    : QObject(parent)
{
}

CDummy::~CDummy() = default;
