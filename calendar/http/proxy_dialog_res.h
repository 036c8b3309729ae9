// Resource ids of the proxy password dialog (dialog 119).
#pragma once

#define IDD_PROXY 119

#define IDC_PROXY_USER 1350
#define IDC_PROXY_PASSWORD 1351
#define IDC_PROXY_SAVE 1352
#define IDC_PROXY_USERLABEL 1353
#define IDC_PROXY_PASSWORDLABEL 1354
#define IDC_PROXY_INFO 1355
