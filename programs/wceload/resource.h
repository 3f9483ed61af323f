// Resource ids of the device's cabinet installer (wceload).
#pragma once
#define IDD_INSTALLRESULT 100
#define IDC_RESULTTEXT 101
