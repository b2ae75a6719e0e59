#pragma once

#include "widgets/CEqCurve.h"
#include "widgets/widgets_export.h"

// The two-band EQ of an element, whose EQ type chooses what is drawn: 0 a
// low and a high shelf, 1 one peak (band 0) with the widget's Q, 2 ... 4 a
// flat boost line 16, 32 or 48 gain steps above band 0's default, 5 a flat
// sum without handles. Its named address gives the Q first, then frequency
// and gain per band. GUI thread.
class WIDGETS_API C2BandEqCurve : public CEqCurve {
    Q_OBJECT

public:
    struct Band {
        CSimpleNotifier* freq = nullptr;
        CSimpleNotifier* gain = nullptr;
    };

    explicit C2BandEqCurve(QWidget* parent = nullptr, const char* name = nullptr);
    ~C2BandEqCurve() override;

    QList<IMemAPI::TSingleAddress> getAddressList() const override;
    void polish() override;

    int getFreqMaxParameter(int band) override;
    int getFreqMinParameter(int band) override;
    void drawBoostLine(QPainter& painter) override;
    bool isDrawEqLine() override;
    bool isDrawHandle(int band) override;
    bool isSetTypeParameter() override;
    bool isSetQParameter(QPoint point) override;
    bool isQCursor() override;
    CSimpleNotifier* getGainIndex(int band) override;
    CSimpleNotifier* getFreqIndex(int band) override;
    // The widget's one Q for every band.
    CSimpleNotifier* getQIndex(int band) override;
    QList<CSimpleNotifier*> getSimpleList() override;
    void setGain(uchar value, EQBand band) override;
    void setQ(uchar value, EQBand band) override;
    void setLinesColor() override;
    void setBandDefaultParameter() override;

    // The band types and switches of an EQ type (low 8 bits).
    void setType(int value);
    int typeParameter() const { return m_typeParameter; }
    // Band 0's frequency stops at min and max while use is set.
    void setCustomMinMax(bool use, int min, int max);
    bool usesCustomMinMax() const { return m_useCustomMinMax; }
    int customFreqMin() const { return m_customFreqMin; }
    int customFreqMax() const { return m_customFreqMax; }

public slots:
    void setNamedAddress(const QString& namedAddress) override;
    void setUndoEnable(bool enable) override { CEqCurve::setUndoEnable(enable); }
    void setNumDefaultKind(int kind) override { CEqCurve::setNumDefaultKind(kind); }
    void setTypeParameter(int type);

private:
    const Band* bandRecord(int band) const;
    bool isPeak() const { return m_typeParameter == 1; }

    CSimpleNotifier* m_q = nullptr;
    QList<Band> m_bands;
    QList<CSimpleNotifier*> m_owned;
    int m_typeParameter = 0;
    bool m_useCustomMinMax = false;
    int m_customFreqMax = 0;
    int m_customFreqMin = 0;
};
