// Resource ids of the configuration sheet: its two pages and the icon.
#pragma once

#define IDI_SAVER 100

#define IDD_SAVER_PAGE 105
#define IDC_SCR_BUTTON1 1001        // hidden; a click counts as a change
#define IDC_SCR_SPEED 1002
#define IDC_SCR_CALENDAR 1004
#define IDC_SCR_SPEEDLABEL 1005
#define IDC_SCR_SLOW 1006
#define IDC_SCR_BUTTON2 1007        // hidden; a click counts as a change
#define IDC_SCR_PAUSE 1010
#define IDC_SCR_FAST 1013
#define IDC_SCR_COLUMNSLABEL 1015
#define IDC_SCR_ROWSLABEL 1016
#define IDC_SCR_COLUMNS 1018
#define IDC_SCR_COLUMNSNUMBER 1020
#define IDC_SCR_ROWS 1022
#define IDC_SCR_ROWSNUMBER 1023
#define IDC_SCR_PAUSELABEL 1026
#define IDC_SCR_SHORT 1027
#define IDC_SCR_LONG 1028
#define IDC_SCR_FONT 1066
#define IDC_SCR_COLUMNSRANDOM 1069
#define IDC_SCR_ROWSRANDOM 1070

#define IDD_GENERAL_PAGE 108
#define IDC_GEN_VERSION 1011
#define IDC_GEN_WEB 1025
#define IDC_GEN_ICON 1012
