#pragma once

#include "platform/utilities/utilities_export.h"

#include <QString>

class QWidget;

namespace NS_Utilities {

// The user questions of the document dialogs and warning boxes, for tests:
// while a seam is installed, the dialogs ask it instead of showing windows.
class UTILITIES_API DialogSeam {
public:
    enum Answer { Save, Discard, Cancel };

    virtual ~DialogSeam();
    // The question before a modified document goes, as the box asks it
    // ("Do you want to save the changes to <document's name>?").
    virtual Answer askSaveChanges(QWidget* parent, const QString& question) = 0;
    // The chosen file, or empty when the user cancelled. directory is where
    // the dialog starts: a folder, or for a save the proposed file in it.
    virtual QString openFileName(QWidget* parent, const QString& directory, const QString& filter) = 0;
    virtual QString saveFileName(QWidget* parent, const QString& directory, const QString& filter) = 0;
    virtual void warning(const QWidget* parent, const QString& title, const QString& text) = 0;
};

// Installs seam (null: real dialogs again). GUI thread.
UTILITIES_API void setDialogSeam(DialogSeam* seam);
UTILITIES_API DialogSeam* dialogSeam();

} // namespace NS_Utilities
