#include "addons/sync/SetupVSTi.h"

#include "addons/sync/DialogFrame.h"

SetupVSTi::SetupVSTi(QWidget* parent)
    : QFrame(parent)
{
    SyncDialogs::prepareFrame(this, "setupVSTi");
}

SetupVSTi::~SetupVSTi() = default;

void SetupVSTi::accept()
{
    close();
}

void SetupVSTi::loadAssignment()
{
}

void SetupVSTi::clearLists()
{
}
