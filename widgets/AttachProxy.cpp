#include "widgets/AttachProxy.h"

namespace NS_Widgets {

void attachProxy(TMemProxy& source, TMemProxy& target)
{
    target.setMemAPI(source.memAPI());
    if (target.isAddressBound())
        target.disconnectMemAPI();
    target.setAddressVariants(source.addressVariants());
    target.setCurrentAddress(source.currentAddress());
    target.setAddressBound(true);
    // applyConnection installs the memory's event filter once per target.
    target.applyConnection(source.channel + source.firstChannel);
}

} // namespace NS_Widgets
