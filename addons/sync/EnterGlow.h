#pragma once

// The glow behind a dialog's start button: the enter picture, then nine
// fades from strongest to weakest, no picture, and the fades back up; one
// step every 100 ms, so it pulses once every 2 seconds.

#include <QPixmap>

#include <array>

class EnterGlow {
public:
    static constexpr int kSteps = 20;
    static constexpr int kStepMs = 100;
    static constexpr int kFades = 9;

    // The picture path of the glow.
    explicit EnterGlow(const QString& image = QStringLiteral(":/img/hurv_bak_enter.png"));

    // Advances one step and answers the picture of the new step.
    QPixmap step();
    int counter() const { return m_counter; }
    // The picture of a step (0 .. 19).
    QPixmap pictureAt(int counter) const;
    const QPixmap& image() const { return m_image; }
    // Fade i (0 weakest .. 8 strongest).
    const QPixmap& fade(int i) const { return m_fades[static_cast<std::size_t>(i)]; }

    // The picture with its alpha multiplied by grey / 255.
    static QPixmap faded(const QPixmap& image, int grey);

private:
    QPixmap m_image;
    std::array<QPixmap, kFades> m_fades;
    int m_counter = 0;
};
