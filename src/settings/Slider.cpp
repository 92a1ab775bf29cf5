// The wait-time slider: set up by the settings load, read back at the end of every tick.
// The slider control itself is not there yet: the wait time stays as loaded.
#include "settings.h"

VOID SetUpSlider(HWND) {}

VOID ReadBackSlider(VOID) {}
