// The Activation Corner and About dialogs: not there yet; the commands do nothing until the
// dialog manager exists.
#include "ui.h"

VOID ShowCornerDialog(HWND) {}

VOID ShowAboutDialog(HWND) {}
