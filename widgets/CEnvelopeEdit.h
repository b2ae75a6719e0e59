#pragma once

#include "widgets/CGraphEdit.h"
#include "widgets/widgets_export.h"

// The envelope generators of an element: each point is one segment end,
// its horizontal value the segment's time and its vertical value the level
// reached. The graph is a chain of segments from the left edge with a
// fixed 45-pixel stretch for the sustain phase.
//
// The amplitude types take a half-damper switch as the last entry of their
// named address: while it is on, the graph is of type
// kAmplitudeHalfDamperEnvelope and shows the sustain-time point with the
// area it spans filled translucent. GUI thread.
class WIDGETS_API CEnvelopeEdit : public CGraphEdit {
    Q_OBJECT
    Q_PROPERTY(EnvType envelopeType READ envelopeType WRITE setEnvelopeType)
    Q_PROPERTY(int alpha READ alpha WRITE setAlpha)

public:
    enum EnvType {
        kPitchEnvelope = 0,
        kAmplitudeEnvelope = 1,
        kAmplitudeHalfDamperEnvelope = 2,
        kFilterEnvelope = 3,
        kDrumAmplitudeEnvelope = 4,
    };
    Q_ENUM(EnvType)

    // Segment widths in pixels, and the sustain stretch.
    static constexpr int kSegmentWidthAmplitude = 62;
    static constexpr int kSegmentWidthPitchFilter = 50;
    static constexpr int kSustainStretch = 45;

    explicit CEnvelopeEdit(QWidget* parent = nullptr, const char* name = nullptr);
    ~CEnvelopeEdit() override;

    EnvType envelopeType() const { return m_type; }
    // An amplitude type (1 or 2) follows the half-damper switch when there
    // is one; the points are rebuilt for the new type.
    void setEnvelopeType(EnvType type);
    int alpha() const { return m_alpha; }
    void setAlpha(int alpha) { m_alpha = alpha; }

    void pitchFilterInitGraph();
    void amplitudeInitGraph();
    void drumAmplitudeInitGraph();

    void applyConnection(int channel) override { CGraphEdit::applyConnection(channel); }
    // The two parameters of the highlighted point, else of the dragged one.
    QList<IMemAPI::TSingleAddress> getAddressList() const override;

    using CGraphEdit::createValueText;
    // The value text of point `index`, in upper case.
    QString createValueText(int index);

    CSimpleNotifier* halfDamperNotifier() const { return m_halfDamper; }

public slots:
    void setAmplituedKind(int kind);
    void setNamedAddress(const QString& namedAddress) override;
    void UpdatePoints(PointList& points) override;
    void DrawLines(QPainter& painter, PointList& points) override;

public:
    void polish() override;

private:
    void buildPoints();
    bool isAmplitude() const { return m_type == kAmplitudeEnvelope || m_type == kAmplitudeHalfDamperEnvelope; }

    EnvType m_type = kFilterEnvelope;
    int m_alpha = 0;
    // Owned (a Qt child); null for the other types.
    CSimpleNotifier* m_halfDamper = nullptr;
};
