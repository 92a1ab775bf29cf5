// SPDX-License-Identifier: MIT
#include "preprocessor.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace rc {

namespace fs = std::filesystem;

std::string ReadFileOrFail(const std::string& path, const Location& from) {
  // Binary mode hands the bytes on unchanged, line endings included.
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail(from, "cannot read '" + path + "'");
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

namespace {

constexpr int kMaxIncludeDepth = 32;

// Walks the script line by line and recurses into File through Include for each header found.
// Every level writes to the same out_ and once_, so a macro defined in a header is visible to the
// lines after its #include. The stack of open conditions is local to one File call, so an #if must
// be closed in the file that opened it.
class Preprocessor {
 public:
  explicit Preprocessor(const std::vector<std::string>& dirs) : dirs_(dirs) {}

  void File(const std::string& path, const Location& from, bool isScript, int depth) {
    // The script is depth 0, so 32 nested headers pass and the 33rd fails. This ends the recursion
    // of a header that includes itself unguarded.
    if (depth > kMaxIncludeDepth) Fail(from, "#include nested too deeply");
    // Canonical paths make two spellings of one file match. The check precedes the push, so a
    // skipped repeat is not listed again.
    if (once_.count(fs::weakly_canonical(path).string())) return;
    out_.files.push_back(path);
    const std::string content = ReadFileOrFail(path, from);
    struct Cond {
      bool active;    // this branch's lines count
      bool taken;     // some branch of this #if has been taken
      bool parentOn;  // the enclosing code counts
      Location where;
    };
    std::vector<Cond> conds;
    // The innermost entry is enough, because each entry's active flag already takes the enclosing
    // code into account.
    auto on = [&] { return conds.empty() || conds.back().active; };
    for (const SourceLine& line : SplitLines(path, content)) {
      const Location where{path, line.line};
      size_t first = line.text.find_first_not_of(" \t\f\v");
      if (first == std::string::npos) continue;
      if (line.text[first] != '#') {
        // Header lines are never tokenized, so C syntax unknown to the lexer does no harm there.
        if (isScript && on()) {
          auto tokens = Tokenize(path, line);
          out_.tokens.insert(out_.tokens.end(), tokens.begin(), tokens.end());
        }
        continue;
      }
      std::string rest = line.text.substr(first + 1);
      size_t nameStart = rest.find_first_not_of(" \t");
      if (nameStart == std::string::npos) continue;  // a lone '#'
      size_t nameEnd = nameStart;
      // Only letters belong to the name, so "#if(X)" splits into "if" and "(X)".
      while (nameEnd < rest.size() && std::isalpha(static_cast<unsigned char>(rest[nameEnd]))) {
        ++nameEnd;
      }
      const std::string directive = rest.substr(nameStart, nameEnd - nameStart);
      const SourceLine args{line.line, rest.substr(nameEnd)};

      if (directive == "if" || directive == "ifdef" || directive == "ifndef") {
        bool value = false;
        // In skipped code the condition is not evaluated, but an entry is still pushed so that the
        // matching #endif pops the right one.
        if (on()) value = Condition(directive, path, args, where);
        conds.push_back({on() && value, value, on(), where});
      } else if (directive == "elif") {
        if (conds.empty()) Fail(where, "#elif without #if");
        Cond& c = conds.back();
        // Evaluated only if the branch can still be taken: after "#if 1", an #elif is off whatever
        // its expression says.
        const bool value = c.parentOn && !c.taken && Condition("if", path, args, where);
        c.active = value;
        c.taken = c.taken || value;
      } else if (directive == "else") {
        if (conds.empty()) Fail(where, "#else without #if");
        Cond& c = conds.back();
        c.active = c.parentOn && !c.taken;
        c.taken = true;
      } else if (directive == "endif") {
        if (conds.empty()) Fail(where, "#endif without #if");
        conds.pop_back();
      } else if (!on()) {
        // Conditionals are handled above this test to keep nesting right in skipped code; the
        // directives below, #error and unknown ones included, count only in active code.
        continue;
      } else if (directive == "include") {
        Include(path, args, where, isScript, depth);
      } else if (directive == "define") {
        DefineMacro(path, args, where, isScript);
      } else if (directive == "undef") {
        auto tokens = Tokenize(path, args);
        if (tokens.size() != 1 || tokens[0].kind != TokenKind::Name) {
          Fail(where, "#undef needs one name");
        }
        out_.macros.Undefine(tokens[0].text);
      } else if (directive == "pragma") {
        if (args.text.find("once") != std::string::npos) {
          // Affects later includes only; the current pass reads on to the end of the file.
          once_.insert(fs::weakly_canonical(path).string());
        }
      } else if (directive == "error") {
        Fail(where, "#error" + args.text);
      } else {
        Fail(where, "unknown directive '#" + directive + "'");
      }
    }
    if (!conds.empty()) Fail(conds.back().where, "#if without #endif");
  }

  // Moves the result out, so it must be the last call.
  Preprocessed Take() { return std::move(out_); }

 private:
  bool Condition(const std::string& directive, const std::string& path, const SourceLine& args,
                 const Location& where) {
    auto tokens = Tokenize(path, args);
    if (directive != "if") {
      if (tokens.size() != 1 || tokens[0].kind != TokenKind::Name) {
        Fail(where, "#" + directive + " needs one name");
      }
      const bool d = out_.macros.Defined(tokens[0].text);
      return directive == "ifdef" ? d : !d;
    }
    size_t pos = 0;
    // Must come before Evaluate, since it also rewrites tokens in place. The zero entries live in
    // this copy and never reach out_.macros.
    const Macros scoped = ConditionMacros(tokens);
    const int64_t v = Evaluate(tokens, pos, scoped, where);
    if (pos != tokens.size()) Fail(where, "junk after #if expression");
    return v != 0;
  }

  // The macro table for an #if: unknown names read as 0, while defined() still sees them as
  // undefined because it is answered before expansion.
  Macros ConditionMacros(std::vector<Token>& tokens) {
    Macros scoped = out_.macros;
    for (size_t i = 0; i < tokens.size(); ++i) {
      if (tokens[i].IsName("defined")) {
        size_t j = i + 1;
        if (j < tokens.size() && tokens[j].Is("(")) ++j;
        if (j < tokens.size() && tokens[j].kind == TokenKind::Name) {
          // With X defined, "defined(X)" becomes "+ ( 1 )". Replacing the name also keeps the loop
          // below and macro expansion from touching X.
          tokens[j] = Token{TokenKind::Number, "", out_.macros.Defined(tokens[j].text) ? 1u : 0u,
                            tokens[j].where};
          // Drop "defined" (and keep any parentheses, which now hold a number).
          tokens[i] = Token{TokenKind::Punct, "+", 0, tokens[i].where};
        }
      }
    }
    for (const Token& t : tokens) {
      if (t.kind == TokenKind::Name && !scoped.Defined(t.text)) {
        scoped.Define(t.text,
                      Macro{{Token{TokenKind::Number, "0", 0, t.where}}, t.where, false, {}});
      }
    }
    return scoped;
  }

  void Include(const std::string& path, const SourceLine& args, const Location& where,
               bool isScript, int depth) {
    std::string spec = args.text;
    size_t a = spec.find_first_of("\"<");
    if (a == std::string::npos) Fail(where, "#include needs \"file\" or <file>");
    const char close = spec[a] == '"' ? '"' : '>';
    size_t b = spec.find(close, a + 1);
    if (b == std::string::npos) Fail(where, "#include name not closed");
    const std::string name = spec.substr(a + 1, b - a - 1);
    std::vector<fs::path> candidates;
    // The first existing candidate wins, so the including file's directory goes ahead of dirs_.
    if (close == '"') candidates.push_back(fs::path(path).parent_path() / name);
    for (const std::string& dir : dirs_) candidates.push_back(fs::path(dir) / name);
    for (const fs::path& c : candidates) {
      // With an error code, a path that cannot be examined counts as not found instead of
      // throwing.
      std::error_code ec;
      if (fs::is_regular_file(c, ec)) {
        // Passing false makes everything below a header a header too, even when the script started
        // the chain.
        File(c.lexically_normal().string(), where, false, depth + 1);
        return;
      }
    }
    if (isScript) Fail(where, "cannot find include file '" + name + "'");
  }

  void DefineMacro(const std::string& path, const SourceLine& args, const Location& where,
                   bool isScript) {
    const std::string& s = args.text;
    size_t i = s.find_first_not_of(" \t");
    if (i == std::string::npos ||
        !(std::isalpha(static_cast<unsigned char>(s[i])) || s[i] == '_')) {
      Fail(where, "#define needs a name");
    }
    size_t j = i;
    while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_')) ++j;
    Macro macro;
    macro.where = where;
    const std::string name = s.substr(i, j - i);
    // Only a parenthesis touching the name counts: "F(x)" is function-like, "F (x)" has the body
    // "(x)". Parameters and body are dropped, but the name still counts as defined.
    if (j < s.size() && s[j] == '(') {
      macro.functionLike = true;
      out_.macros.Define(name, std::move(macro));
      return;
    }
    try {
      macro.body = Tokenize(path, SourceLine{args.line, s.substr(j)});
    } catch (const CompileError& e) {
      if (isScript) throw;
      // The macro stays defined with an empty body and the lexer's reason, so a header may hold a
      // #define the lexer cannot read.
      macro.unreadable = e.diagnostic.reason;
    }
    out_.macros.Define(name, std::move(macro));
  }

  // A reference, so the caller's vector must outlive this object.
  const std::vector<std::string>& dirs_;
  std::set<std::string> once_;
  Preprocessed out_;
};

}  // namespace

Preprocessed Preprocess(const std::string& script, const std::vector<std::string>& includeDirs) {
  Preprocessor p(includeDirs);
  p.File(script, Location{script, 0}, true, 0);
  return p.Take();
}

}  // namespace rc
