#pragma once

#include <QFrame>

// Every dialog of the sync add-on is a child frame of the editor window's
// size (no window of its own), drawn on one background picture.
namespace SyncDialogs {

inline constexpr int kWidth = 1014;
inline constexpr int kHeight = 655;

// Names the frame and gives it the editor window's size, for the dialogs
// whose form does not do so yet.
inline void prepareFrame(QFrame* frame, const char* name)
{
    frame->setObjectName(QString::fromLatin1(name));
    frame->resize(kWidth, kHeight);
    frame->setContextMenuPolicy(Qt::NoContextMenu);
}

} // namespace SyncDialogs
