#include "addons/sync/BulkDialog.h"

#include "addons/sync/DialogFrame.h"

BulkDialog::BulkDialog(QWidget* parent)
    : QFrame(parent)
{
    SyncDialogs::prepareFrame(this, "bulkDialog");
}

BulkDialog::~BulkDialog() = default;

void BulkDialog::attachMemAPI()
{
}

void BulkDialog::onHide()
{
}

void BulkDialog::restoreSelection(const BulkSelection& selection)
{
    m_selection = selection;
    m_restored = true;
}

void BulkDialog::saveSelection(BulkSelection& selection) const
{
    selection = m_selection;
}
