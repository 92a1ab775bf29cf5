// SPDX-License-Identifier: MIT
// libFuzzer target: the DLGTEMPLATE reader on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "res/dialog_template.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto dlg = pm::res::ReadDialogTemplate({data, size});
  if (dlg) {
    for (const pm::res::DialogItem& item : dlg->items) (void)item.TextResourceId();
  }
  return 0;
}
