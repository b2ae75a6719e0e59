#pragma once

// The stand-alone program's host context: it names itself "Standalone"
// (IHostApplication and IHostApplicationW), makes the messages plug-in
// components send each other, and owns the loaded module and the one
// plug-in it hosts. It lives on main's stack for the whole run, so its
// reference counts do nothing. GUI thread.

#include "platform/vst3/HostApplication.h"
#include "platform/vst3/HostIdentification.h"

#include <QString>

#include <memory>
#include <string>

namespace standalone {

class VSTModule;
class VSTPlugProvider;
class VSTMainWindow;

class VSTHost final : public vst3::HostApplication, public vst3::IHostApplicationW {
public:
    static constexpr char kClassName[] = "VSTHost";

    // argv0: the program as started (the application path); modulePath: the
    // plug-in module to load.
    VSTHost(QString argv0, QString modulePath);
    ~VSTHost() override;

    // Loads the module, makes the plug-in of its first "Audio Module Class"
    // class and opens its window. True when the window is open.
    bool start();
    // Hands path to the plug-in as a document; 0 on success, 1 without a
    // plug-in.
    vst3::tresult fileOpen(const std::u16string& path);

    VSTPlugProvider* provider() const { return provider_.get(); }
    // Null before a successful start.
    VSTMainWindow* mainWindow() const;

    // FUnknown on both faces; counts stay at 1.
    vst3::tresult queryInterface(const vst3::TUID id, void** obj) override;
    vst3::uint32 addRef() override { return 1; }
    vst3::uint32 release() override { return 1; }

    // IHostApplicationW.
    const vst3::char16* getHostName() override;
    const vst3::char16* getHostVersion() override;
    const vst3::char16* getHostBuild() override;
    vst3::int32 getApplicationPath(vst3::char16 path[128]) override;
    vst3::int32 isNonUnicodeHost() override;

private:
    QString argv0_;
    QString modulePath_;
    std::unique_ptr<VSTModule> module_;
    std::unique_ptr<VSTPlugProvider> provider_;
};

} // namespace standalone
