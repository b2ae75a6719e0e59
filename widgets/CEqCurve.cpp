#include "widgets/CEqCurve.h"

#include "platform/memapi/TParamInfo.h"
#include "platform/utilities/Pictures.h"
#include "platform/utilities/Utilities.h"
#include "platform/utilities/WidgetHelpers.h"

#include <QDataStream>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

enum Reading { kValue, kMin, kMax, kDefault };

} // namespace

CEqCurve::CEqCurve(QWidget* parent, const char* name)
    : TDoubleBuffered<QWidget>(parent)
{
    if (name != nullptr)
        setObjectName(QString::fromLatin1(name));
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    connect(this, &CEqCurve::requestUpdateRecalc, this, &CEqCurve::forceUpdateRecalc);
}

CEqCurve::~CEqCurve()
{
    unregisterEverywhere();
}

// --- Binding ---

void CEqCurve::connectMemAPI()
{
    IMemAPI* mem = memAPI();
    if (mem == nullptr || !memAPIReady())
        return;
    TMemSilentHelper silent(m_silent, 0);
    m_notifierList = getSimpleList();
    for (CSimpleNotifier* notifier : std::as_const(m_notifierList)) {
        if (notifier == nullptr)
            continue;
        const std::uint32_t key = notifier->observerKey();
        if (!m_registeredKeys.contains(key))
            m_registeredKeys.append(key);
        mem->MAPI_registerObserver(this, key);
    }
}

void CEqCurve::disconnectMemAPI()
{
    IMemAPI* mem = memAPI();
    if (mem == nullptr || !memAPIReady() || !m_addressBound)
        return;
    for (const std::uint32_t key : std::as_const(m_registeredKeys))
        mem->MAPI_unregisterObserver(this, key);
    m_registeredKeys.clear();
}

void CEqCurve::process(const Q_UINT8* data, int operation, Q_UINT32)
{
    IMemAPI* mem = memAPI();
    if (mem == nullptr || !memAPIReady())
        return;
    if (!NS_Utilities::mainThreadRunning()) {
        MAPI_postObserverEvent(mem, this);
        return;
    }
    switch (operation) {
    case 1:
        if (m_currentBand >= 0 && m_currentBand < m_bandCount) {
            setBandDefaultParameter();
        } else {
            for (CSimpleNotifier* notifier : std::as_const(m_notifierList))
                setDefaultParameter(notifier);
        }
        break;
    case 2:
        break; // a curve takes no paste
    case 3:
        if (data != nullptr) {
            auto* stream = reinterpret_cast<QDataStream*>(const_cast<Q_UINT8*>(data));
            for (CSimpleNotifier* notifier : std::as_const(m_notifierList)) {
                if (notifier == nullptr)
                    continue;
                const int value =
                    mem->MAPI_getIndParam(notifier->block, notifier->param, notifier->channel, false, nullptr);
                TParamInfoWriter(notifier, value, stream, -1);
            }
        }
        break;
    default:
        if (!m_recalcPending) {
            m_recalcPending = true;
            emit requestUpdateRecalc();
        }
        break;
    }
}

void CEqCurve::forceUpdateRecalc()
{
    m_recalcPending = false;
    setDoubleBufferUpdate(true);
    update();
}

CSimpleNotifier* CEqCurve::makeNotifier(const QString& part)
{
    auto* notifier = new CSimpleNotifier(this);
    connect(notifier, SIGNAL(valueChanged(int)), this, SLOT(memapiChangeEvent(int)));
    notifier->setNamedAddress(part);
    return notifier;
}

void CEqCurve::retire(QList<CSimpleNotifier*>& notifiers)
{
    for (CSimpleNotifier* notifier : std::as_const(notifiers)) {
        if (notifier == nullptr)
            continue;
        notifier->unregisterEverywhere();
        notifier->disconnect();
        notifier->deleteLater();
    }
    notifiers.clear();
}

// --- Engine ---

void CEqCurve::init(SEqData* data, int bands)
{
    if (data == nullptr)
        return;
    const int width = std::max(0, m_graphArea.width());
    data->create(std::min(width, eqMaxSamples), bands);
}

void CEqCurve::setEqData(SEqData* data)
{
    if (data != nullptr)
        m_eqData.reset(data);
}

void CEqCurve::setTempEqData(SEqData* data)
{
    if (data != nullptr)
        m_tempEqData.reset(data);
}

int CEqCurve::count() const
{
    return m_eqData != nullptr && m_eqData->curve != nullptr ? m_eqData->curve->count : 0;
}

int CEqCurve::usableBands() const
{
    const int engineBands = m_eqData != nullptr && m_eqData->bands != nullptr ? m_eqData->bands->bandCount : 0;
    return std::clamp(m_bandCount, 0, engineBands);
}

SEqBand* CEqCurve::engineBand(int band) const
{
    if (m_eqData == nullptr || m_eqData->bands == nullptr || band < 0 || band >= m_eqData->bands->bandCount ||
        band >= eqMaxBands)
        return nullptr;
    return &m_eqData->bands->bands[band];
}

void CEqCurve::setFreq(uchar value, EQBand band)
{
    if (SEqBand* record = engineBand(band))
        record->freq = value;
}

// --- Parameters ---

int CEqCurve::readAt(CSimpleNotifier* notifier, int what)
{
    IMemAPI* mem = memAPI();
    if (notifier == nullptr || mem == nullptr || !memAPIReady())
        return 0;
    const auto b = notifier->block;
    const auto p = notifier->param;
    const auto c = notifier->channel;
    switch (what) {
    case kMin:
        return mem->MAPI_getIndParamMin(b, p, c, nullptr);
    case kMax:
        return mem->MAPI_getIndParamMax(b, p, c, nullptr);
    case kDefault:
        return mem->MAPI_getIndParamDefault(b, p, c, false, nullptr);
    default:
        return mem->MAPI_getIndParam(b, p, c, false, nullptr);
    }
}

void CEqCurve::writeAt(CSimpleNotifier* notifier, int value)
{
    IMemAPI* mem = memAPI();
    if (notifier == nullptr || mem == nullptr || !memAPIReady())
        return;
    mem->MAPI_setIndParam(notifier->block, notifier->param, notifier->channel, value, mem->MAPI_dirtyAllFlags(nullptr),
                          IMemAPI::ePostNotify);
}

int CEqCurve::getGainParameter(int band)
{
    return readAt(getGainIndex(band), kValue);
}

int CEqCurve::getFreqParameter(int band)
{
    return readAt(getFreqIndex(band), kValue);
}

int CEqCurve::getQParameter(int band)
{
    return readAt(getQIndex(band), kValue);
}

int CEqCurve::getFreqMaxParameter(int band)
{
    return readAt(getFreqIndex(band), kMax);
}

int CEqCurve::getFreqMinParameter(int band)
{
    return readAt(getFreqIndex(band), kMin);
}

int CEqCurve::getGainMaxParameter(int band)
{
    return readAt(getGainIndex(band), kMax);
}

int CEqCurve::getQMaxParameter(int band)
{
    return readAt(getQIndex(band), kMax);
}

int CEqCurve::getGainMinParameter(int band)
{
    return readAt(getGainIndex(band), kMin);
}

int CEqCurve::getQMinParameter(int band)
{
    return readAt(getQIndex(band), kMin);
}

int CEqCurve::getGainDefaultParameter(int band)
{
    return readAt(getGainIndex(band), kDefault);
}

void CEqCurve::setGainParameter(int band, int value)
{
    writeAt(getGainIndex(band), value);
}

void CEqCurve::setFreqParameter(int band, int value)
{
    writeAt(getFreqIndex(band), value);
}

void CEqCurve::setQParameter(int band, int value)
{
    writeAt(getQIndex(band), value);
}

void CEqCurve::setDefaultParameter(CSimpleNotifier* notifier)
{
    if (notifier != nullptr)
        writeAt(notifier, readAt(notifier, kDefault));
}

void CEqCurve::getBandData(BAND_DATA& data, int band)
{
    data = {getFreqParameter(band),    getGainParameter(band),    getQParameter(band),
            getFreqMinParameter(band), getFreqMaxParameter(band), getGainMinParameter(band),
            getGainMaxParameter(band), getQMinParameter(band),    getQMaxParameter(band)};
}

// --- Hooks with a base rule ---

void CEqCurve::drawBoostLine(QPainter&)
{
}

bool CEqCurve::isDrawEqLine()
{
    return true;
}

bool CEqCurve::isDrawHandle(int)
{
    return true;
}

bool CEqCurve::isSetTypeParameter()
{
    return false;
}

bool CEqCurve::isSetShaParameter(int)
{
    return false;
}

bool CEqCurve::isSetQParameter(QPoint point)
{
    if (m_currentBand == 0 || m_currentBand == m_bandCount - 1)
        return false;
    setQParameter(m_currentBand, valueFromPoint(point));
    return true;
}

bool CEqCurve::isQCursor()
{
    if (m_currentBand == 0 || m_currentBand == m_bandCount - 1) {
        m_cursor = QCursor(Qt::ArrowCursor);
        return false;
    }
    return true;
}

// --- Axes ---

int CEqCurve::FreqMemToXPos(int unit) const
{
    const float e = static_cast<float>(count()) / 255.0f;
    return m_graphArea.left() +
           std::min(static_cast<int>(254.0f * e), std::max(static_cast<int>(static_cast<float>(unit) * e), 0));
}

int CEqCurve::XPosToFreqMem(int x) const
{
    if (count() <= 0)
        return 0;
    const int unit =
        static_cast<int>(255.0f / static_cast<float>(count()) * static_cast<float>(x - m_graphArea.left() - 1));
    return std::clamp(unit, 0, 254);
}

int CEqCurve::GainMemToYPos(int value, int band)
{
    const int span = m_gainMax - m_gainMin;
    if (span == 0)
        return centreY();
    const float k = static_cast<float>(m_graphArea.bottom() - m_graphArea.top()) / static_cast<float>(span);
    const int d = getGainDefaultParameter(band);
    const int lo = static_cast<int>(static_cast<float>(m_gainMin) * k);
    const int hi = static_cast<int>(static_cast<float>(m_gainMax) * k);
    const int offset = static_cast<int>(static_cast<float>(value - d) * k);
    return centreY() - std::clamp(offset, std::min(lo, hi), std::max(lo, hi));
}

int CEqCurve::gainAfterTravel(int start, int upward, int band)
{
    const int d = getGainDefaultParameter(band);
    const int height = m_graphArea.bottom() - m_graphArea.top();
    if (height == 0)
        return start;
    int steps = (start - d) + static_cast<int>(static_cast<float>(m_gainMax - m_gainMin) / static_cast<float>(height) *
                                               static_cast<float>(upward));
    steps = std::max(std::min(steps, m_gainMax), m_gainMin);
    steps = std::max(std::min(steps, m_realgainMax), m_realgainMin);
    return d + steps;
}

int CEqCurve::YPosToGainMem(int y, int band)
{
    const int d = getGainDefaultParameter(band);
    const int height = m_graphArea.bottom() - m_graphArea.top();
    if (height == 0)
        return d;
    int steps = static_cast<int>(static_cast<float>(m_gainMax - m_gainMin) / static_cast<float>(height) *
                                 static_cast<float>(centreY() - y));
    steps = std::max(std::min(steps, m_gainMax), m_gainMin);
    steps = std::max(std::min(steps, m_realgainMax), m_realgainMin);
    return d + steps;
}

// --- Drawing ---

void CEqCurve::polish()
{
    m_eqData = std::make_unique<SEqData>();
    init(m_eqData.get(), m_bandCount);
    connectMemAPI();
}

void CEqCurve::polishEx()
{
    m_tempEqData = std::make_unique<SEqData>();
    init(m_tempEqData.get(), 1);
    setLinesColor();
    const int n = m_nHandleImages;
    const int h = n != 0 ? m_handleImage.height() / (2 * n) : 0;
    const int w = m_handleImage.width();
    for (int i = 0; i < m_bandCount; ++i) {
        const int x = FreqMemToXPos(freqUnit(getFreqParameter(i))) - h / 2;
        const int y = GainMemToYPos(getGainParameter(i), i) - h / 2;
        m_rectArray.append(QRect(QPoint(x - 2, y - 2), QPoint(x + w + 1, y + h + 1)));
    }
    setFixedSize(size());
}

void CEqCurve::repaintScreenPrimitive(QPainter& painter)
{
    if (!memoryReady() || m_eqData == nullptr)
        return;
    const int bands = usableBands();
    for (int i = 0; i < bands; ++i) {
        const int g = getGainParameter(i);
        const int f = getFreqParameter(i);
        const int q = getQParameter(i);
        engineBand(i)->freq = static_cast<std::uint8_t>(freqUnit(f));
        setGain(static_cast<uchar>(g), i);
        setQ(static_cast<uchar>(q), i);
        isSetShaParameter(i);
        isSetTypeParameter();
    }
    if (!m_pixmap.isNull())
        painter.drawPixmap(0, 0, m_pixmap);
    const int samples = count();
    if (samples <= 0 || samples > eqMaxSamples || m_graphArea.width() <= 0 || m_graphArea.height() <= 0)
        return;

    const bool dragging = m_pressed && m_currentBand >= 0 && m_currentBand < bands;
    if (isDrawEqLine()) {
        for (int i = 0; i < bands; ++i) {
            if (!isDrawHandle(i) || (dragging && i == m_currentBand))
                continue;
            readyDrawEQLine(m_offColorList, &painter, i);
        }
        if (dragging && isDrawHandle(m_currentBand))
            readyDrawEQLine(m_onColorList, &painter, m_currentBand);
        m_eqData->curve->calculate(*m_eqData->bands);
        drawEQLine(m_eqData.get(), m_onColorList.isEmpty() ? QColor() : m_onColorList.last(), &painter);
    } else {
        drawBoostLine(painter);
    }

    // Handles from the highest band down; the dragged or spotlighted one
    // last, on top.
    QList<int> order;
    int last = -1;
    for (int i = bands - 1; i >= 0; --i) {
        if (engineBand(i)->type == 0)
            continue;
        if (last == -1 && ((dragging && i == m_currentBand) || i == m_spotlight)) {
            last = i;
            continue;
        }
        order.append(i);
    }
    if (last != -1)
        order.append(last);
    for (const int e : std::as_const(order))
        drawHandles(painter, e, FreqMemToXPos(freqUnit(getFreqParameter(e))), GainMemToYPos(getGainParameter(e), e));
}

void CEqCurve::readyDrawEQLine(const QList<QColor>& colors, QPainter* painter, int band)
{
    const SEqBand* record = engineBand(band);
    if (record == nullptr || m_tempEqData == nullptr || m_tempEqData->bands == nullptr ||
        m_tempEqData->bands->bandCount < 1)
        return;
    m_tempEqData->bands->bands[0] = *record;
    m_tempEqData->bands->bands[0].group = 0;
    m_tempEqData->curve->calculate(*m_tempEqData->bands);
    drawEQLine(m_tempEqData.get(), colors.value(band), painter);
}

void CEqCurve::drawEQLine(SEqData* data, const QColor& color, QPainter* painter)
{
    if (data == nullptr || data->curve == nullptr || painter == nullptr || !color.isValid())
        return;
    const int span = m_gainMax - m_gainMin;
    const int height = m_graphArea.bottom() - m_graphArea.top();
    if (span == 0)
        return;
    const SEqCurve& curve = *data->curve;
    const int samples = std::min<int>(curve.count, static_cast<int>(curve.samples.size()));
    const auto yOf = [&](int i) {
        return centreY() -
               static_cast<int>(static_cast<std::int64_t>(curve.samples[i]) * height / (std::int64_t{span} * 512));
    };
    painter->setPen(QPen(color));
    painter->setClipRect(m_graphArea, Qt::ReplaceClip);
    const int left = m_graphArea.left();
    for (int i = 0; i < samples; ++i) {
        if (i + 1 < samples)
            painter->drawLine(left + i + 1, yOf(i), left + i + 2, yOf(i + 1));
        else
            painter->drawLine(left + i + 1, yOf(i), left + i + 1, yOf(i));
    }
}

void CEqCurve::drawHandles(QPainter& painter, int band, int x, int y)
{
    if (!isDrawHandle(band)) {
        if (band >= 0 && band < m_rectArray.size())
            m_rectArray[band] = QRect();
        return;
    }
    if (m_handleImage.isNull()) {
        painter.drawEllipse(QRect(QPoint(x, y), QPoint(x + 5, y + 5)));
        return;
    }
    const int n = m_nHandleImages;
    const int h = n > 0 ? m_handleImage.height() / (2 * n) : 0;
    const int w = m_handleImage.width();
    if (band >= 0 && band < m_rectArray.size())
        m_rectArray[band] = QRect(QPoint(x - w / 2 - 2, y - h / 2 - 2), QPoint(x - w / 2 + w + 1, y - h / 2 + h + 1));
    if (n <= 0)
        return;
    const int frame = 2 * band + ((band == m_currentBand || band == m_spotlight) ? 1 : 0);
    painter.translate(x - 2, y - h / 2);
    NS_Utilities::drawPartialPixmap(&painter, QPoint(0, frame), m_handleImage, QSize(1, 2 * n));
    painter.translate(-(x - 2), -(y - h / 2));
}

// --- State and pointer ---

void CEqCurve::setSpotlight(int band)
{
    if (band == m_spotlight)
        return;
    m_spotlight = static_cast<std::int16_t>(band);
    setDoubleBufferUpdate(true);
    update();
}

void CEqCurve::setValueBase(int q, int y)
{
    m_qAtPress = q;
    m_qOffset = centreY() - y;
}

int CEqCurve::valueFromPoint(QPoint point)
{
    const int value = m_qAtPress + (centreY() - m_qOffset - point.y()) / 2;
    const int max = getQMaxParameter(m_currentBand);
    if (value > max)
        return max;
    return std::max(value, getQMinParameter(m_currentBand));
}

int CEqCurve::bandAt(QPoint pos) const
{
    const int bands = std::min<int>(m_bandCount, static_cast<int>(m_rectArray.size()));
    for (int i = 0; i < bands; ++i)
        if (m_rectArray.at(i).contains(pos))
            return i;
    return -1;
}

int CEqCurve::getCrossLrCursorPixmapIndex()
{
    const int v = getFreqParameter(m_currentBand);
    if (v == getFreqMaxParameter(m_currentBand))
        return 1;
    return v == getFreqMinParameter(m_currentBand) ? 2 : 0;
}

int CEqCurve::getCrossUpDownCursorPixmapIndex()
{
    const int v = getGainParameter(m_currentBand);
    if (v == getGainMaxParameter(m_currentBand))
        return 1;
    return v == getGainMinParameter(m_currentBand) ? 2 : 0;
}

int CEqCurve::getUpDownCursorPixmapIndex()
{
    const int v = getQParameter(m_currentBand);
    if (v == getQMaxParameter(m_currentBand))
        return 1;
    return v == getQMinParameter(m_currentBand) ? 2 : 0;
}

int CEqCurve::getCrossCursorPixmapIndex()
{
    const int b = m_currentBand;
    const int g = getGainParameter(b);
    const int f = getFreqParameter(b);
    return toImageNo(g<getGainMaxParameter(b), f> getFreqMinParameter(b),
                     f<getFreqMaxParameter(b), g> getGainMinParameter(b));
}

int CEqCurve::getCursorPixmapIndex(Drag_State state)
{
    switch (state) {
    case DragFreq:
        return getCrossLrCursorPixmapIndex();
    case DragGain:
        return getCrossUpDownCursorPixmapIndex();
    case DragQ:
        return getUpDownCursorPixmapIndex();
    case DragFree:
        return getCrossCursorPixmapIndex();
    }
    return 0;
}

void CEqCurve::setMouseStatus(const QPixmap& strip, int frames, Drag_State state)
{
    if (strip.isNull() || frames <= 0)
        return;
    const int height = strip.height() / frames;
    const int k = getCursorPixmapIndex(state);
    if (height <= 0)
        return;
    const QPixmap frame = strip.copy(0, k * height, strip.width(), height);
    if (frame.isNull())
        return;
    m_cursor = QCursor(frame, frame.width() / 2, frame.height() / 2);
    m_cursorFrame = k;
}

void CEqCurve::mouseCursorKind()
{
    switch (m_dragState) {
    case DragFreq:
        setMouseStatus(m_crossLrCursorPixmap, m_crossLrCursorPixmapCount, DragFreq);
        break;
    case DragGain:
        setMouseStatus(m_crossUpDownCursorPixmap, m_crossUpDownCursorPixmapCount, DragGain);
        break;
    case DragQ:
        if (isQCursor())
            setMouseStatus(m_upDownCursorPixmap, m_upDownCursorPixmapCount, DragQ);
        break;
    case DragFree:
        setMouseStatus(m_crossCursorPixmap, m_crossCursorPixmapCount, DragFree);
        break;
    }
}

void CEqCurve::hoverState()
{
    if (m_currentBand >= 0) {
        m_cursor.setShape(Qt::PointingHandCursor);
        showInformation();
    } else {
        m_cursor.setShape(Qt::ArrowCursor);
        hideInformation();
    }
    setCursor(m_cursor);
}

void CEqCurve::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || (event->modifiers() & Qt::ControlModifier))
        return;
    const int samples = count();
    if (samples <= 0 || samples > eqMaxSamples || m_graphArea.width() <= 0 || m_graphArea.height() <= 0)
        return;
    const QPoint pos = event->position().toPoint();
    m_pressed = true;
    m_pressPos = pos;
    m_currentBand = static_cast<std::int16_t>(bandAt(pos));
    m_firstMove = true;
    setDoubleBufferUpdate(true);
    update();
    if (m_currentBand < 0)
        return;
    const int band = m_currentBand;
    // The drag counts from the values as stored: the axis mappings round
    // both ways, so a handle's pixel read back may be a step off its value.
    m_freqAtPress = getFreqParameter(band);
    m_gainAtPress = getGainParameter(band);
    const Qt::KeyboardModifiers held = NS_Utilities::modifierState();
    m_shiftAtPress = held.testFlag(Qt::ShiftModifier);
    m_altAtPress = held.testFlag(Qt::AltModifier);
    if (m_altAtPress && !m_shiftAtPress) {
        m_dragState = DragQ;
        m_qAtPress = getQParameter(band);
        m_qOffset = centreY() - pos.y();
    }
    mouseCursorKind();
    setCursor(m_cursor);
}

void CEqCurve::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (!m_pressed) {
        m_currentBand = static_cast<std::int16_t>(bandAt(pos));
        setDoubleBufferUpdate(true);
        update();
        hoverState();
        if (m_spotlight < 0)
            emit mouseOnHandle(m_currentBand);
        return;
    }
    const int samples = count();
    if (m_currentBand < 0 || samples <= 0 || samples > eqMaxSamples) {
        hideInformation();
        return;
    }
    const int band = m_currentBand;
    const QPoint moved = pos - m_pressPos;
    // A click that jitters by a pixel is still a click: the drag starts
    // once the pointer leaves the pixels around the press.
    if (m_firstMove && std::abs(moved.x()) <= kClickSlack && std::abs(moved.y()) <= kClickSlack)
        return;
    if (m_firstMove) {
        if (m_shiftAtPress) {
            m_dragState = std::abs(moved.x()) <= std::abs(moved.y()) ? DragGain : DragFreq;
        } else if (!m_altAtPress) {
            m_dragState = DragFree;
        }
        m_firstMove = false;
    }
    // Both values move by the pointer's travel from the press, truncated
    // towards the values at the press, so the way back ends where it began.
    const int gain = gainAfterTravel(m_gainAtPress, m_pressPos.y() - pos.y(), band);
    int freq = m_freqAtPress;
    if (m_ratioValue > 0.0) {
        // Within the units 0 ... 254 of the axis, as the mapping of a
        // pointer position keeps it (a tiny ratio cannot overflow).
        const double units = 255.0 / static_cast<double>(samples) * static_cast<double>(moved.x());
        const double top = std::min(254.0 / m_ratioValue, 1.0e6);
        freq = static_cast<int>(std::clamp(m_freqAtPress + std::trunc(units / m_ratioValue), 0.0, top));
    }
    freq = std::max(freq, getFreqMinParameter(band));
    freq = std::min(freq, getFreqMaxParameter(band));
    if (memoryReady() && band < m_bandCount) {
        if (m_dragState == DragQ) {
            isSetQParameter(pos);
            mouseCursorKind();
            setCursor(m_cursor);
            return;
        }
        if (m_dragState == DragFreq || m_dragState == DragFree)
            setFreqParameter(band, freq);
        if (m_dragState == DragGain || m_dragState == DragFree)
            setGainParameter(band, gain);
    }
    mouseCursorKind();
    setCursor(m_cursor);
}

void CEqCurve::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = false;
    m_currentBand = static_cast<std::int16_t>(bandAt(event->position().toPoint()));
    setDoubleBufferUpdate(true);
    update();
    m_pressPos = QPoint(-1, -1);
    m_dragState = DragFree;
    m_firstMove = false;
    hoverState();
    if (m_spotlight < 0)
        emit mouseOnHandle(m_currentBand);
}

void CEqCurve::leaveEvent(QEvent* event)
{
    if (m_currentBand >= 0 && m_currentBand < m_bandCount) {
        m_currentBand = -1;
        setDoubleBufferUpdate(true);
        update();
    }
    TDoubleBuffered<QWidget>::leaveEvent(event);
    hideInformation();
    m_cursor = QCursor(Qt::ArrowCursor);
    setCursor(m_cursor);
    m_pressed = false;
}
