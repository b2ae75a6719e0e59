/*
 * Narrows the shared-Q curve to three bands, of which just the middle one, band 1, has a Q. The
 * address list and the default reset follow that rule for whichever band is current.
 */
#include "widgets/C3BandEqCurve.h"

C3BandEqCurve::C3BandEqCurve(QWidget* parent, const char* name)
    : CSharedQEqCurve(parent, name)
{
}

C3BandEqCurve::~C3BandEqCurve() = default;

CSimpleNotifier* C3BandEqCurve::getQIndex(int band)
{
    return band == 1 && band < bandCount() ? qNotifier() : nullptr;
}

QList<IMemAPI::TSingleAddress> C3BandEqCurve::getAddressList() const
{
    QList<IMemAPI::TSingleAddress> list;
    // An empty list stands for no address: unbound, API not ready, no current band or no bands.
    if (memAPI() == nullptr || !m_addressBound || !memAPIReady() || m_currentBand < 0 || bandCount() == 0)
        return list;
    const Band* b = bandRecord(m_currentBand);
    if (b == nullptr)
        return list;
    if (b->freq != nullptr && b->gain != nullptr) {
        list.append(b->freq->currentAddress());
        list.append(b->gain->currentAddress());
    }
    if (m_currentBand == 1 && qNotifier() != nullptr)
        list.append(qNotifier()->currentAddress());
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
    // For bands 0 and 2 getQIndex gives null, so null is what is passed here.
    setDefaultParameter(getQIndex(m_currentBand));
}

void C3BandEqCurve::polish()
{
    CEqCurve::polish();
    const std::uint8_t types[] = {5, 1, 4}; // low shelf, peak, high shelf
    for (int i = 0; i < 3; ++i)
        if (SEqBand* record = engineBand(i))
            record->type = types[i];
    // Runs last, once the types stand in the band records; a record that engineBand cannot supply
    // is skipped.
    polishEx();
}
