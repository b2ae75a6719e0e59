/*
 * Keeps a transparent colour and its flag beside an owned back-end, and answers id and size
 * queries from that back-end.
 */
#include "addons/effects/framework/JBitmap.h"

JBitmapImp::~JBitmapImp() = default;

JBitmap::JBitmap(JBitmapImp* imp)
    : m_imp(imp)
{
}

JBitmap::~JBitmap()
{
    delete m_imp;
}

JBitmapImp* JBitmap::getImp() const
{
    return m_imp;
}

void JBitmap::setTransparentColour(const JColour& colour)
{
    m_key = colour;
    m_keyed = true;
}

JColour JBitmap::getTransparentColour() const
{
    return m_key;
}

// Leaves the stored colour alone, so keying can go off and on again without setting the colour
// anew.
void JBitmap::setTransparent(bool keyed)
{
    m_keyed = keyed;
}

bool JBitmap::hasTransparentColour() const
{
    return m_keyed;
}

std::int32_t JBitmap::getId() const
{
    return m_imp != nullptr ? m_imp->getId() : 0;
}

std::int32_t JBitmap::getWidth() const
{
    return m_imp != nullptr ? m_imp->getWidth() : 0;
}

std::int32_t JBitmap::getHeight() const
{
    return m_imp != nullptr ? m_imp->getHeight() : 0;
}
