/*
 * Splits one semicolon-separated address into notifiers for a shared Q and for each band's
 * frequency and gain, and finds them again by band number. Until setNamedAddress() has run, the
 * lookups return null and the list is empty. The two setters write to the engine's band record
 * instead and do nothing where there is none.
 */
#include "widgets/CSharedQEqCurve.h"

#include "widgets/eq/EqQTables.h"

CSharedQEqCurve::CSharedQEqCurve(QWidget* parent, const char* name)
    : CEqCurve(parent, name)
{
}

CSharedQEqCurve::~CSharedQEqCurve() = default;

void CSharedQEqCurve::setNamedAddress(const QString& namedAddress)
{
    // m_q and m_bands point at the notifiers retired here, so they are cleared along with them.
    retire(m_owned);
    m_bands.clear();
    m_q = nullptr;
    // Empty parts are kept because position decides the role: in q;f1;g1;f2;g2 parts 3 and 4 are
    // band 1. If the last gain part is missing, that band's gain is null.
    const QStringList parts = namedAddress.split(QLatin1Char(';'), Qt::KeepEmptyParts);
    const auto notifierFor = [&](qsizetype i) -> CSimpleNotifier* {
        if (i >= parts.size())
            return nullptr;
        CSimpleNotifier* notifier = makeNotifier(parts.at(i));
        m_owned.append(notifier);
        return notifier;
    };
    m_q = notifierFor(0);
    for (qsizetype first = 1; first < parts.size(); first += 2) {
        Band band;
        band.freq = notifierFor(first);
        band.gain = notifierFor(first + 1);
        m_bands.append(band);
    }
    TMemProxy::setNamedAddress(parts.value(0));
}

const CSharedQEqCurve::Band* CSharedQEqCurve::bandRecord(int band) const
{
    if (band < 0 || band >= bandCount() || band >= m_bands.size())
        return nullptr;
    return &m_bands.at(band);
}

CSimpleNotifier* CSharedQEqCurve::getGainIndex(int band)
{
    const Band* b = bandRecord(band);
    return b != nullptr ? b->gain : nullptr;
}

CSimpleNotifier* CSharedQEqCurve::getFreqIndex(int band)
{
    const Band* b = bandRecord(band);
    return b != nullptr ? b->freq : nullptr;
}

QList<CSimpleNotifier*> CSharedQEqCurve::getSimpleList()
{
    QList<CSimpleNotifier*> list;
    if (m_q != nullptr)
        list.append(m_q);
    for (const Band& band : std::as_const(m_bands))
        for (CSimpleNotifier* notifier : {band.freq, band.gain})
            if (notifier != nullptr)
                list.append(notifier);
    return list;
}

void CSharedQEqCurve::setGain(uchar value, EQBand band)
{
    if (SEqBand* record = engineBand(band))
        record->gain = value * 100 - 6400;
}

void CSharedQEqCurve::setQ(uchar value, EQBand band)
{
    if (SEqBand* record = engineBand(band))
        record->qIndex = NS_EqCurves::bandQIndex(value);
}
