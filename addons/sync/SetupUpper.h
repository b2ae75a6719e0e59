#pragma once

// The panel on which the musician picks how the editor reaches the
// instrument: the MIDI ports of the PC that carry the instrument's port 1
// (its normal port) and port 4 (the editor port), either as one recognised
// instrument connection or port by port, the device number and the three
// synchronisation items with their direction. It reads and writes only
// preferences and the port-name manager's lists; storing re-applies the
// ports. The setup and synchronisation dialogs embed it. GUI thread.

#include "ui_SetupUpper.h"

#include <QFrame>
#include <QPixmap>
#include <QString>
#include <QUuid>

class CVPopup;
class IMidiPortNameManager;
class IPrefsQuery;
class N4VIMemAPI;

class SetupUpper : public QFrame, public Ui::setupUpper {
    Q_OBJECT
public:
    // Preferences of the panel. Where two apply, the first is used inside a
    // DAW, the second in the stand-alone host.
    enum Preference {
        kDeviceNumber = 0,
        kHostPort1OutName = 12,
        kPortType = 521,
        kPortTypeStandalone = 573,
        kPort4InId = 522,
        kPort4InIdStandalone = 574,
        kPort4OutId = 523,
        kPort4OutIdStandalone = 575,
        kPort4InName = 524,
        kPort4InNameStandalone = 576,
        kPort4OutName = 525,
        kPort4OutNameStandalone = 577,
        kUsbName = 526,
        kUsbNameStandalone = 578,
        kHostPort1OutId = 558,
        kMasterOn = 560,
        kMasterPC = 561,
        kCurrentOn = 562,
        kCurrentPC = 563,
        kVoiceOn = 564,
        kVoicePC = 565,
        kAutoStart = 566,
        kPort1InId = 569,
        kPort1OutId = 570,
        kPort1InName = 571,
        kPort1OutName = 572,
    };
    // The host mode of the stand-alone host.
    static constexpr int kStandaloneHost = 1;
    // The host mode in which another VST 3 host identified itself.
    static constexpr int kVstHost = 0;

    SetupUpper(QWidget* parent, N4VIMemAPI* memory);
    ~SetupUpper() override;

    // Shows the stored settings.
    void loadPreferences();
    // Stores the settings and re-applies the ports; true when re-applying
    // succeeded.
    bool savePreferences();

    // The shown choice lets the editor reach the instrument's editor port.
    bool portEnable() const { return m_portEnable; }
    bool isStandalone() const { return m_standalone; }

signals:
    void updatePortEnable();

public slots:
    void updatePortType();
    void setMasterOnOff(bool isOn);
    void setCurrentOnOff(bool isOn);
    void setVoiceOnOff(bool isOn);
    void setMasterDirection(bool isPC);
    void setCurrentDirection(bool isPC);
    void setVoiceDirection(bool isPC);
    void toggleMasterDirection();
    void toggleCurrentDirection();
    void toggleVoiceDirection();
    void portChanged(CVPopup* pVPopup);
    void dataPortChanged();

private:
    struct Item;

    void loadPortLists();
    void loadUsbPortList();
    void loadDetailPortLists();
    void saveUsbPorts();
    void saveDetailPorts();
    void runQuietly(void (SetupUpper::*operation)());
    void setItemOnOff(const Item& item, bool isOn);
    void setItemDirection(const Item& item, bool isPC);
    void toggleItemDirection(const Item& item);
    const Item& item(int index) const;
    IPrefsQuery* prefs() const;
    // One preference number by where the editor runs.
    int pick(int inDaw, int standalone) const { return m_standalone ? standalone : inDaw; }
    // Fills a driver-port list (or the host's port list) and selects the
    // stored port.
    void loadPortList(CVPopup* list, const QStringList& names, const QString& marked, bool isNull, int resolvedIndex,
                      const QString& storedName);

    N4VIMemAPI* m_memory;
    QWidget* m_parent;
    IMidiPortNameManager* m_ports = nullptr;
    bool m_standalone = false;
    int m_hostMode = 2;
    QPixmap m_arrowRight;
    QPixmap m_arrowLeft;
    // The arrow picture of each item (master, current, voice).
    const QPixmap* m_arrows[3] = {nullptr, nullptr, nullptr};
    bool m_portEnable = true;
};
