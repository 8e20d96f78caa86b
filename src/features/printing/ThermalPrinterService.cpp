#include "features/printing/ThermalPrinterService.h"

QCoro::Task<bool> ThermalPrinterService::requestBluetoothPermission()
{
    co_return true;
}
