// Dialog templates of the framework's tests.
#pragma once

// Numbers the test dialogs and their controls as plain macros, a form that resource scripts and
// C++ code can both include.
#define IDD_FIELDS 500
#define IDD_PANE 501
#define IDC_NAME 1001
#define IDC_COUNT 1002
#define IDC_THREADS 1003
#define IDC_CHECK 1004
#define IDC_RADIO_FIRST 1005
#define IDC_RADIO_SECOND 1006
#define IDC_RADIO_THIRD 1007
#define IDC_COMBO 1008
#define IDC_PANE_BUTTON 1010
#define IDC_PANE_ROUTED 1011
#define IDD_LISTS 502
#define IDC_PICK 1020
#define IDC_PICK_EDITABLE 1021
#define IDC_CHOICES 1022
