/*
 * Adapts the EQ curve to bands that each have a gain, a frequency, a Q and a shape address.
 * setNamedAddress builds one notifier per address, and the getters hand them out by band with null
 * for whatever is absent. The setters translate raw parameter values into the curve's band
 * records. The shape of the two outer bands decides whether Q applies to them, so the drag, cursor
 * and address queries all consult it.
 */
#include "widgets/CMasterEqCurve.h"

#include "widgets/eq/EqQTables.h"

CMasterEqCurve::CMasterEqCurve(QWidget* parent, const char* name)
    : CEqCurve(parent, name)
{
}

CMasterEqCurve::~CMasterEqCurve() = default;

void CMasterEqCurve::setNamedAddress(const QString& namedAddress)
{
    // The band records point to these same notifiers, so both lists are given up together.
    retire(m_owned);
    m_bands.clear();
    // Empty parts are kept because the position gives the meaning: in "a;b;;d" the third part is
    // empty, so the band has no Q but keeps its shape.
    const QStringList parts = namedAddress.split(QLatin1Char(';'), Qt::KeepEmptyParts);
    const auto notifierFor = [&](qsizetype i) -> CSimpleNotifier* {
        if (i >= parts.size() || parts.at(i).isEmpty())
            return nullptr;
        CSimpleNotifier* notifier = makeNotifier(parts.at(i));
        m_owned.append(notifier);
        return notifier;
    };
    // Four parts make a band, and a short last group is filled with nulls: 7 parts give two bands,
    // the second without a shape.
    for (qsizetype first = 0; first < parts.size(); first += 4) {
        Band band;
        band.gain = notifierFor(first);
        band.freq = notifierFor(first + 1);
        band.q = notifierFor(first + 2);
        band.shape = notifierFor(first + 3);
        m_bands.append(band);
    }
    // The widget itself is bound to the first address, the gain of band 0.
    TMemProxy::setNamedAddress(parts.value(0));
}

const CMasterEqCurve::Band* CMasterEqCurve::bandRecord(int band) const
{
    // The curve's band count and the number of address groups can differ, so the index must lie
    // within both. The pointer returned is valid until the next setNamedAddress.
    if (band < 0 || band >= bandCount() || band >= m_bands.size())
        return nullptr;
    return &m_bands.at(band);
}

CSimpleNotifier* CMasterEqCurve::getGainIndex(int band)
{
    const Band* b = bandRecord(band);
    return b != nullptr ? b->gain : nullptr;
}

CSimpleNotifier* CMasterEqCurve::getFreqIndex(int band)
{
    const Band* b = bandRecord(band);
    return b != nullptr ? b->freq : nullptr;
}

CSimpleNotifier* CMasterEqCurve::getQIndex(int band)
{
    const Band* b = bandRecord(band);
    return b != nullptr ? b->q : nullptr;
}

CSimpleNotifier* CMasterEqCurve::getShaIndex(int band)
{
    // Only the two outer bands have a selectable shape.
    if (band != 0 && band != 4)
        return nullptr;
    const Band* b = bandRecord(band);
    return b != nullptr ? b->shape : nullptr;
}

int CMasterEqCurve::getShaParameter(int band)
{
    CSimpleNotifier* notifier = getShaIndex(band);
    IMemAPI* mem = memAPI();
    // 0 also stands for "nothing to read", so an outer band without a shape notifier counts as a
    // shelf.
    if (notifier == nullptr || mem == nullptr || !memAPIReady())
        return 0;
    return mem->MAPI_getIndParam(notifier->block, notifier->param, notifier->channel, false, nullptr);
}

// Goes band by band in the order gain, frequency, Q, shape. Nulls are left out, so a position in
// the list can't be turned back into a band number when addresses are missing.
QList<CSimpleNotifier*> CMasterEqCurve::getSimpleList()
{
    QList<CSimpleNotifier*> list;
    for (const Band& band : std::as_const(m_bands))
        for (CSimpleNotifier* notifier : {band.gain, band.freq, band.q, band.shape})
            if (notifier != nullptr)
                list.append(notifier);
    return list;
}

// Collects the addresses that matter for the current band; empty when the widget is unbound or no
// band is selected.
QList<IMemAPI::TSingleAddress> CMasterEqCurve::getAddressList() const
{
    QList<IMemAPI::TSingleAddress> list;
    if (memAPI() == nullptr || !m_addressBound || !memAPIReady() || m_currentBand < 0 || bandCount() == 0)
        return list;
    const int band = m_currentBand;
    const Band* b = bandRecord(band);
    if (b == nullptr)
        return list;
    if (b->freq != nullptr)
        list.append(b->freq->currentAddress());
    if (b->gain != nullptr)
        list.append(b->gain->currentAddress());
    // The middle bands always have a Q, an outer band only while its shape is not 0. The cast is
    // needed because getShaParameter is not const; it only reads.
    const bool hasQ = (band >= 1 && band <= 3) ||
                      ((band == 0 || band == 4) && const_cast<CMasterEqCurve*>(this)->getShaParameter(band) != 0);
    if (hasQ && b->q != nullptr)
        list.append(b->q->currentAddress());
    return list;
}

void CMasterEqCurve::setGain(uchar value, EQBand band)
{
    if (SEqBand* record = engineBand(band))
        record->gain = value * 100 - 6400;
}

void CMasterEqCurve::setQ(uchar value, EQBand band)
{
    if (SEqBand* record = engineBand(band))
        record->qIndex = NS_EqCurves::masterQIndex(value);
}

// Reads the shape from the memory and copies it into the band record. False means that the band
// has no shape to set, not that something failed.
bool CMasterEqCurve::isSetShaParameter(int band)
{
    if (band != 0 && band != bandCount() - 1)
        return false;
    setShape(getShaParameter(band), band);
    return true;
}

void CMasterEqCurve::setShape(int value, EQBand band)
{
    if (value < 0 || value > 1)
        return;
    SEqBand* record = engineBand(band);
    if (record == nullptr)
        return;
    // Shape 1 gives both ends type 1; shape 0 gives type 5 to the first band and type 4 to the
    // last.
    if (band == 0)
        record->type = value == 1 ? 1 : 5;
    else if (band == bandCount() - 1)
        record->type = value == 1 ? 1 : 4;
}

bool CMasterEqCurve::isShelf(int band)
{
    return (band == 0 || band == bandCount() - 1) && getShaParameter(band) == 0;
}

bool CMasterEqCurve::isSetQParameter(QPoint point)
{
    // A shelf has no Q to drag, so the point is ignored and the caller learns that nothing was
    // set.
    if (getEqData() == nullptr || isShelf(m_currentBand))
        return false;
    setQParameter(m_currentBand, valueFromPoint(point));
    return true;
}

bool CMasterEqCurve::isQCursor()
{
    if (getEqData() == nullptr)
        return true;
    if (isShelf(m_currentBand)) {
        // The arrow is set here already; false tells the caller that no Q cursor applies.
        m_cursor = QCursor(Qt::ArrowCursor);
        return false;
    }
    return true;
}

void CMasterEqCurve::setLinesColor()
{
    setOnColorList({QColor(255, 0, 0), QColor(255, 255, 0), QColor(0, 255, 0), QColor(0, 255, 255), QColor(204, 0, 255),
                    QColor(255, 255, 255)});
    setOffColorList(
        {QColor(120, 8, 10), QColor(107, 110, 10), QColor(5, 110, 11), QColor(5, 110, 113), QColor(107, 7, 137)});
}

void CMasterEqCurve::setBandDefaultParameter()
{
    const Band* b = bandRecord(m_currentBand);
    if (b == nullptr || m_currentBand > 4)
        return;
    setDefaultParameter(b->gain);
    setDefaultParameter(b->freq);
    setDefaultParameter(b->q);
    // The middle bands have no shape, so their fourth address is not reset.
    if (m_currentBand == 0 || m_currentBand == 4)
        setDefaultParameter(b->shape);
}

void CMasterEqCurve::polish()
{
    // The base class is polished first, then polishEx runs on the result.
    CEqCurve::polish();
    polishEx();
}
