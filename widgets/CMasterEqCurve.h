#pragma once

#include "widgets/CEqCurve.h"
#include "widgets/widgets_export.h"

// The five-band master EQ: each band with gain, frequency and Q, the first
// and the last also with a shape switch between shelf (0) and peak (1).
// Its named address gives four parts per band: gain; frequency; Q; shape
// (an empty part gets no notifier). GUI thread.
class WIDGETS_API CMasterEqCurve : public CEqCurve {
    Q_OBJECT

public:
    struct Band {
        CSimpleNotifier* freq = nullptr;
        CSimpleNotifier* gain = nullptr;
        CSimpleNotifier* q = nullptr;
        CSimpleNotifier* shape = nullptr;
    };

    explicit CMasterEqCurve(QWidget* parent = nullptr, const char* name = nullptr);
    ~CMasterEqCurve() override;

    QList<IMemAPI::TSingleAddress> getAddressList() const override;
    void polish() override;

    bool isSetShaParameter(int band) override;
    bool isSetQParameter(QPoint point) override;
    bool isQCursor() override;
    CSimpleNotifier* getGainIndex(int band) override;
    CSimpleNotifier* getFreqIndex(int band) override;
    CSimpleNotifier* getQIndex(int band) override;
    QList<CSimpleNotifier*> getSimpleList() override;
    // gain = value x 100 - 6400 (64 is 0 dB).
    void setGain(uchar value, EQBand band) override;
    // The 120-entry table of values 1 ... 120.
    void setQ(uchar value, EQBand band) override;
    void setLinesColor() override;
    void setBandDefaultParameter() override;

    // The shape notifier of bands 0 and 4, else null.
    CSimpleNotifier* getShaIndex(int band);
    int getShaParameter(int band);
    // Shelf (0) or peak (1) for band 0 or the last band; above 1 ignored.
    void setShape(int value, EQBand band);

public slots:
    void setNamedAddress(const QString& namedAddress) override;
    void setUndoEnable(bool enable) override { CEqCurve::setUndoEnable(enable); }
    void setNumDefaultKind(int kind) override { CEqCurve::setNumDefaultKind(kind); }

private:
    const Band* bandRecord(int band) const;
    bool isShelf(int band);

    QList<Band> m_bands;
    QList<CSimpleNotifier*> m_owned;
};
