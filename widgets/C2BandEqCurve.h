#pragma once

#include "widgets/CSharedQEqCurve.h"
#include "widgets/widgets_export.h"

// The two-band EQ of an element, whose EQ type chooses what is drawn: 0 a
// low and a high shelf, 1 one peak (band 0) with the widget's Q, 2 ... 4 a
// flat boost line 16, 32 or 48 gain steps above band 0's default, 5 a flat
// sum without handles. Its named address gives the Q first, then frequency
// and gain per band. GUI thread.
class WIDGETS_API C2BandEqCurve : public CSharedQEqCurve {
    Q_OBJECT

public:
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
    // The widget's one Q for every band.
    CSimpleNotifier* getQIndex(int band) override;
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
    void setNamedAddress(const QString& namedAddress) override { CSharedQEqCurve::setNamedAddress(namedAddress); }
    void setUndoEnable(bool enable) override { CEqCurve::setUndoEnable(enable); }
    void setNumDefaultKind(int kind) override { CEqCurve::setNumDefaultKind(kind); }
    void setTypeParameter(int type);

private:
    bool isPeak() const { return m_typeParameter == 1; }

    int m_typeParameter = 0;
    bool m_useCustomMinMax = false;
    int m_customFreqMax = 0;
    int m_customFreqMin = 0;
};
