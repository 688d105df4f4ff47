// Resource ids of the standalone tool windows: about box, settings, report window, export wizard, exclusion manager
// and POP3 mailbox manager.
#pragma once

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
#ifndef IDC_HEADER_BAR
#define IDC_HEADER_BAR 1124
#endif

// Templates.
#define IDD_ABOUT 131
#define IDD_REPORT 201
#define IDD_REPORT_RESULTS 203
#define IDD_REPORT_LOG 204
#define IDD_EXCLUDE_MANAGER 220
#define IDD_EXCLUDE_COLLECTED 223
#define IDD_EXCLUDE_GLOBAL 225
#define IDD_POP3_MANAGER 226
#define IDD_POP3_TEST 228
#define IDD_POP3_LIST 233
#define IDD_EXCLUDE_ENTRY 235
#define IDD_EXPORT_COLUMN 250
#define IDD_EXPORT_OUTPUT 251
#define IDD_EXPORT_BEGIN 252
#define IDD_REPORT_STATISTICS 253
#define IDD_SETTINGS 255

// Pictures: the "..." (open) button, the "X" (remove) and "+" (add) buttons.
#define IDB_REMOVE_ENTRY 165
// The "+" picture is the one the account pages show.
#define IDB_ADD_ENTRY IDB_ADD_MAILBOX

// Controls, by the numbers the windows share.
#define IDC_EXPORT_HEADING 1000
#define IDC_AUTO_RUN 1002
#define IDC_AUTO_MINIMIZE 1003
#define IDC_LANGUAGE 1004
#define IDC_POP3_CHOICE 1005
#define IDC_SHOW_TIPS 1007
#define IDC_TOOL_LIST 1008
#define IDC_NO_WIZARD 1016
#define IDC_POP3_START 1016
#define IDC_LOG_CLEAR 1017
#define IDC_SHOW_FAILED 1018
#define IDC_TOOL_TABS 1031
#define IDC_EXCLUDE_TEXT 1036
#define IDC_POP3_MODIFY 1053
#define IDC_OUTPUT_PATH 1084
#define IDC_BROWSE 1085
#define IDC_REPORT_BROWSER 1087
#define IDC_POP3_CREATE 1090
#define IDC_TOTAL_LABEL 1121
#define IDC_CREDITS 1122
#define IDC_LOG_TEXT 1128
#define IDC_RETRIEVE_RESULT 1128
#define IDC_RETRIEVE_SUMMARY 1138
#define IDC_EXPORT 1146
#define IDC_REPORT_JOB 1147
#define IDC_SHOW_SUCCEEDED 1148
#define IDC_REFRESH 1150
#define IDC_LOG_OPEN 1165
#define IDC_LOG_PATH 1166
#define IDC_REPORT_LIST_NAME 1169
#define IDC_SCRIBE_MAILBOX 1198
#define IDC_IMPORT 1199
#define IDC_EXCLUDE_ADD 1200
#define IDC_SCRIBE_ADD 1208
#define IDC_SHOW_DOMAINS 1210
#define IDC_SHOW_ADDRESSES 1211
#define IDC_VIEW_CHOICE 1244
#define IDC_EXPORT_WHAT 1244
#define IDC_AUTO_OPEN 1255
#define IDC_ROW_COUNT 1257
#define IDC_SELECT_ALL_COLUMNS 1259
#define IDC_EXPORT_COLUMNS 1274
#define IDC_DATA_FOLDER 1284
