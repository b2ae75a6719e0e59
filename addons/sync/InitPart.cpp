#include "addons/sync/InitPart.h"

#include "addons/sync/DialogFrame.h"

InitPart::InitPart(QWidget* parent)
    : QFrame(parent)
{
    SyncDialogs::prepareFrame(this, "initPart");
}

InitPart::~InitPart() = default;

void InitPart::attachMemAPI()
{
}

void InitPart::releaseHeldKey()
{
}

void InitPart::restoreSelection(const InitPartSelection& selection)
{
    m_selection = selection;
    m_restored = true;
}

void InitPart::saveSelection(InitPartSelection& selection) const
{
    selection = m_selection;
}
