#pragma once
#include <QCoroTask>

// ESC/POS printing to thermal printers.
class ThermalPrinterService {
public:
    // Desktops need no Bluetooth permission: completes with true at once, asking nobody.
    static QCoro::Task<bool> requestBluetoothPermission();
};
