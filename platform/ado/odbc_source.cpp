// Any ODBC data source through the driver manager (unixODBC, or Windows's ODBC32).
#include "platform/ado/odbc_handles.h"
#include "platform/text.h"

namespace platform::ado::detail {

// The records are numbered from 1, and the loop stops at the first number that yields none. The
// messages are joined with blanks, so two records "A" and "B" give "A B". Must run before another
// call on the same handle, which would replace its records.
ErrorInfo OdbcDiagnostics(SQLSMALLINT handle_type, SQLHANDLE handle, std::string_view context) {
  ErrorInfo error{kErrFail, kOdbcSource, {}};
  std::string state, message;
  for (SQLSMALLINT i = 1; SQL_SUCCEEDED(OdbcDiagRec(handle_type, handle, i, state, message)); ++i) {
    if (!error.description.empty()) error.description += " ";
    error.description += message;
    // The first record alone decides the code; later ones add only their text. 42S02 is a missing
    // table, 42000 a syntax or access error, 42S22 a missing column.
    if (i == 1) {
      if (state == "42S02") error.code = kErrNoTable;
      else if (state == "42000" || state == "42S22") error.code = kErrCommandErrors;
    }
  }
  // A call can fail without leaving a record, so context makes a text: "Connecting" becomes
  // "Connecting failed."
  if (error.description.empty()) error.description = std::string(context) + " failed.";
  return error;
}

namespace {

// Decides what may stand in a bare table name. The cast matters where char is signed: the bytes of
// a UTF-8 letter would be negative there and fail the comparison with 0x80.
bool IsIdentifierChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
         static_cast<unsigned char>(c) >= 0x80;
}

// Shares the link with the cursors it makes, so the connection stays open while either the source
// or a cursor holds it.
class OdbcSource : public Source {
 public:
  explicit OdbcSource(std::shared_ptr<OdbcLink> link) : link_(std::move(link)) {}

  // Tries the text as StatementFor reads it, then once more as a table name. The second try
  // reports into its own error, so when both fail the caller sees the message for the text as
  // written.
  std::unique_ptr<Cursor> Query(std::string_view text, ErrorInfo& error) override {
    auto cursor = Run(StatementFor(text), false, error);
    if (cursor) return cursor;
    // Not a statement: perhaps a table whose name holds blanks.
    ErrorInfo as_table;
    // Order Details is no bare name and fails as a statement, then runs as SELECT * FROM "Order
    // Details". Texts with brackets are left out, as StatementFor has dealt with their names
    // already. Success clears the first try's error.
    if (text.find_first_of("[]") == std::string_view::npos &&
        (cursor = Run("SELECT * FROM " + Quoted(text), false, as_table)))
      error = {};
    return cursor;
  }

  std::unique_ptr<Cursor> Tables(ErrorInfo& error) override { return Run({}, true, error); }

 private:
  // A quote character within the name is doubled so that it does not end the name early: with " as
  // the quote, a"b becomes "a""b". Without a quote character the name goes out unchanged.
  std::string Quoted(std::string_view name) const {
    if (!link_->quote) return std::string(name);
    std::string result(1, link_->quote);
    for (char c : name) {
      if (c == link_->quote) result += c;
      result += c;
    }
    return result + link_->quote;
  }

  // A bare name or one [bracketed] name is a table; anything else is a statement, whose [bracketed] names (the
  // form the list dialogs write) are quoted the way the source wants.
  std::string StatementFor(std::string_view text) const {
    // The inner part must be free of brackets, or a text such as [a], [b] would pass for one name.
    // The size test keeps an empty [] out.
    if (text.size() > 2 && text.front() == '[' && text.back() == ']' &&
        text.substr(1, text.size() - 2).find_first_of("[]") == std::string_view::npos)
      return "SELECT * FROM " + Quoted(text.substr(1, text.size() - 2));
    bool bare = !text.empty();
    for (char c : text) bare = bare && IsIdentifierChar(c);
    if (bare) return "SELECT * FROM " + Quoted(text);
    // Either there is nothing to quote with, or the source takes brackets itself, so the text
    // needs no rewriting.
    if (link_->quote == 0 || link_->quote == '[') return std::string(text);
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
      char c = text[i];
      if (c == '\'' || c == '"' || c == '`') {  // copy literals and quoted names as they are
        // A doubled quote needs no case of its own: 'it''s' is copied as 'it' and then 's', which
        // gives the same characters. Brackets inside a literal stay as they are.
        size_t end = text.find(c, i + 1);
        // An unclosed literal runs to the last character, which makes the copy below take the
        // whole rest.
        if (end == std::string_view::npos) end = text.size() - 1;
        result.append(text.substr(i, end - i + 1));
        i = end;
      } else if (c == '[') {
        // "]]" inside the brackets stands for a "]" of the name.
        std::string name;
        size_t end = i + 1;
        for (; end < text.size(); ++end) {
          if (text[end] != ']') {
            name += text[end];
          } else if (end + 1 < text.size() && text[end + 1] == ']') {
            name += ']';
            // Steps over the second bracket of the pair, so [a]]b] gives the name a]b.
            ++end;
          } else {
            break;
          }
        }
        // The bracket was never closed: the text goes to the driver as written, without the names
        // quoted so far.
        if (end >= text.size()) return std::string(text);
        result += Quoted(name);
        i = end;
      } else {
        result += c;
      }
    }
    return result;
  }

  // Each call gets a statement handle of its own. On failure the handle is freed on return, after
  // its diagnostics have been read; on success it passes to the cursor.
  std::unique_ptr<Cursor> Run(const std::string& statement_text, bool table_list, ErrorInfo& error) {
    auto statement = std::make_unique<OdbcStatement>();
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, link_->dbc, &statement->handle))) {
      statement->handle = SQL_NULL_HSTMT;
      // There is no statement handle to ask yet, so the connection holds the diagnostics.
      error = OdbcDiagnostics(SQL_HANDLE_DBC, link_->dbc, "Making a statement");
      return nullptr;
    }
    SQLRETURN rc = table_list
                       ? SQLTables(statement->handle, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0)
                       : OdbcExecDirect(statement->handle, statement_text);
    // SQL_NO_DATA means that the statement ran but touched no rows; MakeOdbcCursor then deals with
    // the missing result.
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
      error = OdbcDiagnostics(SQL_HANDLE_STMT, statement->handle, "Running the statement");
      return nullptr;
    }
    return MakeOdbcCursor(link_, std::move(statement), table_list, error);
  }

  std::shared_ptr<OdbcLink> link_;
};

}  // namespace

// Builds the link step by step: environment, version, connection handle, connection, then the
// driver's traits. A failure at any step returns null, and the link's destructor undoes just the
// steps that were done.
std::unique_ptr<Source> OpenOdbcSource(const std::string& connection_string, ErrorInfo& error) {
  auto link = std::make_shared<OdbcLink>();
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &link->env))) {
    link->env = SQL_NULL_HENV;
    // Without an environment there is no handle to read diagnostics from, hence the fixed text.
    error = MakeError(kErrFail, kOdbcSource, "The ODBC driver manager cannot be used.");
    return nullptr;
  }
  // The version has to be declared before a connection handle is made; the driver manager refuses
  // the handle otherwise.
  SQLSetEnvAttr(link->env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, link->env, &link->dbc))) {
    link->dbc = SQL_NULL_HDBC;
    error = OdbcDiagnostics(SQL_HANDLE_ENV, link->env, "Making a connection");
    return nullptr;
  }
  SQLRETURN rc = OdbcDriverConnect(link->dbc, connection_string);
  if (!SQL_SUCCEEDED(rc)) {
    error = OdbcDiagnostics(SQL_HANDLE_DBC, link->dbc, "Connecting");
    return nullptr;
  }
  // Set only now, as the destructor disconnects when it sees this flag.
  link->connected = true;
  std::string quote;
  // A driver without quoted identifiers reports a blank. It is stored as 0, the value Quoted and
  // StatementFor test for. If the question itself fails, the default double quote stays.
  if (OdbcInfoText(link->dbc, SQL_IDENTIFIER_QUOTE_CHAR, quote))
    link->quote = quote.empty() || quote[0] == ' ' ? 0 : quote[0];
  // An unanswered question counts as no extensions, the most cautious reading.
  if (!SQL_SUCCEEDED(SQLGetInfo(link->dbc, SQL_GETDATA_EXTENSIONS, &link->getdata_ext, sizeof link->getdata_ext,
                                nullptr)))
    link->getdata_ext = 0;
  return std::make_unique<OdbcSource>(std::move(link));
}

}  // namespace platform::ado::detail
