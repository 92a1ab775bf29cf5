// SPDX-License-Identifier: MIT
// Profile services: named text and data entries in a profile file, grouped by application name.
// A handle from PrfOpenProfile is valid until PrfCloseProfile; a null or stale handle makes
// every call do nothing and return FALSE or 0. A profile that cannot be read or saved, or that
// holds lines it does not understand, is told once on stderr for each run of the program.
#pragma once

#include "pm/pmtypes.h"

// Opens the profile `pszFileName` (a relative name is taken from the current directory at this
// moment). An absent file reads as an empty profile and is created by the first write that
// stores something. NULLHANDLE when the file cannot be read or its folder is not there.
HINI PrfOpenProfile(HAB hab, PCSZ pszFileName);
BOOL PrfCloseProfile(HINI hini);

// Copies the text of (pszApp, pszKey), or pszDefault when the key is absent, into pBuffer:
// at most cchBufferMax bytes, the terminating NUL included. Returns the bytes copied, NUL
// included. A null pszApp lists the application names, a null pszKey the keys of pszApp (each
// NUL-terminated, the list ended by one more NUL); the result is then the list's length without
// that last NUL.
ULONG PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault, PVOID pBuffer,
                            ULONG cchBufferMax);

// Copies at most *pulBufferLength bytes of the value of (pszApp, pszKey) and hands back the
// length copied. TRUE when the whole value fitted. An absent key leaves both the buffer and the
// length untouched and returns FALSE. Null names enumerate as for PrfQueryProfileString.
BOOL PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer,
                         PULONG pulBufferLength);

// The length of the value (or of the whole enumeration list, its last NUL included).
BOOL PrfQueryProfileSize(HINI hini, PCSZ pszApp, PCSZ pszKey, PULONG pulReqLen);

// Stores pszData with its terminating NUL. A null pszData deletes the key, a null pszKey the
// whole application. Each write reaches the file at once; FALSE when it could not be saved.
BOOL PrfWriteProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszData);

// Stores cchDataLen bytes from pData. A null pData deletes the key, a null pszKey the whole
// application.
BOOL PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pData, ULONG cchDataLen);
