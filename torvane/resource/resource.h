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

// Data dialogs: the account editor and its pages.
#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
#define IDD_ACCOUNT 150
#define IDD_ACCOUNT_INFO 151
#define IDD_ACCOUNT_SMTP 152
#define IDD_ACCOUNT_MORE 247
#define IDC_SMTP_DETECT 4
#define IDC_HTML_TEXT 1000
#define IDC_RETRY_INTERVAL 1010
#define IDC_SMTP_PORT 1011
#define IDC_SMTP_LOGIN 1012
#define IDC_SMTP_PASSWORD 1013
#define IDC_PAUSE_NUMBER 1014
#define IDC_PAUSE_INTERVAL 1015
#define IDC_SMTP_SSL 1016
#define IDC_SMTP_AUTH 1017
#define IDC_REPLY_TO 1019
#define IDC_HELO_STRING 1020
#define IDC_ACCOUNT_TABS 1031
#define IDC_ACCOUNT_PAGE_FRAME 1093
#define IDC_ACCOUNT_NAME 1105
#define IDC_ACCOUNT_METHOD 1106
#define IDC_SMTP_SERVER 1107
#define IDC_SMTP_MAILBOX 1108
#define IDC_SENDER_NAME 1109
#define IDC_SENDER_ADDRESS 1110
#define IDC_RETRY_TIMES 1111
#define IDC_MAX_CONNECTION 1112
#define IDC_HEADER_BAR 1124
#define IDC_BOUNCED_ADD 1208
#define IDC_BOUNCED_TO 1209
// The spin controls of the advanced settings (ids shared with other fields of the other pages).
#define IDC_SPIN_RETRY_TIMES 1108
#define IDC_SPIN_PAUSE_NUMBER 1109
#define IDC_SPIN_RETRY_INTERVAL 1113
#define IDC_SPIN_MAX_CONNECTION 1114
#define IDC_SPIN_PAUSE_INTERVAL 1115
// The POP3 mailbox editor (ids shared with fields of the account pages).
#define IDD_POP3 219
#define IDC_POP3_DETECT 4
#define IDC_POP3_LOGIN 1012
#define IDC_POP3_PASSWORD 1013
#define IDC_POP3_SUBSCRIBE 1014
#define IDC_POP3_UNSUBSCRIBE 1015
#define IDC_POP3_SSL 1016
#define IDC_POP3_REMOVE_PART 1017
#define IDC_POP3_REMOVE_ALL 1018
#define IDC_POP3_AUTO_RETRIEVE 1019
#define IDC_POP3_MAILBOX 1108
#define IDC_POP3_SERVER 1190
#define IDC_POP3_PORT 1191
// The "+" beside the bounced-to mailbox.
#define IDB_ADD_MAILBOX 171
// The new-account wizard's pages (their controls are the account pages').
#define IDD_NEW_ACCOUNT_INFO 205
#define IDD_NEW_ACCOUNT_SMTP 206
#define IDD_NEW_ACCOUNT_MORE 207
#define IDD_NEW_ACCOUNT_BEGIN 234
// The account manager.
#define IDD_ACCOUNT_LIST 178
#define IDC_ACCOUNTS_DELETE 5
#define IDC_ACCOUNTS_LIST 1008
#define IDC_ACCOUNTS_MODIFY 1053
#define IDC_ACCOUNTS_CREATE 1090


// The main window's panes (main_panes.rc): preview, task, log and report, and their flat buttons' pictures.
#define IDD_TORVANE_JOB 158
#define IDD_TORVANE_LEFT 190
#define IDD_TORVANE_LOG 194
#define IDD_TORVANE_REPORT 241
#define IDB_BUTTON_OPEN 163
#define IDB_BUTTON_CLEAR 167
#define IDB_BUTTON_REFRESH 166
#define IDC_PANE_JOB_DELETE 5
#define IDC_PANE_TIPS 1000
#define IDC_PANE_LOG_CLEAR 1017
#define IDC_PANE_FROM_LABEL 1025
#define IDC_PANE_RECIPIENTS_LABEL 1026
#define IDC_PANE_SUBJECT_LABEL 1027
#define IDC_PANE_FROM 1028
#define IDC_PANE_RECIPIENTS 1029
#define IDC_PANE_SUBJECT 1030
#define IDC_PANE_TEXT_BODY 1036
#define IDC_PANE_BROWSER 1087
#define IDC_PANE_JOB_FIRST 1094
#define IDC_PANE_JOB_RESET 1097
#define IDC_PANE_JOB_CLONE 1098
#define IDC_PANE_LOG_EDIT 1128
#define IDC_PANE_REPORT_REFRESH 1150
#define IDC_PANE_LOG_OPEN 1165
#define IDC_PANE_LOG_LABEL 1256
#define IDC_PANE_TASKS 1268
#define IDC_PANE_REPORT_DETAILS 1269

// The standalone tool windows.
#include "tool_dialogs.h"
