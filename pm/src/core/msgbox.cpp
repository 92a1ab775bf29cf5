// Message boxes (placeholder until the controls exist).
#include "core/internal.h"
#include "pm/pmwin.h"

ULONG WinMessageBox(HWND, HWND, PCSZ, PCSZ, ULONG, ULONG) { return MBID_ERROR; }
