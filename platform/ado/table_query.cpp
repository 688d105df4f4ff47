/*
 * Answers a small SELECT language over rows held in memory, for sources without a query engine of
 * their own. ParseTableQuery cuts the text into tokens, and a recursive descent parser turns them
 * into a TableQuery whose WHERE part is a tree of conditions. RunTableQuery then ties the tree's
 * column names to positions, filters, sorts, and either counts the rows or narrows them to the
 * chosen columns, handing the result out as a MemoryCursor. Names are matched without regard to
 * case. Errors travel as a text beside a false return.
 */
#include "platform/ado/table_query.h"

#include "platform/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace platform::ado::detail {

// A node of the WHERE tree. And and Or use both branches, Not only the left one; the other kinds
// are leaves with a column, and Compare and Like add a literal. op is filled for Compare alone.
struct Condition {
  enum Kind { And, Or, Not, Compare, Like, IsNull, IsNotNull } kind = Compare;
  std::string column;
  std::string op;
  Variant literal;
  std::shared_ptr<Condition> left, right;
  size_t index = 0;  // the column's position, set when the query runs
};

namespace {

// Word is an unquoted run that may be a keyword or a name; Name came in brackets or backticks and
// is never taken for a keyword, so [Order] can name a column. Text holds a literal without its
// quotes.
struct Token {
  enum Kind { End, Word, Name, Text, Number, Symbol } kind = End;
  std::string text;
};

bool WordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
         static_cast<unsigned char>(c) >= 0x80;
}

// Cuts the whole text before parsing begins, so an unclosed quote or a strange character is
// reported ahead of any grammar error.
bool Tokenize(std::string_view s, std::vector<Token>& tokens, std::string& error) {
  size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++i;
    } else if (c == '[' || c == '`') {
      char close = c == '[' ? ']' : '`';
      // The first closing mark ends the name; there is no doubling here as there is in text
      // literals.
      size_t end = s.find(close, i + 1);
      if (end == std::string_view::npos) {
        error = "A name is not closed with " + std::string(1, close) + ".";
        return false;
      }
      tokens.push_back({Token::Name, std::string(s.substr(i + 1, end - i - 1))});
      i = end + 1;
    } else if (c == '\'' || c == '"') {
      std::string text;
      size_t j = i + 1;
      for (;; ++j) {
        if (j >= s.size()) {
          error = "A text literal is not closed.";
          return false;
        }
        if (s[j] == c) {
          // A doubled quote stands for one quote of the text: 'it''s' gives it's. Both characters
          // are stepped over, this one here and the other by the loop.
          if (j + 1 < s.size() && s[j + 1] == c) {
            text += c;
            ++j;
            continue;
          }
          break;
        }
        text += s[j];
      }
      tokens.push_back({Token::Text, text});
      i = j + 1;
    } else if ((c >= '0' && c <= '9') || (c == '.' && i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '9')) {
      // A sign is not part of the number; it becomes a Symbol that Comparison puts together with
      // the digits.
      size_t j = i;
      while (j < s.size() && ((s[j] >= '0' && s[j] <= '9') || s[j] == '.')) ++j;
      tokens.push_back({Token::Number, std::string(s.substr(i, j - i))});
      i = j;
    } else if (WordChar(c)) {
      size_t j = i;
      while (j < s.size() && WordChar(s[j])) ++j;
      tokens.push_back({Token::Word, std::string(s.substr(i, j - i))});
      i = j;
    } else {
      // Pairs are tried before single characters, or <= would fall apart into < and =. At the last
      // character the view is one long and matches no pair.
      std::string_view two = s.substr(i, 2);
      if (two == "<>" || two == "!=" || two == "<=" || two == ">=") {
        tokens.push_back({Token::Symbol, std::string(two)});
        i += 2;
      } else if (std::string_view("=<>(),*;-").find(c) != std::string_view::npos) {
        tokens.push_back({Token::Symbol, std::string(1, c)});
        ++i;
      } else {
        error = "Unexpected character '" + std::string(1, c) + "' in the query.";
        return false;
      }
    }
  }
  // The default token is End. The parser reads the current token without a bounds check and counts
  // on this one being there.
  tokens.push_back({});
  return true;
}

// Each grammar method consumes tokens from pos_ and leaves it at the first one it does not use. A
// method that fails has already put its message into error_, so its callers just pass the failure
// up.
class Parser {
 public:
  // The error is held by reference and must outlive the parser. It should come in empty, as Fail
  // keeps a text that is already there.
  Parser(std::vector<Token> tokens, std::string& error) : tokens_(std::move(tokens)), error_(error) {}

  bool Query(TableQuery& q) {
    if (!Keyword("SELECT")) return Fail("The query must start with SELECT.");
    if (Symbol("*")) {
      q.all_columns = true;
    } else if (PeekKeyword("COUNT") && tokens_[pos_ + 1].text == "(") {
      // COUNT is the function only when a parenthesis follows, so a column named COUNT can still
      // be selected. Looking one token ahead stays in range because a Word is never the last
      // token.
      pos_ += 2;
      if (!Symbol("*") || !Symbol(")")) return Fail("Only COUNT(*) is supported.");
      q.count = true;
    } else {
      do {
        std::string name;
        if (!NameToken(name)) return Fail("A column name is expected after SELECT.");
        q.columns.push_back(name);
      } while (Symbol(","));
    }
    if (!Keyword("FROM")) return Fail("FROM is expected.");
    if (!NameToken(q.table)) return Fail("A table name is expected after FROM.");
    // A null tree means the condition did not parse, and Or has reported why.
    if (Keyword("WHERE") && !(q.where = Or())) return false;
    if (Keyword("ORDER")) {
      if (!Keyword("BY")) return Fail("BY is expected after ORDER.");
      do {
        std::string name;
        if (!NameToken(name)) return Fail("A column name is expected after ORDER BY.");
        bool descending = Keyword("DESC");
        // ASC is the default, so it is consumed if present and its result ignored.
        if (!descending) Keyword("ASC");
        q.order.emplace_back(name, descending);
      } while (Symbol(","));
    }
    Symbol(";");
    // Whatever the grammar did not use is an error, so clauses such as GROUP BY are refused rather
    // than dropped.
    if (tokens_[pos_].kind != Token::End) return Fail("Unexpected \"" + tokens_[pos_].text + "\" in the query.");
    return true;
  }

 private:
  // The first message stays, being the one nearest to the cause. Returns false so that callers can
  // fail and return in one step.
  bool Fail(std::string message) {
    if (error_.empty()) error_ = std::move(message);
    return false;
  }
  bool PeekKeyword(const char* word) const {
    return tokens_[pos_].kind == Token::Word && EqualsNoCase(tokens_[pos_].text, word);
  }
  // Moves on only when the word matches, which lets callers try optional keywords one after
  // another.
  bool Keyword(const char* word) {
    if (!PeekKeyword(word)) return false;
    ++pos_;
    return true;
  }
  bool Symbol(const char* symbol) {
    if (tokens_[pos_].kind != Token::Symbol || tokens_[pos_].text != symbol) return false;
    ++pos_;
    return true;
  }
  // Any word passes, keywords included; nothing here treats a word as reserved.
  bool NameToken(std::string& name) {
    const Token& t = tokens_[pos_];
    if (t.kind != Token::Word && t.kind != Token::Name) return false;
    name = t.text;
    ++pos_;
    return true;
  }

  std::shared_ptr<Condition> Join(Condition::Kind kind, std::shared_ptr<Condition> l, std::shared_ptr<Condition> r) {
    auto c = std::make_shared<Condition>();
    c->kind = kind;
    c->left = std::move(l);
    c->right = std::move(r);
    return c;
  }

  // The lowest level of binding: a = 1 OR b = 2 AND c = 3 becomes Or(a, And(b, c)), as each
  // operand is read by And first. Chains grow to the left, so a OR b OR c is Or(Or(a, b), c).
  std::shared_ptr<Condition> Or() {
    auto left = And();
    while (left && Keyword("OR")) {
      auto right = And();
      if (!right) return nullptr;
      left = Join(Condition::Or, left, right);
    }
    return left;
  }

  std::shared_ptr<Condition> And() {
    auto left = Not();
    while (left && Keyword("AND")) {
      auto right = Not();
      if (!right) return nullptr;
      left = Join(Condition::And, left, right);
    }
    return left;
  }

  // NOT takes just the next condition: NOT a = 1 AND b = 2 is And(Not(a), b). Parentheses start
  // again at Or, which is how they override the order of binding.
  std::shared_ptr<Condition> Not() {
    if (Keyword("NOT")) {
      auto inner = Not();
      return inner ? Join(Condition::Not, inner, nullptr) : nullptr;
    }
    if (Symbol("(")) {
      auto inner = Or();
      if (inner && !Symbol(")")) {
        Fail("A closing parenthesis is missing.");
        return nullptr;
      }
      return inner;
    }
    return Comparison();
  }

  // The column stands on the left and a literal on the right; comparing two columns is not part of
  // the grammar.
  std::shared_ptr<Condition> Comparison() {
    auto c = std::make_shared<Condition>();
    if (!NameToken(c->column)) {
      Fail("A column name is expected in the condition.");
      return nullptr;
    }
    if (Keyword("IS")) {
      c->kind = Keyword("NOT") ? Condition::IsNotNull : Condition::IsNull;
      if (!Keyword("NULL")) {
        Fail("NULL is expected after IS.");
        return nullptr;
      }
      return c;
    }
    if (Keyword("LIKE")) {
      c->kind = Condition::Like;
    } else {
      const Token& t = tokens_[pos_];
      static const char* kOps[] = {"=", "<>", "!=", "<", ">", "<=", ">="};
      if (t.kind != Token::Symbol || std::none_of(std::begin(kOps), std::end(kOps), [&](const char* op) {
            return t.text == op;
          })) {
        Fail("A comparison is expected after " + c->column + ".");
        return nullptr;
      }
      // Both spellings of "not equal" become <>, so Matches has one to know.
      c->op = t.text == "!=" ? "<>" : t.text;
      ++pos_;
    }
    // The minus is consumed before the value is looked at, so a minus in front of a text ends in
    // the error below.
    bool negative = Symbol("-");
    const Token& value = tokens_[pos_];
    if (value.kind == Token::Text && !negative) {
      c->literal = Variant::String(value.text);
    } else if (value.kind == Token::Number) {
      // Numbers are kept as doubles whether or not they have a fraction: - and 5 give -5.0.
      c->literal = Variant::Real(VarType::R8, (negative ? -1 : 1) * std::strtod(value.text.c_str(), nullptr));
    } else {
      Fail("A text or number is expected after the comparison.");
      return nullptr;
    }
    ++pos_;
    return c;
  }

  std::vector<Token> tokens_;
  // Moves only past a token that has been recognised, and End never is, so it cannot run off the
  // list.
  size_t pos_ = 0;
  std::string& error_;
};

// Gives the value as a double, or false when it has no numeric meaning. The content of out counts
// only when true is returned.
bool NumberOf(const Variant& v, double& out) {
  switch (v.type) {
    case VarType::R4:
    case VarType::R8:
    case VarType::Date: out = v.real; return true;
    // Currency is an integer count of ten-thousandths: 12500 is 1.25.
    case VarType::Currency: out = static_cast<double>(v.integer) / 10000.0; return true;
    case VarType::Decimal: out = DecimalToDouble(v.decimal); return true;
    case VarType::String: {
      char* end = nullptr;
      out = std::strtod(v.text.c_str(), &end);
      // The whole text must be a number: "12" passes, while "12a" stops at the a and fails.
      return !v.text.empty() && end && *end == 0;
    }
    case VarType::Null:
    case VarType::Empty:
    case VarType::Bytes:
    case VarType::Error: return false;
    default: out = static_cast<double>(v.integer); return true;
  }
}

// Compares two values: numbers as numbers, dates against date texts, otherwise text without regard to case.
// False when they cannot be compared (NULL or mismatched kinds).
bool Compare(const Variant& value, const Variant& literal, int& order) {
  // Only the value needs this test: a NULL literal fails in NumberOf further down.
  if (value.IsNull()) return false;
  double a = 0, b = 0;
  if (value.type == VarType::Date && literal.type == VarType::String) {
    if (!ParseOleDate(literal.text, b)) return false;
    // Both sides are now day numbers and are compared as such.
    a = value.real;
  } else if (value.type != VarType::String || literal.type != VarType::String) {
    // One side at least is not a text, so both are read as numbers: the text "10" is greater than
    // the number 9, though it sorts before it as text.
    if (!NumberOf(value, a) || !NumberOf(literal, b)) return false;
  } else {
    std::string x = ToLower(value.text), y = ToLower(literal.text);
    order = x < y ? -1 : x > y ? 1 : 0;
    return true;
  }
  order = a < b ? -1 : a > b ? 1 : 0;
  return true;
}

// LIKE with Jet's * and ? and ANSI's % and _.
bool Like(std::string_view text, std::string_view pattern) {
  // star remembers the last wildcard for many characters and mark the place in the text where its
  // match ends so far. Going back to the last one is enough, so no recursion is needed.
  size_t t = 0, p = 0, star = std::string_view::npos, mark = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '*' || pattern[p] == '%')) {
      star = p++;
      mark = t;
    } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == '_' ||
                                      AsciiLower(pattern[p]) == AsciiLower(text[t]))) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      // A mismatch after a star: let the star take one more character and try again. For "abcb"
      // against "*b" the b at 1 matches first, the c then fails, and the star grows until the b at
      // 3 ends the text.
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && (pattern[p] == '*' || pattern[p] == '%')) ++p;
  // The text is used up, and trailing stars may match nothing; anything else left in the pattern
  // means no match.
  return p == pattern.size();
}

// Fifteen digits hide the binary rounding: 0.1 + 0.2 prints as 0.3, and 5.0 as 5.
std::string GcvtShortest(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  return buffer;
}

// Needs Resolve to have run on the tree, since leaves read the row by index. The right branch is
// looked at only when the left one has not decided.
bool Matches(const Condition& c, const std::vector<Variant>& row) {
  switch (c.kind) {
    case Condition::And: return Matches(*c.left, row) && Matches(*c.right, row);
    case Condition::Or: return Matches(*c.left, row) || Matches(*c.right, row);
    case Condition::Not: return !Matches(*c.left, row);
    case Condition::IsNull: return row[c.index].IsNull();
    case Condition::IsNotNull: return !row[c.index].IsNull();
    case Condition::Like: {
      const Variant& v = row[c.index];
      if (v.IsNull() || c.literal.type != VarType::String) return false;
      if (v.type == VarType::String) return Like(v.text, c.literal.text);
      // Other kinds are matched by their digits: 12.5 fits the pattern 12*. Values without a
      // number match nothing.
      double number = 0;
      return NumberOf(v, number) && Like(GcvtShortest(number), c.literal.text);
    }
    case Condition::Compare: {
      int order = 0;
      // NULL and values that cannot be compared fail with each operator, <> included.
      if (!Compare(row[c.index], c.literal, order)) return false;
      if (c.op == "=") return order == 0;
      if (c.op == "<>") return order != 0;
      if (c.op == "<") return order < 0;
      if (c.op == ">") return order > 0;
      if (c.op == "<=") return order <= 0;
      // Only >= is left, as Comparison lets no other operator through.
      return order >= 0;
    }
  }
  return false;
}

// Writes the positions into the tree itself, so each run must resolve again before matching: the
// same query may meet other columns. Where two columns share a name, the first is taken.
bool Resolve(Condition& c, const std::vector<Column>& columns, std::string& error) {
  if (c.left && !Resolve(*c.left, columns, error)) return false;
  if (c.right && !Resolve(*c.right, columns, error)) return false;
  if (c.kind == Condition::And || c.kind == Condition::Or || c.kind == Condition::Not) return true;
  for (size_t i = 0; i < columns.size(); ++i) {
    if (EqualsNoCase(columns[i].name, c.column)) {
      c.index = i;
      return true;
    }
  }
  error = "No column is named \"" + c.column + "\".";
  return false;
}

// The first column of that name, or -1. Callers must test the sign before turning it into an
// index.
long FindColumn(const std::vector<Column>& columns, std::string_view name) {
  for (size_t i = 0; i < columns.size(); ++i)
    if (EqualsNoCase(columns[i].name, name)) return static_cast<long>(i);
  return -1;
}

}  // namespace

// A text that cannot be cut into tokens leaves query as it was; a grammar error leaves it partly
// filled, so use it only after true.
bool ParseTableQuery(std::string_view text, TableQuery& query, std::string& error) {
  std::vector<Token> tokens;
  error.clear();
  if (!Tokenize(text, tokens, error)) return false;
  query = TableQuery{};
  Parser parser(std::move(tokens), error);
  return parser.Query(query);
}

// Takes the rows by value since it filters, sorts and moves them. result is set only on success.
// Sorting comes before narrowing, so ORDER BY may name a column that is not selected.
bool RunTableQuery(const TableQuery& query, const std::vector<Column>& columns,
                   std::vector<std::vector<Variant>> rows, std::unique_ptr<Cursor>& result, std::string& error) {
  // Done before any row is looked at, so an unknown column is an error even for an empty table.
  if (query.where && !Resolve(*query.where, columns, error)) return false;
  if (query.where)
    rows.erase(std::remove_if(rows.begin(), rows.end(), [&](const auto& row) { return !Matches(*query.where, row); }),
               rows.end());
  // Sorts by the last key first. As the sort is stable, each earlier key keeps the order of later
  // ones among its equals: ORDER BY a, b sorts by b, then by a.
  for (auto it = query.order.rbegin(); it != query.order.rend(); ++it) {
    long index = FindColumn(columns, it->first);
    if (index < 0) {
      error = "No column is named \"" + it->first + "\".";
      return false;
    }
    bool descending = it->second;
    std::stable_sort(rows.begin(), rows.end(), [&](const auto& x, const auto& y) {
      const Variant& a = x[static_cast<size_t>(index)];
      const Variant& b = y[static_cast<size_t>(index)];
      // NULL counts as the smallest value: first when ascending, last when descending. Two NULLs
      // are equal, so neither goes before the other, as the sort requires.
      if (a.IsNull() || b.IsNull()) return descending ? b.IsNull() && !a.IsNull() : a.IsNull() && !b.IsNull();
      int order = 0;
      if (!Compare(a, b, order)) return false;
      return descending ? order > 0 : order < 0;
    });
  }
  // Counts what WHERE left over and gives one row even then when nothing matched, with the number
  // 0.
  if (query.count) {
    std::vector<Column> count_columns{Column{"Expr1000", adInteger, 4, adFldFixed}};
    std::vector<std::vector<Variant>> count_rows{{Variant::Integer(VarType::I4, static_cast<long>(rows.size()))}};
    result = std::make_unique<MemoryCursor>(std::move(count_columns), std::move(count_rows));
    return true;
  }
  if (query.all_columns) {
    result = std::make_unique<MemoryCursor>(columns, std::move(rows));
    return true;
  }
  std::vector<size_t> picked;
  std::vector<Column> picked_columns;
  for (const auto& name : query.columns) {
    // The result follows the order of the SELECT list, and a column named twice comes out twice.
    long index = FindColumn(columns, name);
    if (index < 0) {
      error = "No column is named \"" + name + "\".";
      return false;
    }
    picked.push_back(static_cast<size_t>(index));
    picked_columns.push_back(columns[static_cast<size_t>(index)]);
  }
  for (auto& row : rows) {
    std::vector<Variant> narrowed;
    narrowed.reserve(picked.size());
    // Copied, not moved: the same index may be picked again, and a moved value would be gone by
    // then.
    for (size_t index : picked) narrowed.push_back(row[index]);
    row = std::move(narrowed);
  }
  result = std::make_unique<MemoryCursor>(std::move(picked_columns), std::move(rows));
  return true;
}

}  // namespace platform::ado::detail
