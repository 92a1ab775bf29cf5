// SPDX-License-Identifier: MIT
/* Identifiers shared by the code and the resource script (res/noctra.rc), and the private
   messages of the control window. Plain #defines only, so the resource compiler reads it. */
#ifndef NOCTRA_IDS_H
#define NOCTRA_IDS_H

#define ID_MAIN_FRAME 201
#define ID_BLANK_POINTER 202
#define ID_ABOUT_BITMAP 204

#define IDD_ABOUT 211
#define IDD_ACTIVATION_CORNER 212

#define ID_CORNER_LOWER_LEFT 221
#define ID_CORNER_UPPER_LEFT 222
#define ID_CORNER_UPPER_RIGHT 223
#define ID_CORNER_LOWER_RIGHT 224

#define ID_IDLE_TIMER 301
#define ID_WAIT_SLIDER 401

#define IDM_CONFIGURE 530
#define IDM_MINIMIZE_ON_LOAD 531
#define IDM_ACTIVATION_CORNER 533
#define IDM_HELP 590
#define IDM_INFO 591
#define IDM_USAGE 592
#define IDM_ABOUT 593
#define IDM_CONFIGURE_HELP 594

/* Private messages, WM_USER + 1 to WM_USER + 4; posted with both parameters 0. */
#define UM_LOAD_SETTINGS 0x1001
#define UM_START_BLANKING 0x1002
#define UM_STOP_BLANKING 0x1003
#define UM_RESET_IDLE 0x1004

#endif
