#pragma once

#include "platform/threadcheck/HandOver.h"
#include "platform/utilities/Pictures.h"
#include "widgets/widgets_export.h"

#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <utility>

// The drawing half that the bound widgets and the frames share: a widget
// paints itself once into a double-buffer pixmap (repaintScreenPrimitive),
// which is turned by the colour hue and then only copied to the screen
// until something marks it for update. GUI thread.
//
// Its own virtual operations follow those of the Qt base class, in this
// order: polish, doubleBufferPixmap, doubleBufferUpdate,
// setDoubleBufferUpdate, repaintScreenPrimitive, colorConversionHue,
// setColorConversionHue.
template <class QtBase> class WIDGETS_API TDoubleBuffered : public QtBase {
public:
    explicit TDoubleBuffered(QWidget* parent = nullptr)
        : QtBase(parent)
    {
    }
    // Qt bases constructed with more arguments (a parent and a name).
    template <class First, class Second, class... Rest>
    TDoubleBuffered(First&& first, Second&& second, Rest&&... rest)
        : QtBase(std::forward<First>(first), std::forward<Second>(second), std::forward<Rest>(rest)...)
    {
    }

    // Called at the Polish event, after the buffer was marked for update.
    virtual void polish() {}
    virtual const QPixmap& doubleBufferPixmap() const { return m_doubleBuffer; }
    virtual bool doubleBufferUpdate() const { return m_doubleBufferUpdate; }
    virtual void setDoubleBufferUpdate(bool update)
    {
        m_doubleBufferUpdate = update;
        m_onlyHueMoved = false;
    }
    // Draws the widget's whole picture, in widget coordinates, on a
    // transparent pixmap of the widget's size.
    virtual void repaintScreenPrimitive(QPainter& painter) { (void)painter; }
    virtual int colorConversionHue() const { return m_hue; }
    // A new hue re-renders the picture (unless the widget is not visible,
    // itself or through a hidden parent: it re-renders when shown) and
    // repaints; the same hue does nothing. A picture that is otherwise
    // current is not drawn again: its plain rendering is turned anew.
    virtual void setColorConversionHue(int hue)
    {
        if (hue == m_hue)
            return;
        m_hue = hue;
        const bool onlyHue = !doubleBufferUpdate() && !m_plain.isNull();
        setDoubleBufferUpdate(true);
        m_onlyHueMoved = onlyHue;
        flushErasePixmap(false);
        this->update();
    }

    // Re-renders the buffer when it is marked for update; unless forced,
    // a widget that is not visible waits until it is shown or painted.
    void flushErasePixmap(bool force)
    {
        if (!force && !this->isVisible())
            return;
        if (!doubleBufferUpdate())
            return;
        // Drawn on an image and turned there: a picture made afresh each
        // time has no business in the pixmap cache. The plain rendering is
        // kept for the next hue; at hue 0 it shares the buffer's pixels.
        if (!m_onlyHueMoved || m_plain.size() != this->size()) {
            m_plain = QImage();
            if (!this->size().isEmpty()) {
                m_plain = QImage(this->size(), QImage::Format_ARGB32_Premultiplied);
                m_plain.fill(Qt::transparent);
                QPainter painter(&m_plain);
                initPainter(painter);
                repaintScreenPrimitive(painter);
            }
        }
        // Drawn over the widget's background, with its alpha channel
        // whether or not a pixel uses it: no search for one.
        m_doubleBuffer =
            QPixmap::fromImage(NS_Utilities::turnedImageHue(m_plain, colorConversionHue()), Qt::NoOpaqueDetection);
        setDoubleBufferUpdate(false);
    }

    // The painter starts with the widget's font, text colour and background,
    // and draws text without antialiasing.
    void initPainter(QPainter& painter) const
    {
        painter.setFont(this->font());
        painter.setPen(this->palette().color(this->foregroundRole()));
        painter.setBackground(this->palette().brush(this->backgroundRole()));
        painter.setRenderHint(QPainter::TextAntialiasing, false);
    }

protected:
    bool event(QEvent* event) override
    {
        // Before the event is read: another thread may have queued it (a
        // signal raised there), see ThreadCheck::handOver.
        ThreadCheck::takeOver(static_cast<const QObject*>(this));
        switch (event->type()) {
        case QEvent::Polish:
            setDoubleBufferUpdate(true);
            polish();
            return true;
        case QEvent::Show:
            flushErasePixmap(true);
            return QtBase::event(event);
        case QEvent::Paint: {
            flushErasePixmap(true);
            {
                QPainter painter(this);
                painter.drawPixmap(0, 0, m_doubleBuffer);
            }
            // QWidget's own handling calls paintEvent, where a class may
            // draw over the picture.
            return QWidget::event(event);
        }
        default:
            return QtBase::event(event);
        }
    }

private:
    QPixmap m_doubleBuffer;
    QImage m_plain;
    bool m_doubleBufferUpdate = false;
    // Set while the buffer waits only for a new hue of an unchanged picture.
    bool m_onlyHueMoved = false;
    int m_hue = 0;
};
