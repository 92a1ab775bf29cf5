// SPDX-License-Identifier: MIT
// Recursive descent over the script's tokens, one function per statement; values are
// range-checked for the field they go into.
#include "parser.h"

#include <set>

#include "pm/pmmenu.h"
#include "pm/pmres.h"

namespace rc {
namespace {

// Builds a ScriptDef from the preprocessed tokens, moving one cursor, pos_, forward through them.
// Script picks a function by the statement's keyword; menus and controls recurse for nested
// blocks, and numbers go through Value to the macro evaluator. A function either consumes its
// construct or throws through Fail, so Parse returns a whole script or nothing. Two things carry
// over between statements: the current code page, which affects only later menus and dialogs, and
// the set of ids already taken.
constexpr uint16_t kDefaultCodepage = 850;
// The same 16 bits as -1, the "no id" value that U16 accepts.
constexpr uint16_t kSeparatorId = 0xFFFF;
constexpr uint16_t kClassFrame = 1;

// Good for one pass over one script. Tokens and macros are held by reference and must outlive it.
class Parser {
 public:
  Parser(const std::vector<Token>& tokens, const Macros& macros, const Location& end)
      : t_(tokens), macros_(macros), end_(end) {}

  ScriptDef Script() {
    ScriptDef script;
    while (pos_ < t_.size()) {
      // The reference points into the token vector, not at the cursor, so it stays valid while the
      // statement's function reads on.
      const Token& t = Next();
      if (t.IsName("CODEPAGE")) {
        codepage_ = U16(Value(), "code page", t.where);
      } else if (t.IsName("POINTER") || t.IsName("ICON")) {
        // Both keywords give the same type, so they also share one range of ids.
        script.images.push_back(Image(RT_POINTER, t));
      } else if (t.IsName("BITMAP")) {
        script.images.push_back(Image(RT_BITMAP, t));
      } else if (t.IsName("MENU")) {
        script.menus.push_back(Menu(t));
      } else if (t.IsName("DLGTEMPLATE")) {
        script.dialogs.push_back(DialogTemplate(t));
      } else {
        Fail(t.where, "resource statement expected, found '" + t.text + "'");
      }
    }
    return script;
  }

 private:
  // Throws at the end of the tokens, so optional lookahead must test AtEnd first, as the Peek
  // helpers below do.
  const Token& Peek() const {
    if (pos_ >= t_.size()) Fail(end_, "unexpected end of script");
    return t_[pos_];
  }
  const Token& Next() {
    const Token& t = Peek();
    ++pos_;
    return t;
  }
  bool AtEnd() const { return pos_ >= t_.size(); }
  // Never throws, which makes it fit for building error messages at the end of the script.
  const Location& Here() const { return AtEnd() ? end_ : t_[pos_].where; }

  // Braces and BEGIN/END are interchangeable, and an opener need not be closed by its own kind.
  bool PeekOpen() const { return !AtEnd() && (t_[pos_].Is("{") || t_[pos_].IsName("BEGIN")); }
  bool PeekClose() const { return !AtEnd() && (t_[pos_].Is("}") || t_[pos_].IsName("END")); }
  void Open(const char* what) {
    if (!PeekOpen()) Fail(Here(), std::string("'{' expected after ") + what);
    ++pos_;
  }
  bool PeekComma() const { return !AtEnd() && t_[pos_].Is(","); }
  void Comma(const char* after) {
    if (!PeekComma()) Fail(Here(), std::string("',' expected after ") + after);
    ++pos_;
  }

  int64_t Value() {
    // Checked before evaluating so that the message can name the token found.
    if (!StartsExpression(t_, pos_)) {
      Fail(Here(), AtEnd() ? "value expected" : "value expected, found '" + Peek().text + "'");
    }
    return Evaluate(t_, pos_, macros_, Here());
  }

  // 16-bit fields take -32768 to 65535, so -1 and 0xFFFF both mean "no id".
  static uint16_t U16(int64_t v, const char* what, const Location& where) {
    if (v < -32768 || v > 0xFFFF) {
      Fail(where, std::string(what) + " " + std::to_string(v) + " does not fit 16 bits");
    }
    return static_cast<uint16_t>(v);
  }
  static int16_t S16(int64_t v, const char* what, const Location& where) {
    // Unlike U16, this refuses 65535: a coordinate of -1 must be written as a negative number.
    if (v < -32768 || v > 32767) {
      Fail(where, std::string(what) + " " + std::to_string(v) + " out of range");
    }
    return static_cast<int16_t>(v);
  }
  static uint32_t U32(int64_t v, const char* what, const Location& where) {
    if (v < INT32_MIN || v > static_cast<int64_t>(UINT32_MAX)) {
      Fail(where, std::string(what) + " " + std::to_string(v) + " does not fit 32 bits");
    }
    // Values arrive signed, so a style of 0x80000000 comes in as -2147483648 and this cast
    // restores its bits.
    return static_cast<uint32_t>(v);
  }
  uint16_t U16Value(const char* what) {
    // Copied before Value moves the cursor, so a range error points at the start of the value and
    // not at what follows it.
    const Location where = Here();
    return U16(Value(), what, where);
  }
  int16_t S16Value(const char* what) {
    const Location where = Here();
    return S16(Value(), what, where);
  }
  uint32_t U32Value(const char* what) {
    const Location where = Here();
    return U32(Value(), what, where);
  }

  // Adjacent strings join, as in C.
  std::string String(const char* what) {
    if (AtEnd() || Peek().kind != TokenKind::String) {
      Fail(Here(), std::string("quoted ") + what + " expected");
    }
    std::string s;
    while (!AtEnd() && Peek().kind == TokenKind::String) s += Next().text;
    // A \0 or \x00 escape can put a NUL in the text; presentation parameters, for one, are stored
    // with a NUL as terminator.
    if (s.find('\0') != std::string::npos) Fail(Here(), std::string(what) + " holds a NUL");
    return s;
  }

  uint16_t ResourceId(const Token& keyword) {
    const uint16_t id = U16Value("resource id");
    const uint16_t type = keyword.IsName("MENU")          ? RT_MENU
                          : keyword.IsName("DLGTEMPLATE") ? RT_DIALOG
                          : keyword.IsName("BITMAP")      ? RT_BITMAP
                                                          : RT_POINTER;
    // Ids are unique per type, not overall: MENU 5 and BITMAP 5 may coexist, but ICON 5 after
    // POINTER 5 is refused.
    if (!seen_.insert({type, id}).second) {
      Fail(keyword.where, keyword.text + " " + std::to_string(id) + " defined twice");
    }
    return id;
  }

  // Memory options of other resource compilers mean nothing here and are skipped.
  void SkipLoadOptions() {
    static const std::set<std::string> kOptions{"PRELOAD",     "LOADONCALL", "MOVEABLE", "FIXED",
                                                "DISCARDABLE", "PURE",       "IMPURE"};
    while (!AtEnd() && Peek().kind == TokenKind::Name && kOptions.count(Peek().text)) ++pos_;
  }

  uint16_t OptionalCodepage() {
    // Options must be skipped first; they are names, and StartsExpression would take one for the
    // start of a code page.
    SkipLoadOptions();
    // The opener is tested before the expression because BEGIN is a name too. Without a number,
    // the code page of the last CODEPAGE statement applies, or the default.
    if (PeekOpen() || AtEnd() || !StartsExpression(t_, pos_)) return codepage_;
    return U16Value("code page");
  }

  ImageDef Image(uint16_t type, const Token& keyword) {
    ImageDef image;
    image.type = type;
    image.where = keyword.where;
    image.id = ResourceId(keyword);
    SkipLoadOptions();
    // Takes a single token, so adjacent strings are not joined. An unquoted name such as
    // monitor.ptr works because the lexer keeps dots in names; a path with slashes needs quotes.
    const Token& file = Next();
    if (file.kind != TokenKind::String && file.kind != TokenKind::Name) {
      Fail(file.where, "file name expected after " + keyword.text);
    }
    image.file = file.text;
    return image;
  }

  MenuDef Menu(const Token& keyword) {
    MenuDef menu;
    menu.where = keyword.where;
    menu.id = ResourceId(keyword);
    menu.codepage = OptionalCodepage();
    menu.items = MenuItems("MENU");
    return menu;
  }

  // Reads one braced list, both braces included, and calls itself for each SUBMENU. The argument
  // only names the construct in the error about a missing opener.
  std::vector<MenuItemDef> MenuItems(const char* after) {
    Open(after);
    std::vector<MenuItemDef> items;
    // PeekClose is false at the end of the tokens, so an unclosed list ends in the error thrown by
    // Next rather than looping.
    while (!PeekClose()) {
      const Token& t = Next();
      MenuItemDef item;
      item.where = t.where;
      // Looks one token ahead, since a separator starts with the same keyword as an ordinary item
      // but has no text or id.
      if (t.IsName("MENUITEM") && !AtEnd() && Peek().IsName("SEPARATOR")) {
        ++pos_;
        item.id = kSeparatorId;
        item.style = MIS_SEPARATOR;
        item.attribute = MIA_DISABLED;  // a separator cannot be chosen
      } else if (t.IsName("MENUITEM") || t.IsName("SUBMENU")) {
        const bool sub = t.IsName("SUBMENU");
        item.text = String("menu item text");
        Comma("the item text");
        item.id = U16Value("menu item id");
        item.style = sub ? MIS_TEXT | MIS_SUBMENU : MIS_TEXT;
        if (PeekComma()) {
          ++pos_;
          // A given style replaces the default instead of adding to it, hence the checks below: a
          // SUBMENU with its own style must name MIS_SUBMENU again. The attribute can only follow
          // a style.
          item.style = U16Value("menu item style");
          if (PeekComma()) {
            ++pos_;
            item.attribute = U16Value("menu item attribute");
          }
        }
        if (sub) {
          if (!(item.style & MIS_SUBMENU)) Fail(t.where, "SUBMENU style lacks MIS_SUBMENU");
          item.submenu = MenuItems("SUBMENU");
        } else if (item.style & MIS_SUBMENU) {
          Fail(t.where, "MENUITEM with MIS_SUBMENU: use SUBMENU");
        }
        // An empty text is accepted without MIS_TEXT; only text that the style leaves out is
        // refused.
        if (!(item.style & MIS_TEXT) && !item.text.empty()) {
          Fail(t.where, "menu item has a text but no MIS_TEXT");
        }
      } else {
        Fail(t.where, "MENUITEM or SUBMENU expected, found '" + t.text + "'");
      }
      items.push_back(std::move(item));
    }
    ++pos_;
    return items;
  }

  // Reads a template holding exactly one DIALOG. The dialog itself becomes the frame control, and
  // the controls in its block become the frame's children.
  DialogDef DialogTemplate(const Token& keyword) {
    DialogDef dlg;
    dlg.where = keyword.where;
    dlg.id = ResourceId(keyword);
    dlg.codepage = OptionalCodepage();
    Open("DLGTEMPLATE");
    const Token& t = Next();
    if (!t.IsName("DIALOG")) Fail(t.where, "DIALOG expected, found '" + t.text + "'");
    ControlDef& frame = dlg.frame;
    frame.where = t.where;
    frame.text = String("dialog title");
    Comma("the dialog title");
    frame.id = U16Value("dialog id");
    Geometry(frame);
    Comma("the dialog size");
    frame.style = U32Value("dialog style");
    frame.classIndex = kClassFrame;
    if (PeekComma()) {
      ++pos_;
      const uint32_t flags = U32Value("frame creation flags");
      // Stored low byte first: flags of 0x1234 become 34 12 00 00. As this fills the control data,
      // a CTLDATA option after the flags is refused as a second one.
      frame.ctlData = std::vector<uint8_t>{
          static_cast<uint8_t>(flags), static_cast<uint8_t>(flags >> 8),
          static_cast<uint8_t>(flags >> 16), static_cast<uint8_t>(flags >> 24)};
    }
    ControlOptions(frame);
    if (PeekOpen()) frame.children = Controls("DIALOG");
    // The block after DIALOG is optional and Controls eats its closer, so this one belongs to
    // DLGTEMPLATE.
    if (!PeekClose()) Fail(Here(), "'}' expected to close DLGTEMPLATE");
    ++pos_;
    return dlg;
  }

  // Consumes the comma before x but not the one after cy, which the callers expect themselves.
  void Geometry(ControlDef& c) {
    Comma("the id");
    c.x = S16Value("x");
    Comma("x");
    c.y = S16Value("y");
    Comma("y");
    c.cx = S16Value("cx");
    Comma("cx");
    c.cy = S16Value("cy");
  }

  // Reads one braced list of controls, closer included, and calls itself when a control has a
  // block of its own.
  std::vector<ControlDef> Controls(const char* after) {
    Open(after);
    std::vector<ControlDef> controls;
    while (!PeekClose()) {
      const Token& t = Next();
      if (!t.IsName("CONTROL")) Fail(t.where, "CONTROL expected, found '" + t.text + "'");
      ControlDef c;
      c.where = t.where;
      // A quoted string is the text itself; anything else is read as the id of a resource.
      if (!AtEnd() && Peek().kind == TokenKind::String) {
        c.text = String("control text");
      } else {
        c.textResource = U16Value("resource id");
      }
      Comma("the control text");
      c.id = U16Value("control id");
      Geometry(c);
      Comma("the control size");
      if (!AtEnd() && Peek().kind == TokenKind::String) {
        c.className = String("class name");
        if (c.className.empty()) Fail(t.where, "empty class name");
      } else {
        const Location where = Here();
        // 0xFFFF0003 is evaluated as -65533; the unsigned cast brings back its bits, the high word
        // passes the test and the index is 3. A plain 3 is refused.
        const int64_t cls = Value();
        // Predefined classes are 0xFFFF00nn pointers; their index is the low word.
        if ((static_cast<uint32_t>(cls) & 0xFFFF0000u) != 0xFFFF0000u) {
          Fail(where, "class must be a WC_ class or a quoted class name");
        }
        c.classIndex = static_cast<uint16_t>(cls);
      }
      Comma("the class");
      c.style = U32Value("control style");
      ControlOptions(c);
      if (PeekOpen()) c.children = Controls("CONTROL");
      controls.push_back(std::move(c));
    }
    ++pos_;
    return controls;
  }

  // Accepts options in any order and number until another token follows, which it leaves for the
  // caller. PRESPARAMS may repeat; control data may be given once.
  void ControlOptions(ControlDef& c) {
    for (;;) {
      if (!AtEnd() && Peek().IsName("PRESPARAMS")) {
        ++pos_;
        PresParamDef p;
        p.id = U32Value("presentation parameter id");
        // Strings and numbers may be mixed and are packed without padding: "ab", 1 gives 61 62 00
        // 01 00 00 00. At least one value is required.
        do {
          Comma("the presentation parameter");
          if (!AtEnd() && Peek().kind == TokenKind::String) {
            const std::string s = String("presentation parameter");
            p.value.insert(p.value.end(), s.begin(), s.end());
            p.value.push_back(0);
          } else {
            const uint32_t v = U32Value("presentation parameter value");
            for (int b = 0; b < 4; ++b) p.value.push_back(static_cast<uint8_t>(v >> (8 * b)));
          }
        } while (PeekComma());
        c.presParams.push_back(std::move(p));
      } else if (!AtEnd() && Peek().IsName("CTLDATA")) {
        const Location where = Next().where;
        if (c.ctlData) Fail(where, "control data given twice");
        std::vector<uint8_t> data;
        // Words are stored low byte first, so 0x0102 becomes 02 01. The first word follows the
        // keyword without a comma.
        for (;;) {
          const uint16_t w = U16Value("control data word");
          data.push_back(static_cast<uint8_t>(w));
          data.push_back(static_cast<uint8_t>(w >> 8));
          if (!PeekComma()) break;
          ++pos_;
        }
        c.ctlData = std::move(data);
      } else {
        return;
      }
    }
  }

  const std::vector<Token>& t_;
  const Macros& macros_;
  // A copy, unlike the tokens and macros, so the caller's location need not outlive the parser.
  Location end_;
  size_t pos_ = 0;
  uint16_t codepage_ = kDefaultCodepage;
  // Pairs of type and id, filled by ResourceId across the whole script.
  std::set<std::pair<uint16_t, uint16_t>> seen_;
};

}  // namespace

// The parser lives only for this call; CompileError from any statement passes through to the
// caller.
ScriptDef Parse(const std::vector<Token>& tokens, const Macros& macros, const Location& end) {
  Parser p(tokens, macros, end);
  return p.Script();
}

}  // namespace rc
