#include "addons/sync/SyncDialog.h"

#include "addons/sync/DialogFrame.h"

SyncDialog::SyncDialog(QWidget* parent)
    : QFrame(parent)
{
    SyncDialogs::prepareFrame(this, "syncDialog");
}

SyncDialog::~SyncDialog() = default;

void SyncDialog::attachMemAPI()
{
}

void SyncDialog::onHide()
{
}
