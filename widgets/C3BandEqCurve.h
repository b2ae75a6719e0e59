#pragma once

#include "widgets/CEqCurve.h"
#include "widgets/widgets_export.h"

// The three-band EQ of a part: a low shelf, a middle peak with the only Q
// and a high shelf. Its named address gives the Q first, then frequency
// and gain per band. GUI thread.
class WIDGETS_API C3BandEqCurve : public CEqCurve {
    Q_OBJECT

public:
    struct Band {
        CSimpleNotifier* freq = nullptr;
        CSimpleNotifier* gain = nullptr;
    };

    explicit C3BandEqCurve(QWidget* parent = nullptr, const char* name = nullptr);
    ~C3BandEqCurve() override;

    QList<IMemAPI::TSingleAddress> getAddressList() const override;
    void polish() override;

    CSimpleNotifier* getGainIndex(int band) override;
    CSimpleNotifier* getFreqIndex(int band) override;
    // The Q notifier for band 1 only.
    CSimpleNotifier* getQIndex(int band) override;
    QList<CSimpleNotifier*> getSimpleList() override;
    void setGain(uchar value, EQBand band) override;
    // The 32-entry table of values 0 ... 31.
    void setQ(uchar value, EQBand band) override;
    void setLinesColor() override;
    void setBandDefaultParameter() override;

public slots:
    void setNamedAddress(const QString& namedAddress) override;
    void setUndoEnable(bool enable) override { CEqCurve::setUndoEnable(enable); }
    void setNumDefaultKind(int kind) override { CEqCurve::setNumDefaultKind(kind); }

private:
    const Band* bandRecord(int band) const;

    CSimpleNotifier* m_q = nullptr;
    QList<Band> m_bands;
    QList<CSimpleNotifier*> m_owned;
};
