#pragma once

#include "widgets/CEqCurve.h"
#include "widgets/widgets_export.h"

// The EQ curves whose bands share one Q parameter (the three-band EQ of a
// part, the two-band EQ of an element): their named address gives the Q
// first, then frequency and gain per band, and every part gets a notifier.
// The concrete curves add which bands the Q belongs to, the band types and
// the colours. GUI thread.
class WIDGETS_API CSharedQEqCurve : public CEqCurve {
public:
    struct Band {
        CSimpleNotifier* freq = nullptr;
        CSimpleNotifier* gain = nullptr;
    };

    explicit CSharedQEqCurve(QWidget* parent = nullptr, const char* name = nullptr);
    ~CSharedQEqCurve() override;

    CSimpleNotifier* getGainIndex(int band) override;
    CSimpleNotifier* getFreqIndex(int band) override;
    // The Q notifier, then per band frequency and gain.
    QList<CSimpleNotifier*> getSimpleList() override;
    // gain = value x 100 - 6400 (64 is 0 dB).
    void setGain(uchar value, EQBand band) override;
    // The 32-entry table of values 0 ... 31.
    void setQ(uchar value, EQBand band) override;

    // Drops the notifiers of an earlier address and makes one for each part;
    // the widget's own address becomes the first part.
    void setNamedAddress(const QString& namedAddress) override;

protected:
    // The band's record, or null outside 0 ... bandCount - 1 and the list.
    const Band* bandRecord(int band) const;
    CSimpleNotifier* qNotifier() const { return m_q; }

private:
    CSimpleNotifier* m_q = nullptr;
    QList<Band> m_bands;
    QList<CSimpleNotifier*> m_owned;
};
