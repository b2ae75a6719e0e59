#pragma once

#include "widgets/CSharedQEqCurve.h"
#include "widgets/widgets_export.h"

// The three-band EQ of a part: a low shelf, a middle peak with the only Q
// and a high shelf. Its named address gives the Q first, then frequency
// and gain per band. GUI thread.
class WIDGETS_API C3BandEqCurve : public CSharedQEqCurve {
    Q_OBJECT

public:
    explicit C3BandEqCurve(QWidget* parent = nullptr, const char* name = nullptr);
    ~C3BandEqCurve() override;

    QList<IMemAPI::TSingleAddress> getAddressList() const override;
    void polish() override;

    // The Q notifier for band 1 only.
    CSimpleNotifier* getQIndex(int band) override;
    void setLinesColor() override;
    void setBandDefaultParameter() override;

public slots:
    void setNamedAddress(const QString& namedAddress) override { CSharedQEqCurve::setNamedAddress(namedAddress); }
    void setUndoEnable(bool enable) override { CEqCurve::setUndoEnable(enable); }
    void setNumDefaultKind(int kind) override { CEqCurve::setNumDefaultKind(kind); }
};
