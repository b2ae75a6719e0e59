/*
 * Shows a two-state button with cut pictures and keeps its checked state in step with a parameter
 * or a selection object. A click passes through QPushButton to handleStateChanged(), which turns
 * the state into a value and stores it; an outside change enters process(), which turns the value
 * into a state for handleProcessChange(). That second path toggles the button too and so also
 * reaches handleStateChanged(), where m_silent helps decide whether a value is written. polish()
 * settles which image set is used before reloadImage() cuts it, and staticPixmap() picks the
 * picture to show.
 */
#include "widgets/COnOffButton.h"

#include "platform/memapi/TParamInfo.h"
#include "platform/utilities/Pictures.h"

#include <QDataStream>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QPainter>
#include <QTimer>

COnOffButton::COnOffButton(QWidget* parent, const char* name)
    : TBoundWidget<QPushButton>(parent)
    , m_pd(new COnOffButton_PD)
{
    // The name is also the key under which polish() looks for a shared image set; without a name
    // the button keeps its own.
    if (name != nullptr) {
        setObjectName(QString::fromLatin1(name));
        m_pd->name = objectName();
    }
    setFocusPolicy(Qt::NoFocus);
    setCheckable(true);
    TMemProxy::setNumDefaultKind(0);
    connect(this, &QAbstractButton::toggled, this, &COnOffButton::handleStateChanged);
}

COnOffButton::~COnOffButton()
{
    unregisterEverywhere();
    // A set from the cache may serve other buttons, so it is released there; only a private one is
    // deleted here.
    if (m_shared)
        TCacheServer::release(m_pd);
    else
        delete m_pd;
}

void COnOffButton::setDisabledUI(bool disabled)
{
    TMemProxy::setDisabledUI(disabled);
    updateErasePixmap();
}

void COnOffButton::setCombinedImage(const QPixmap& image)
{
    m_pd->combinedImage = image;
    reloadImage();
    updateErasePixmap();
    update();
}

void COnOffButton::setCurrentImage(int id)
{
    if (id < 0 || id >= m_pd->nImageCategories)
        return;
    m_currentImage = static_cast<quint16>(id);
    reloadImage();
    updateErasePixmap();
    update();
}

void COnOffButton::createPixmap(const QPixmap& source, QPixmap& target) const
{
    // A new QPixmap has undefined content, so it is cleared first; whatever the source does not
    // cover stays transparent.
    target.fill(Qt::transparent);
    QPainter painter(&target);
    painter.drawPixmap(m_pd->widgetPicDrawPoint, source);
}

void COnOffButton::disconnectAutomaticObserver()
{
    disconnect(this, nullptr, this, SLOT(handleStateChanged(bool)));
}

bool COnOffButton::setClicked(bool clicked)
{
    const bool previous = m_pressed;
    m_pressed = clicked;
    return previous;
}

void COnOffButton::reloadImage()
{
    COnOffButton_PD& pd = *m_pd;
    // The counts are divisors below, hence the tests for less than 1. A set with more than one
    // user is left as it is, since cutting would replace pictures the other buttons show.
    if (pd.nSubImages < 1 || pd.useCount > 1 || pd.combinedImage.isNull() || pd.nImageCategories < 1)
        return;
    const int rowHeight = pd.combinedImage.height() / pd.nSubImages;
    const int columnWidth = pd.combinedImage.width() / pd.nImageCategories;
    // A combined image smaller than its grid yields nothing to cut.
    if (rowHeight < 1 || columnWidth < 1)
        return;
    // Example: an 80 x 60 image with three rows and two categories has cells of 40 x 20, so
    // category 1, row 2 is cut at x = 40, y = 40.
    const int x = m_currentImage * columnWidth;
    auto cut = [&](int row) { return pd.combinedImage.copy(x, row * rowHeight, columnWidth, rowHeight); };
    auto placed = [&](int row) {
        QPixmap target(size().isEmpty() ? QSize(columnWidth, rowHeight) : size());
        createPixmap(cut(row), target);
        return target;
    };
    pd.offImage = placed(0);
    pd.onImage = pd.nSubImages > 1 ? placed(1) : QPixmap();
    // Without a third row, tracking borrows what onPicture() would give. With one row and no swap
    // that is null, a case mouseReleaseEvent() tests for.
    if (pd.nSubImages > 2)
        pd.trackingImage = cut(2);
    else
        pd.trackingImage = pd.imagesSwapped ? pd.offImage : pd.onImage;
    // The last row is the disabled picture; with three rows and hasDisableImage set, row 2 serves
    // for both tracking and disabled.
    if (pd.hasDisableImage || pd.nSubImages == 4)
        pd.disabledImage = cut(pd.nSubImages - 1);
    else
        pd.disabledImage = pd.offImage;
    // With one category the source is dropped after the cut; later calls return at the top until
    // setCombinedImage() brings a new image.
    if (pd.nImageCategories < 2)
        pd.combinedImage = QPixmap();
}

QPixmap COnOffButton::staticPixmap() const
{
    // The order of the tests is the priority: blinking, disabled, not checkable, tracking, checked
    // state. Without a memory the blink phase stays false, which gives the off picture.
    if (!m_pressed && blinkingMode()) {
        bool phase = false;
        if (IMemAPI* mem = memAPI())
            mem->MAPI_blinkingTimer(&phase, nullptr);
        return phase ? onPicture() : offPicture();
    }
    if (!isEnabled() && !m_pd->disabledImage.isNull())
        return m_pd->disabledImage;
    if (!isCheckable())
        return m_pressed ? onPicture() : offPicture();
    if (m_pressed && m_pd->useTrackingImage)
        return m_pd->trackingImage;
    return isChecked() ? onPicture() : offPicture();
}

void COnOffButton::repaintScreenPrimitive(QPainter& painter)
{
    painter.drawPixmap(0, 0, m_forced.isNull() ? staticPixmap() : m_forced);
}

void COnOffButton::updateErasePixmap()
{
    m_forced = QPixmap();
    setDoubleBufferUpdate(true);
}

void COnOffButton::polish()
{
    COnOffButton_PD* pd = m_pd;
    // Only single-category sets are shared: the cut pictures depend on m_currentImage, which
    // belongs to the button and not to the set.
    if (pd->useCount == 0 && !pd->name.isEmpty() && pd->nImageCategories == 1) {
        TCacheServer* server = nullptr;
        for (QWidget* up = parentWidget(); up != nullptr && server == nullptr; up = up->parentWidget())
            server = dynamic_cast<TCacheServer*>(up);
        if (server != nullptr) {
            QMutexLocker lock(&server->mutex());
            // A copy is needed, because the set holding the name may be deleted or have its name
            // cleared below.
            const QString name = pd->name;
            if (TCachedData* cached = server->find(name)) {
                // The button's own triggers, clip value and logic go with its set; those of the
                // cached set apply from here on.
                delete m_pd;
                m_pd = static_cast<COnOffButton_PD*>(cached);
            } else {
                server->enter(name, m_pd);
                m_pd->name.clear();
            }
            ++m_pd->useCount;
            m_shared = true;
        } else {
            pd->name.clear();
        }
    }
    reloadImage();
    updateErasePixmap();
}

int COnOffButton::currentValue() const
{
    if (m_selection)
        return m_selection->getValue();
    IMemAPI* mem = memAPI();
    return mem != nullptr ? mem->MAPI_getIndParam(block, param, channel, false, nullptr) : 0;
}

void COnOffButton::process(const Q_UINT8* data, int operation, Q_UINT32 extra)
{
    if (!NS_Utilities::mainThreadRunning()) {
        MAPI_postObserverEvent(memAPI(), this);
        return;
    }
    IMemAPI* mem = memAPI();
    // Operation -1 brings its value in extra and needs no source; the others need a selection
    // object or a ready memory.
    if (!(operation == -1 || m_selection || (memAPIReady() && mem != nullptr)))
        return;
    setWidgetShowState(this);
    int value = 0;
    if (operation == -1)
        value = static_cast<int>(extra);
    else
        value = currentValue();
    auto* stream = reinterpret_cast<QDataStream*>(const_cast<Q_UINT8*>(data));
    TMemProxy* address = m_selection ? static_cast<TMemProxy*>(m_selection.data()) : static_cast<TMemProxy*>(this);
    switch (operation) {
    case 1:
    case 2:
    case 3:
        if (mem == nullptr)
            return;
        if (operation == 1) {
            value = mem->MAPI_getIndParamDefault(address->block, address->param, address->channel, false, nullptr);
        } else if (operation == 2) {
            if (stream != nullptr) {
                TParamInfoReader record(stream);
                if (record.isValid() &&
                    mem->MAPI_identicalElements(address->block, address->param, record.block(), nullptr))
                    value = record.value();
            }
        } else {
            if (stream != nullptr)
                TParamInfoWriter(address, value, stream, -1);
            return;
        }
        break;
    default:
        if (operation >= 4)
            return;
        break;
    }
    // Only the exact on value counts as on: with boolClipValue 5 it is 4, so 4 checks the button
    // and 2 does not. Inverted logic turns both results round.
    bool checked = value == onValue();
    if (m_pd->invertedLogic)
        checked = !checked;
    handleProcessChange(operation, checked, operation != -1 && extra != 0);
}

void COnOffButton::handleProcessChange(int operation, bool checked, bool rebuild)
{
    if (operation > 2)
        return;
    {
        // setChecked() runs handleStateChanged() through the toggled signal while the helper is
        // still in scope, so the m_silent test there sees the helper's effect.
        TMemSilentHelper silent(m_silent, operation);
        if (checked != isChecked())
            setChecked(checked);
    }
    if (rebuild)
        updateErasePixmap();
}

void COnOffButton::handleStateChanged(bool checked)
{
    if (!NS_Utilities::mainThreadRunning())
        return;
    const int value = m_pd->invertedLogic ? (checked ? 0 : onValue()) : (checked ? onValue() : 0);
    // With a clip value and no off state, the condition below skips an unchecked state whose value
    // is 0: with boolClipValue 5, checking stores 4 and unchecking stores nothing.
    IMemAPI* mem = memAPI();
    // Unbound (no memory, or no address), the selection object takes the value.
    if ((mem != nullptr || m_selection) && m_silent == 0 &&
        (checked || value != 0 || m_pd->boolClipValue == 0 || m_pd->hasOffState)) {
        if (mem != nullptr && memAPIReady() && m_addressBound) {
            mem->MAPI_setIndParam(block, param, channel, value, mem->MAPI_dirtyAllFlags(nullptr), IMemAPI::ePostNotify);
            if (m_pd->onStateTrigger == buttonPush || m_pd->offStateTrigger == buttonPush) {
                const int stored = mem->MAPI_getIndParam(block, param, channel, false, nullptr);
                if (stored != value) {
                    TMemSilentHelper silent(m_silent, 0);
                    setChecked(stored != 0);
                }
            }
        } else if (m_selection) {
            m_selection->setValue(value);
        }
    }
    updateErasePixmap();
    update();
}

bool COnOffButton::hitButton(const QPoint& pos) const
{
    // Such a button cannot be clicked off again: with boolClipValue 3 and a current value of 2,
    // the click misses.
    if (m_pd->boolClipValue != 0 && !m_pd->hasOffState && (memAPI() != nullptr || m_selection) &&
        currentValue() == onValue())
        return false;
    return QPushButton::hitButton(pos);
}

void COnOffButton::changeEvent(QEvent* event)
{
    TBoundWidget<QPushButton>::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        updateErasePixmap();
        repaint();
    }
}

QRect COnOffButton::judgeRect() const
{
    const QPixmap picture = staticPixmap();
    if (picture.isNull() || picture.size() == size())
        return rect();
    return QRect(m_pd->widgetPicDrawPoint, picture.size());
}

bool COnOffButton::pushTriggerApplies() const
{
    // The trigger asked is that of the coming transition, on for an unchecked button and off for a
    // checked one.
    return (!isChecked() && m_pd->onStateTrigger == buttonPush) || (isChecked() && m_pd->offStateTrigger == buttonPush);
}

void COnOffButton::mousePressEvent(QMouseEvent* event)
{
    if (!judgeRect().contains(event->position().toPoint()))
        return;
    if (event->button() != Qt::LeftButton) {
        if (m_pressed) {
            if (m_pd->nSubImages == 2)
                m_forced = offPicture();
            setDoubleBufferUpdate(true);
            update();
            m_pressed = false;
        }
        return;
    }
    if (disabledUI() || m_pressed)
        return;
    m_pressed = true;
    if (pushTriggerApplies()) {
        // The pressed mark goes first, so that the flip shows the new on or off picture instead of
        // the tracking one.
        clickDelayDone();
        QPushButton::mousePressEvent(event);
        // The state flips on the press: the release comes at once.
        QMouseEvent release(QEvent::MouseButtonRelease, event->position(), event->scenePosition(),
                            event->globalPosition(), Qt::LeftButton, Qt::NoButton, event->modifiers());
        QPushButton::mouseReleaseEvent(&release);
        return;
    }
    QPushButton::mousePressEvent(event);
    updateErasePixmap();
    update();
}

void COnOffButton::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressed && m_pd->onStateTrigger != buttonPush && m_pd->offStateTrigger != buttonPush) {
        if (m_pd->nSubImages == 2) {
            m_forced = judgeRect().contains(event->position().toPoint()) ? onPicture() : offPicture();
            setDoubleBufferUpdate(true);
        }
        update();
    }
    QPushButton::mouseMoveEvent(event);
}

void COnOffButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (!judgeRect().contains(event->position().toPoint())) {
        m_pressed = false;
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // The push trigger already flipped the state on the press.
    if (m_pd->onStateTrigger == buttonPush || m_pd->offStateTrigger == buttonPush) {
        // A button still down was pressed under the release trigger, as when switching off with
        // only onStateTrigger set to push; it goes on to the normal release.
        if (!isDown()) {
            clickDelayDone();
            return;
        }
    }
    // With a tracking picture the pressed mark outlasts the release by 100 ms, and
    // mousePressEvent() ignores a new left press during that time.
    if (disabledUI() || m_pd->trackingImage.isNull())
        m_pressed = false;
    else
        QTimer::singleShot(100, this, &COnOffButton::clickDelayDone);
    QPushButton::mouseReleaseEvent(event);
    updateErasePixmap();
}

void COnOffButton::clickDelayDone()
{
    m_pressed = false;
    updateErasePixmap();
    update();
}
