#include "addons/sync/InitMixing.h"

#include "addons/sync/DialogFrame.h"

InitMixing::InitMixing(QWidget* parent)
    : QFrame(parent)
{
    SyncDialogs::prepareFrame(this, "initMixing");
}

InitMixing::~InitMixing() = default;

void InitMixing::attachMemAPI()
{
}

void InitMixing::restoreSelection(const InitMixingSelection& selection)
{
    m_selection = selection;
    m_restored = true;
}

void InitMixing::saveSelection(InitMixingSelection& selection) const
{
    selection = m_selection;
}
