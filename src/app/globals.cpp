// The process-wide state: one instance each, zero, null or the built-in defaults at start.
#include "noctra.h"

SETTINGS Settings = {5, ID_CORNER_LOWER_LEFT, 0};
IDLESTATE IdleState;

HAB hab;
HWND hwndMainFrame;
HWND hwndControl;
HWND hwndMenu;
HWND hwndSlider;
HPOINTER hptrBlank;
