// Resource ids of the job clone and resend dialogs.
#pragma once

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
#ifndef IDC_HEADER_BAR
#define IDC_HEADER_BAR 1124
#endif

#define IDD_JOB_RESEND 218
#define IDD_JOB_CLONE 236

#define IDC_JOB_NEW_NAME 1032
#define IDC_JOB_RESEND_STATUS 1185
#define IDC_JOB_CLONE_SOURCE 1213
#define IDC_JOB_RESEND_ACTION 1244
