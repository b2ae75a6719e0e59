#include "addons/sync/Utility.h"

#include "addons/sync/DialogFrame.h"

Utility::Utility(QWidget* parent)
    : QFrame(parent)
{
    SyncDialogs::prepareFrame(this, "utility");
}

Utility::~Utility() = default;

void Utility::accept()
{
    close();
}

void Utility::attachMemAPI()
{
}
