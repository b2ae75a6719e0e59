/*
 * The constructor prepares all nine faded copies once, so step() and pictureAt() only pick a ready
 * pixmap by the counter.
 */
#include "addons/sync/EnterGlow.h"

#include <QImage>
#include <QPainter>

EnterGlow::EnterGlow(const QString& image)
    : m_image(image)
{
    // Alpha runs from 256 * 1 / 11 = 23 for fade 0 up to 256 * 9 / 11 = 209 for fade 8.
    for (int i = 0; i < kFades; ++i)
        m_fades[static_cast<std::size_t>(i)] = faded(m_image, (256 * (i + 1)) / 11);
}

QPixmap EnterGlow::faded(const QPixmap& image, int grey)
{
    if (image.isNull())
        return {};
    QImage copy = image.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&copy);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.fillRect(copy.rect(), QColor(0, 0, 0, grey));
    painter.end();
    return QPixmap::fromImage(copy);
}

QPixmap EnterGlow::pictureAt(int counter) const
{
    if (counter == 0)
        return m_image;
    if (counter >= 1 && counter <= 9)
        return fade(9 - counter);
    if (counter >= 11 && counter < kSteps)
        return fade(counter - 11);
    return {};
}

QPixmap EnterGlow::step()
{
    m_counter = (m_counter + 1) % kSteps;
    return pictureAt(m_counter);
}
