#include "addons/sync/Setup.h"

#include "addons/sync/DialogFrame.h"

Setup::Setup(QWidget* parent)
    : QFrame(parent)
{
    SyncDialogs::prepareFrame(this, "setup");
}

Setup::~Setup() = default;

void Setup::accept()
{
    close();
}

void Setup::attachPortPanel()
{
}
