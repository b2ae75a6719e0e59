#include "addons/maineditor/effects/ControlCaptions.h"

#include "widgets/CExpress.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace ControlCaptions {

namespace {

// Follows one control's own visibility onto its caption. A child of the
// caption; the control's events reach it as an event filter.
class Follower final : public QObject {
public:
    Follower(CExpress* caption, QWidget* control)
        : QObject(caption)
        , m_caption(caption)
        , m_control(control)
    {
        control->installEventFilter(this);
        // A page that removes a control it does not use takes its caption
        // with it.
        connect(control, &QObject::destroyed, caption, [caption] {
            caption->hide();
            caption->deleteLater();
        });
    }

    QWidget* control() const { return m_control.data(); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ShowToParent)
            m_caption->show();
        else if (event->type() == QEvent::HideToParent)
            m_caption->hide();
        return false;
    }

private:
    CExpress* m_caption;
    QPointer<QWidget> m_control;
};

const Follower* followerOf(const CExpress* caption)
{
    for (const QObject* child : caption->children()) {
        if (const auto* follower = dynamic_cast<const Follower*>(child))
            return follower;
    }
    return nullptr;
}

QRect placed(const Row& row, const QRect& control)
{
    if (row.place == Place::At)
        return row.rect;
    const int width = row.rect.width() > 0 ? row.rect.width() : kWidth;
    const int height = row.rect.height() > 0 ? row.rect.height() : kHeight;
    QRect caption;
    switch (row.place) {
    case Place::Above:
        caption = QRect(control.x(), control.y() - height - 1, width, height);
        break;
    case Place::Below:
        caption = QRect(control.x(), control.bottom() + 2, width, height);
        break;
    case Place::Left:
    default:
        caption = QRect(control.x() - 2 - width, control.y() + (control.height() - height) / 2, width, height);
        break;
    }
    return caption.translated(row.rect.x(), row.rect.y());
}

} // namespace

void make(QWidget* page, std::span<const Row> rows)
{
    if (page == nullptr)
        return;
    for (const Row& row : rows) {
        const QString name = QString::fromLatin1(row.control);
        QWidget* control = page->objectName() == name ? nullptr : page->findChild<QWidget*>(name);
        if (control == nullptr || control->parentWidget() == nullptr)
            continue;
        // A caption that would leave its control's frame (a column heading
        // over the first row of a frame) is drawn by the page instead.
        QWidget* parent = control->parentWidget();
        QRect rect = placed(row, control->geometry());
        if (!parent->rect().contains(rect) && parent != page && page->isAncestorOf(parent)) {
            rect.moveTopLeft(parent->mapTo(page, rect.topLeft()));
            parent = page;
        }
        auto* caption = new CExpress(parent);
        // Unnamed: the form's own table of members stays as it is.
        caption->setGeometry(rect);
        caption->setForegroundColor(QColor(179, 179, 179));
        caption->setAlignment((row.place == Place::Left ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        caption->setTrim(true);
        caption->setTrimLabel(QString(QChar(0xFB02)));
        caption->setText(QString::fromUtf8(row.text));
        caption->setVisible(!control->isHidden());
        new Follower(caption, control);
    }
}

QWidget* controlOf(const CExpress* caption)
{
    const Follower* follower = caption != nullptr ? followerOf(caption) : nullptr;
    return follower != nullptr ? follower->control() : nullptr;
}

QList<CExpress*> captionsOf(const QWidget* page)
{
    QList<CExpress*> out;
    if (page == nullptr)
        return out;
    for (CExpress* item : page->findChildren<CExpress*>()) {
        if (followerOf(item) != nullptr)
            out.append(item);
    }
    return out;
}

} // namespace ControlCaptions
