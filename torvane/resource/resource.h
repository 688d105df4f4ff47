// Resource and command identifiers of the program.
#pragma once

// Icons, dialogs, menus, accelerators.
#define IDR_MAINFRAME 101
#define IDD_TORVANE_DIALOG 102
#define IDB_LEDS 130
#define IDR_JOB_MENU 133
#define IDR_MAIN_MENU 136
#define IDR_MAIN_ACCELERATOR 138

// Controls of the main window.
#define IDC_JOB_LIST 1008
#define IDC_PANE_TABS 1031
#define IDC_PANE_PLACE 1093
#define IDC_TASK_BAR_PLACE 1094
#define IDC_SPLITTER_PANES 1097
#define IDC_SPLITTER_TASKS 1098

// Commands of the main window.
#define ID_PANE_SWITCH 12345
#define ID_HELP_TOPICS 32772
#define ID_MAIN_EXIT 32781
#define ID_MAIN_HIDE 32782
#define ID_HELP_ABOUT 32785
#define ID_TOOLS_RECIPIENTS 32842
#define ID_JOB_NEW 32845
#define ID_JOB_SEND 32846
#define ID_JOB_PAUSE 32847
#define ID_JOB_PREVIEW 32864
#define ID_TOOLS_EXCLUSION 32866
#define ID_TOOLS_ACCOUNTS 32872
#define ID_JOB_DELETE 32933
#define ID_JOB_REPORT 32938
#define ID_JOB_COMPOSE 32939
#define ID_JOB_RESET 32940
#define ID_JOB_RESEND 32950
#define ID_JOB_CLONE 32953
#define ID_TOOLS_POP3 32958
#define ID_TOOLS_MERGEFIELDS 32959
#define ID_HELP_QUICKSTART 32964
#define ID_TOOLS_SETTINGS 32965
#define ID_TRAY_SHOWHIDE 32973
// The font combo's face marks.
#define IDB_FONT_OTHER 150
#define IDB_FONT_TRUETYPE 151
// The main window's chrome and exit prompt.
#define IDD_DLG_CLOSE 132
#define IDI_DLG_CLOSE 132
#define IDR_TRAY_MENU 137
#define IDB_TASKBAR_LARGE 140
#define IDB_TASKBAR_LARGE_DISABLED 141
#define IDB_TASKBAR_SMALL_DISABLED 142
#define IDB_TASKBAR_SMALL 143
#define IDC_DLG_CLOSE_EXIT 6
#define ID_ACCOUNT_NEW 32904
#define ID_LIST_NEW 32908
#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
