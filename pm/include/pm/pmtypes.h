// SPDX-License-Identifier: MIT
// Basic types of the PM API: integers, handles, message parameters and geometry records.
// Everything an application passes to or gets back from a Win*, Gpi* or Prf* call is built
// from these.
#pragma once

#include <cstddef>
#include <cstdint>

typedef std::uint32_t ULONG;
typedef std::int32_t LONG;
typedef std::uint16_t USHORT;
typedef std::int16_t SHORT;
typedef std::uint8_t BYTE;
typedef std::uint8_t UCHAR;
typedef char CHAR;
typedef ULONG BOOL;
typedef void VOID;

typedef ULONG* PULONG;
typedef LONG* PLONG;
typedef BYTE* PBYTE;
typedef CHAR* PCH;
typedef CHAR* PSZ;
typedef const CHAR* PCSZ;
typedef void* PVOID;

#define TRUE 1
#define FALSE 0

// Handles are 32-bit values: a slot index in the low half and a generation in the high half,
// so a handle to something already destroyed is recognised and refused.
typedef ULONG LHANDLE;
typedef LHANDLE HAB;
typedef LHANDLE HMQ;
typedef LHANDLE HWND;
typedef LHANDLE HPS;
typedef LHANDLE HPOINTER;
typedef LHANDLE HBITMAP;
typedef LHANDLE HINI;
typedef LHANDLE HMODULE;
typedef HWND* PHWND;

#define NULLHANDLE ((LHANDLE)0)

// Message parameters and results are pointer-sized, as PM's are.
typedef void* MPARAM;
typedef void* MRESULT;

#define MPVOID ((MPARAM)0)
#define MPFROMP(p) ((MPARAM)(p))
#define MPFROMLONG(l) ((MPARAM)(std::uintptr_t)(ULONG)(l))
#define MPFROMSHORT(s) ((MPARAM)(std::uintptr_t)(USHORT)(s))
#define MPFROM2SHORT(s1, s2) \
  ((MPARAM)(std::uintptr_t)((ULONG)(USHORT)(s1) | ((ULONG)(USHORT)(s2) << 16)))
#define LONGFROMMP(mp) ((ULONG)(std::uintptr_t)(mp))
#define PVOIDFROMMP(mp) ((PVOID)(mp))
#define SHORT1FROMMP(mp) ((USHORT)(std::uintptr_t)(mp))
#define SHORT2FROMMP(mp) ((USHORT)((std::uintptr_t)(mp) >> 16))

#define MRFROMLONG(l) ((MRESULT)(std::uintptr_t)(ULONG)(l))
#define MRFROMSHORT(s) ((MRESULT)(std::uintptr_t)(USHORT)(s))
#define MRFROM2SHORT(s1, s2) \
  ((MRESULT)(std::uintptr_t)((ULONG)(USHORT)(s1) | ((ULONG)(USHORT)(s2) << 16)))
#define LONGFROMMR(mr) ((ULONG)(std::uintptr_t)(mr))
#define SHORT1FROMMR(mr) ((USHORT)(std::uintptr_t)(mr))
#define SHORT2FROMMR(mr) ((USHORT)((std::uintptr_t)(mr) >> 16))

typedef struct _POINTL {
  LONG x;
  LONG y;
} POINTL;
typedef POINTL* PPOINTL;

typedef struct _RECTL {
  LONG xLeft;
  LONG yBottom;
  LONG xRight;
  LONG yTop;
} RECTL;
typedef RECTL* PRECTL;

typedef struct _QMSG {
  HWND hwnd;
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
  ULONG time;
  POINTL ptl;
  ULONG reserved;
} QMSG;
typedef QMSG* PQMSG;

typedef MRESULT (*PFNWP)(HWND, ULONG, MPARAM, MPARAM);

#define EXPENTRY
#define APIENTRY
