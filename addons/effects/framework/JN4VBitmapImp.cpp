#include "addons/effects/framework/JN4VBitmapImp.h"

JN4VBitmapImp::JN4VBitmapImp(std::int32_t imageNumber, const QString& name)
    : m_imageNumber(imageNumber)
{
    // A failed load leaves the pixmap null, which is what the editors expect
    // of a missing picture.
    (void)m_pixmap.load(name);
}

JN4VBitmapImp::~JN4VBitmapImp() = default;

std::int32_t JN4VBitmapImp::getId() const
{
    return m_imageNumber;
}

std::int32_t JN4VBitmapImp::getWidth() const
{
    return m_pixmap.isNull() ? 0 : m_pixmap.width();
}

std::int32_t JN4VBitmapImp::getHeight() const
{
    return m_pixmap.isNull() ? 0 : m_pixmap.height();
}
