#include "widgets/C3BandEqCurve.h"

#include "widgets/eq/EqQTables.h"

C3BandEqCurve::C3BandEqCurve(QWidget* parent, const char* name)
    : CEqCurve(parent, name)
{
}

C3BandEqCurve::~C3BandEqCurve() = default;

void C3BandEqCurve::setNamedAddress(const QString& namedAddress)
{
    retire(m_owned);
    m_bands.clear();
    m_q = nullptr;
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

const C3BandEqCurve::Band* C3BandEqCurve::bandRecord(int band) const
{
    if (band < 0 || band >= bandCount() || band >= m_bands.size())
        return nullptr;
    return &m_bands.at(band);
}

CSimpleNotifier* C3BandEqCurve::getGainIndex(int band)
{
    const Band* b = bandRecord(band);
    return b != nullptr ? b->gain : nullptr;
}

CSimpleNotifier* C3BandEqCurve::getFreqIndex(int band)
{
    const Band* b = bandRecord(band);
    return b != nullptr ? b->freq : nullptr;
}

QList<CSimpleNotifier*> C3BandEqCurve::getSimpleList()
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

void C3BandEqCurve::setGain(uchar value, EQBand band)
{
    if (SEqBand* record = engineBand(band))
        record->gain = value * 100 - 6400;
}

void C3BandEqCurve::setQ(uchar value, EQBand band)
{
    if (SEqBand* record = engineBand(band))
        record->qIndex = NS_EqCurves::bandQIndex(value);
}

CSimpleNotifier* C3BandEqCurve::getQIndex(int band)
{
    return band == 1 && band < bandCount() ? m_q : nullptr;
}

QList<IMemAPI::TSingleAddress> C3BandEqCurve::getAddressList() const
{
    QList<IMemAPI::TSingleAddress> list;
    if (memAPI() == nullptr || !m_addressBound || !memAPIReady() || m_currentBand < 0 || bandCount() == 0)
        return list;
    const Band* b = bandRecord(m_currentBand);
    if (b == nullptr)
        return list;
    if (b->freq != nullptr && b->gain != nullptr) {
        list.append(b->freq->currentAddress());
        list.append(b->gain->currentAddress());
    }
    if (m_currentBand == 1 && m_q != nullptr)
        list.append(m_q->currentAddress());
    return list;
}

void C3BandEqCurve::setLinesColor()
{
    setOnColorList({QColor(255, 0, 0), QColor(0, 255, 0), QColor(204, 0, 255), QColor(255, 255, 255)});
    setOffColorList({QColor(120, 8, 10), QColor(5, 110, 11), QColor(107, 7, 137)});
}

void C3BandEqCurve::setBandDefaultParameter()
{
    const Band* b = bandRecord(m_currentBand);
    if (b == nullptr || m_currentBand > 2)
        return;
    setDefaultParameter(b->gain);
    setDefaultParameter(b->freq);
    setDefaultParameter(getQIndex(m_currentBand));
}

void C3BandEqCurve::polish()
{
    CEqCurve::polish();
    const std::uint8_t types[] = {5, 1, 4}; // low shelf, peak, high shelf
    for (int i = 0; i < 3; ++i)
        if (SEqBand* record = engineBand(i))
            record->type = types[i];
    polishEx();
}
