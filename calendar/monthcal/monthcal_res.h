// Resource ids of the month-calendar popup (dialog 125).
#pragma once

#define IDD_MONTHCAL 125
#define IDC_MONTHCAL 1141
