// Resource and command identifiers of the program.
#pragma once

// Icons, dialogs, menus, accelerators.
#define IDR_MAINFRAME 101
#define IDD_TORVANE_DIALOG 102
#define IDB_LEDS 130
#define IDR_JOB_MENU 133
#define IDR_MAIN_MENU 136
#define IDR_MAIN_ACCELERATOR 138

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
