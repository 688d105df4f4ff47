// Wizard pages of the property sheet tests.
#pragma once

#define IDD_WIZARD_NAME 600
#define IDD_WIZARD_MIDDLE 601
#define IDD_WIZARD_OPTIONAL 602
#define IDD_WIZARD_LAST 603
#define IDC_WIZARD_NAME 1101
#define IDC_WIZARD_COUNT 1102
#define IDC_WIZARD_NOTE 1103
#define IDC_WIZARD_CHECK 1104
