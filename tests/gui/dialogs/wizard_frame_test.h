// The pages of the wizard frame's test.
#pragma once

#define IDD_FRAME_FIRST 700
#define IDD_FRAME_MIDDLE 701
#define IDD_FRAME_LAST 702
#define IDC_FRAME_STEP 1201
#define IDC_FRAME_NAME 1202
#define IDC_FRAME_NOTE 1203
#define IDC_FRAME_NOTE_LABEL 1204
#define IDC_FRAME_MISSING 1299
