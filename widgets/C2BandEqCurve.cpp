/*
 * Draws and edits a two-band EQ in which m_typeParameter decides which engine bands run, which
 * lines and handles appear and which addresses are reported. setTypeParameter only stores the type
 * and requests a repaint; the engine records follow when isSetTypeParameter hands the stored type
 * to setType. The shared Q can be edited only through band 0, and only while the type is 1.
 */
#include "widgets/C2BandEqCurve.h"

#include <QPainter>
#include <QPen>

C2BandEqCurve::C2BandEqCurve(QWidget* parent, const char* name)
    : CSharedQEqCurve(parent, name)
{
}

C2BandEqCurve::~C2BandEqCurve() = default;

CSimpleNotifier* C2BandEqCurve::getQIndex(int band)
{
    return band >= 0 && band < bandCount() ? qNotifier() : nullptr;
}

QList<IMemAPI::TSingleAddress> C2BandEqCurve::getAddressList() const
{
    QList<IMemAPI::TSingleAddress> list;
    if (memAPI() == nullptr || !m_addressBound || !memAPIReady() || m_currentBand < 0 || bandCount() == 0)
        return list;
    // Types 2 to 5 show no handles, so they report no addresses.
    if (m_typeParameter != 0 && m_typeParameter != 1)
        return list;
    const Band* b = bandRecord(m_currentBand);
    if (b == nullptr)
        return list;
    if (b->freq != nullptr)
        list.append(b->freq->currentAddress());
    if (b->gain != nullptr)
        list.append(b->gain->currentAddress());
    // Q comes last, after frequency and gain, and only for the peak, since the shelves of type 0
    // do not use it here.
    if (isPeak() && qNotifier() != nullptr)
        list.append(qNotifier()->currentAddress());
    return list;
}

int C2BandEqCurve::getFreqMaxParameter(int band)
{
    // Only band 0 takes the custom limits; band 1 keeps the base class range.
    if (band == 0 && m_useCustomMinMax)
        return m_customFreqMax;
    return CEqCurve::getFreqMaxParameter(band);
}

int C2BandEqCurve::getFreqMinParameter(int band)
{
    if (band == 0 && m_useCustomMinMax)
        return m_customFreqMin;
    return CEqCurve::getFreqMinParameter(band);
}

void C2BandEqCurve::setCustomMinMax(bool use, int min, int max)
{
    m_useCustomMinMax = use;
    m_customFreqMin = use ? min : 0;
    m_customFreqMax = use ? max : 0;
}

void C2BandEqCurve::setTypeParameter(int type)
{
    m_typeParameter = type;
    setDoubleBufferUpdate(true);
    update();
}

bool C2BandEqCurve::isSetTypeParameter()
{
    setType(m_typeParameter);
    return true;
}

void C2BandEqCurve::setType(int value)
{
    SEqBand* low = engineBand(0);
    SEqBand* high = engineBand(1);
    // Both bands are switched off first, so type 1 leaves band 1 off and types 2 to 5 leave both
    // off.
    for (SEqBand* record : {low, high})
        if (record != nullptr)
            record->enabled = 0;
    // Only the low 8 bits count: 0x101 selects case 1.
    switch (value & 0xFF) {
    case 0:
        if (low != nullptr) {
            low->type = 5;
            low->enabled = 1;
        }
        if (high != nullptr) {
            high->type = 4;
            high->enabled = 1;
        }
        break;
    case 1:
        if (low != nullptr) {
            low->type = 1;
            low->enabled = 1;
        }
        break;
    default:
        break;
    }
}

bool C2BandEqCurve::isDrawEqLine()
{
    return m_typeParameter == 0 || m_typeParameter == 1 || m_typeParameter == 5;
}

bool C2BandEqCurve::isDrawHandle(int band)
{
    if (band < 0 || band >= bandCount())
        return false;
    // For type 1 the last band has no handle: with two bands, only band 0 passes.
    return m_typeParameter == 0 || (m_typeParameter == 1 && band != bandCount() - 1);
}

void C2BandEqCurve::drawBoostLine(QPainter& painter)
{
    if (m_typeParameter < 2 || m_typeParameter > 4)
        return;
    // Type 2 adds 16 * (2 - 1) = 16 to band 0's default gain, type 4 adds 48.
    const int level = getGainDefaultParameter(0) + 16 * (m_typeParameter - 1);
    if (level <= 0)
        return;
    const QList<QColor> on = getOnColorList();
    // The line takes the last on colour, which setLinesColor makes white.
    if (on.isEmpty() || !on.last().isValid())
        return;
    painter.setPen(QPen(on.last()));
    const int y = GainMemToYPos(level, 0);
    const int left = graphArea().left();
    painter.drawLine(left + 1, y, left + count() + 1, y);
}

bool C2BandEqCurve::isSetQParameter(QPoint point)
{
    if (m_currentBand != 0 || !isPeak())
        return false;
    setQParameter(m_currentBand, valueFromPoint(point));
    return true;
}

bool C2BandEqCurve::isQCursor()
{
    if (m_currentBand == 0 && isPeak())
        return true;
    // Where Q cannot be dragged, the cursor goes back to the arrow before refusing.
    m_cursor = QCursor(Qt::ArrowCursor);
    return false;
}

void C2BandEqCurve::setLinesColor()
{
    setOnColorList({QColor(255, 0, 0), QColor(204, 0, 255), QColor(255, 255, 255)});
    setOffColorList({QColor(120, 8, 10), QColor(107, 7, 137)});
}

void C2BandEqCurve::setBandDefaultParameter()
{
    const Band* b = bandRecord(m_currentBand);
    if (b == nullptr || m_currentBand > 1)
        return;
    setDefaultParameter(b->gain);
    setDefaultParameter(b->freq);
    setDefaultParameter(qNotifier());
}

void C2BandEqCurve::polish()
{
    CEqCurve::polish();
    // Presets the same band types as case 0 of setType, leaving enabled untouched.
    if (SEqBand* low = engineBand(0))
        low->type = 5;
    if (SEqBand* high = engineBand(1))
        high->type = 4;
    polishEx();
}
