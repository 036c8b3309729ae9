// Resource ids of the notes dialog (120), shared by its script and code.
#pragma once

#define IDD_NOTES 120

#define IDC_NOTE_TEXT 1100
#define IDC_NOTE_NEW 1101
#define IDC_NOTE_DELETE 1102
#define IDC_NOTE_BACK 1103
#define IDC_NOTE_FORWARD 1104
#define IDC_NOTE_HELP 1105
#define IDC_NOTE_CLOSE 1106
#define IDC_NOTE_READONLY 1107
