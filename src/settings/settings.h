// SPDX-License-Identifier: MIT
// The settings' profile form: file, application name and keys, in the order they are read and
// written.
#pragma once

#include "noctra.h"

#define PROFILE_NAME "Noctra.INI"
#define KEY_MINIMIZE_ON_LOAD "Minimize On Load"
#define KEY_ACTIVATION_CORNER "Activation Corner"
#define KEY_TIME_TO_WAIT "Time To Wait"
#define MINIMIZE_READ_LIMIT 5
#define WAIT_READ_LIMIT 2

// The wait text: one character whose code is the minute count, then NUL.
extern CHAR szWaitText[2];
// Puts the low 8 bits of Settings.waitMinutes into the wait text.
VOID PutWaitText(VOID);

VOID LoadSettings(HWND hwnd);
VOID SaveSettings(VOID);
VOID SetUpSlider(HWND hwnd);
VOID ReadBackSlider(VOID);
