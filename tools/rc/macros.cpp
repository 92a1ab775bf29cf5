// SPDX-License-Identifier: MIT
// Precedence climbing over a token vector; a name is replaced by the value of its macro's
// body, evaluated on its own (bodies of object-like macros are whole expressions in the
// headers we read). A cast is a parenthesised name that is not a macro, followed by an operand.
#include "macros.h"

namespace rc {

// Computes the value of an integer expression held as tokens, looking names up in the macro table.
// Evaluate starts an Evaluator at the caller's position; Binary handles operators by precedence,
// Unary handles prefixes and casts, and Primary handles numbers, parentheses, defined and names. A
// name goes to Expand, which runs a second Evaluator over the macro's body. The position is shared
// by reference, so the caller sees how far reading went. Macros are judged when used, not when
// defined.
const Macro* Macros::Find(const std::string& name) const {
  auto it = table_.find(name);
  return it == table_.end() ? nullptr : &it->second;
}

namespace {

// Stops macros that refer to themselves: with A defined as A, the chain of evaluators ends here
// instead of exhausting the stack.
constexpr int kMaxExpansionDepth = 64;

// PM's compilers had 32-bit int and long: every result wraps to 32 bits, read as signed, so
// ~0xFFFFFFFE is 1 and 0x80000000 | 1 stays a valid style.
int64_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

// Reads one token vector from a shared position. It holds references only, so the tokens, macros
// and location must outlive it.
class Evaluator {
 public:
  Evaluator(const std::vector<Token>& tokens, size_t& pos, const Macros& macros,
            const Location& where, int depth)
      : t_(tokens), pos_(pos), macros_(macros), where_(where), depth_(depth) {}

  int64_t Expression() { return Binary(0); }

 private:
  // Null past the end, so callers test the pointer before using it.
  const Token* Peek(size_t ahead = 0) const {
    return pos_ + ahead < t_.size() ? &t_[pos_ + ahead] : nullptr;
  }
  const Location& Here() const { return Peek() ? Peek()->where : where_; }

  // A higher number binds tighter. Any other token, such as a comma or a closing parenthesis,
  // gives -1 and so ends the expression.
  static int Precedence(const Token& t) {
    if (t.kind != TokenKind::Punct) return -1;
    static const struct {
      const char* op;
      int prec;
    } kOps[] = {{"||", 1}, {"&&", 2}, {"|", 3}, {"^", 4},  {"&", 5},  {"==", 6},
                {"!=", 6}, {"<", 7},  {">", 7}, {"<=", 7}, {">=", 7}, {"<<", 8},
                {">>", 8}, {"+", 9},  {"-", 9}, {"*", 10}, {"/", 10}, {"%", 10}};
    for (const auto& o : kOps) {
      if (t.text == o.op) return o.prec;
    }
    return -1;
  }

  int64_t Binary(int minPrec) {
    int64_t lhs = Unary();
    for (;;) {
      const Token* op = Peek();
      if (!op) return lhs;
      const int prec = Precedence(*op);
      if (prec < 0 || prec < minPrec) return lhs;
      ++pos_;
      // Asking for prec + 1 makes operators of equal rank group from the left: in 10 - 4 - 3 the
      // right side stops at 4, giving 6 and then 3. With prec alone the result would be 9.
      const int64_t rhs = Binary(prec + 1);
      lhs = Wrap(Apply(*op, lhs, rhs));
    }
  }

  int64_t Apply(const Token& op, int64_t a, int64_t b) {
    // Operands are sign-extended 32-bit values. Unsigned copies keep the arithmetic free of signed
    // overflow, and Binary wraps the result back to 32 bits.
    const uint64_t ua = static_cast<uint64_t>(a), ub = static_cast<uint64_t>(b);
    const std::string& o = op.text;
    if (o == "||") return a || b;
    if (o == "&&") return a && b;
    if (o == "|") return static_cast<int64_t>(ua | ub);
    if (o == "^") return static_cast<int64_t>(ua ^ ub);
    if (o == "&") return static_cast<int64_t>(ua & ub);
    if (o == "==") return a == b;
    if (o == "!=") return a != b;
    if (o == "<") return a < b;
    if (o == ">") return a > b;
    if (o == "<=") return a <= b;
    if (o == ">=") return a >= b;
    if (o == "<<" || o == ">>") {
      // Shifting a 32-bit value by 32 or more, or by a negative count, is undefined in C++.
      if (b < 0 || b > 31) Fail(op.where, "shift count out of range");
      const uint32_t u = static_cast<uint32_t>(a);
      // Right shifts fill with zeros, so 0x80000000 >> 31 is 1 and not -1. Left shifts run in 64
      // bits and are cut by Wrap.
      return o == "<<" ? static_cast<int64_t>(u) << b : u >> b;
    }
    if (o == "+") return static_cast<int64_t>(ua + ub);
    if (o == "-") return static_cast<int64_t>(ua - ub);
    if (o == "*") return static_cast<int64_t>(ua * ub);
    // Only / and % get this far, so the test covers both.
    if (b == 0) Fail(op.where, "division by zero");
    if (a == INT64_MIN && b == -1) Fail(op.where, "division overflows");
    return o == "/" ? a / b : a % b;
  }

  // Tells (PCSZ)0xffff0003UL from a parenthesised value. In (FOO) | 1 the | starts no operand, so
  // an undefined FOO is no cast and gets reported as an unknown name.
  bool IsCast() const {
    const Token* open = Peek();
    const Token* name = Peek(1);
    const Token* close = Peek(2);
    if (!open || !name || !close || !open->Is("(") || name->kind != TokenKind::Name ||
        !close->Is(")") || macros_.Defined(name->text) || name->text == "defined") {
      return false;
    }
    return StartsExpression(t_, pos_ + 3);
  }

  int64_t Unary() {
    const Token* t = Peek();
    if (!t) Fail(where_, "expression expected");
    if (t->Is("-") || t->Is("~") || t->Is("!") || t->Is("+")) {
      ++pos_;
      // Recursion lets prefixes stack and bind tighter than binary operators: -~5 is -(-6), or 6.
      const int64_t v = Unary();
      if (t->text == "-") return Wrap(-v);
      if (t->text == "~") return Wrap(~v);
      if (t->text == "!") return !v;
      return v;
    }
    if (IsCast()) {
      // The type name is dropped without converting: (USHORT)0x12345 keeps its full value.
      pos_ += 3;
      return Unary();
    }
    return Primary();
  }

  int64_t Primary() {
    const Token* t = Peek();
    if (!t) Fail(where_, "expression expected");
    if (t->kind == TokenKind::Number) {
      ++pos_;
      if (t->value > UINT32_MAX) Fail(t->where, "number " + t->text + " does not fit 32 bits");
      // Large literals turn negative here: 0xFFFFFFFF becomes -1.
      return Wrap(static_cast<int64_t>(t->value));
    }
    if (t->Is("(")) {
      ++pos_;
      const int64_t v = Expression();
      if (!Peek() || !Peek()->Is(")")) Fail(Here(), "')' expected");
      ++pos_;
      return v;
    }
    // Must come before the plain name case, which would try to expand the word. The name that
    // follows is looked up, not evaluated.
    if (t->IsName("defined")) {
      ++pos_;
      const bool paren = Peek() && Peek()->Is("(");
      if (paren) ++pos_;
      if (!Peek() || Peek()->kind != TokenKind::Name) Fail(Here(), "name expected after defined");
      const bool d = macros_.Defined(Peek()->text);
      ++pos_;
      if (paren) {
        if (!Peek() || !Peek()->Is(")")) Fail(Here(), "')' expected");
        ++pos_;
      }
      return d;
    }
    if (t->kind == TokenKind::Name) {
      ++pos_;
      return Expand(*t);
    }
    Fail(t->where, "expression expected before '" + t->text + "'");
  }

  int64_t Expand(const Token& name) {
    const Macro* m = macros_.Find(name.text);
    if (!m) Fail(name.where, "unknown name '" + name.text + "'");
    if (m->functionLike) {
      Fail(name.where, "'" + name.text + "' is a function-like macro; only values are read");
    }
    if (!m->unreadable.empty()) {
      Fail(name.where, "'" + name.text + "' (defined at " + m->where.file + ":" +
                           std::to_string(m->where.line) + ") is no value: " + m->unreadable);
    }
    if (m->body.empty()) Fail(name.where, "'" + name.text + "' is defined empty");
    if (depth_ >= kMaxExpansionDepth) Fail(name.where, "'" + name.text + "' expands endlessly");
    size_t pos = 0;
    // The body is evaluated as a unit with its own position: with A defined as 1+2, A*3 is 9,
    // where C's textual replacement gives 7.
    Evaluator inner(m->body, pos, macros_, name.where, depth_ + 1);
    int64_t v = 0;
    try {
      v = inner.Expression();
    } catch (const CompileError& e) {
      // Moves the error to the place of use and keeps the inner reason; nested macros each add
      // their name in front.
      Fail(name.where, "in the value of '" + name.text + "': " + e.diagnostic.reason);
    }
    // Leftover tokens mean the body is more than one expression, for example "1 2".
    if (pos != m->body.size()) {
      Fail(name.where, "the value of '" + name.text + "' (" + m->where.file + ":" +
                           std::to_string(m->where.line) + ") is no plain integer expression");
    }
    return v;
  }

  const std::vector<Token>& t_;
  size_t& pos_;
  const Macros& macros_;
  const Location& where_;
  int depth_;
};

}  // namespace

// Looks at one token only. Any name counts, defined or not, so callers must rule out keywords
// first.
bool StartsExpression(const std::vector<Token>& tokens, size_t pos) {
  if (pos >= tokens.size()) return false;
  const Token& t = tokens[pos];
  return t.kind == TokenKind::Number || t.kind == TokenKind::Name || t.Is("(") || t.Is("-") ||
         t.Is("~") || t.Is("!") || t.Is("+");
}

// The location is used for errors when the tokens run out. A failure throws CompileError.
int64_t Evaluate(const std::vector<Token>& tokens, size_t& pos, const Macros& macros,
                 const Location& where) {
  Evaluator e(tokens, pos, macros, where, 0);
  return e.Expression();
}

}  // namespace rc
