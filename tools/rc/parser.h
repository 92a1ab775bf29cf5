// SPDX-License-Identifier: MIT
// The statements of the resource script:
//
//   CODEPAGE n                          code page of the templates that follow (default 850)
//   POINTER id file   ICON id file      a pointer or icon file (RT_POINTER)
//   BITMAP id file                      a bitmap file (RT_BITMAP)
//   MENU id [codepage] { items }        items: MENUITEM "text", id [, style [, attribute]]
//                                              MENUITEM SEPARATOR
//                                              SUBMENU "text", id [, style [, attribute]] { items }
//   DLGTEMPLATE id [codepage] {
//     DIALOG "title", id, x, y, cx, cy, style [, frame creation flags] {
//       CONTROL text, id, x, y, cx, cy, class, style [PRESPARAMS id, value, ...]
//               [CTLDATA word, ...] [{ child controls }]
//     }
//   }
//
// BEGIN and END may stand for the braces. A CONTROL text is a string, or an id expression
// for statics that show a bitmap or icon resource. A class is a WC_ value or a quoted name.
// Numbers are expressions over the #defines read by the preprocessor.
#pragma once

#include "macros.h"
#include "model.h"

namespace rc {

ScriptDef Parse(const std::vector<Token>& tokens, const Macros& macros, const Location& end);

}  // namespace rc
