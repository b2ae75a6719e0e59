#pragma once

#include "addons/effects/framework/JBitmap.h"

#include <QPixmap>
#include <QString>

// A bitmap loaded with Qt from a path: the effect editors pass Qt resource
// paths (":/img/comn_knb_1.png"), tests files of their own. A name that
// does not load leaves an empty pixmap that draws nothing and measures
// 0 x 0. Transparency comes from the image's alpha channel. GUI thread.
class JN4VBitmapImp : public JBitmapImp {
public:
    JN4VBitmapImp(std::int32_t imageNumber, const QString& name);
    ~JN4VBitmapImp() override;

    std::int32_t getId() const override;
    std::int32_t getWidth() const override;
    std::int32_t getHeight() const override;

    const QPixmap& pixmap() const { return m_pixmap; }

private:
    QPixmap m_pixmap;
    std::int32_t m_imageNumber;
};
