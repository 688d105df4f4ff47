#!/bin/sh
# The recipients sources the list dialogs' tests read, made with the sources' own tools: SQLite databases (read
# through the SQLite ODBC driver), an Excel workbook (xlwt) and a UTF-16 text file with a header row.
set -e
out=$1
mkdir -p "$out"
rm -f "$out/people.db"
sqlite3 "$out/people.db" <<'SQL'
CREATE TABLE people (email TEXT, name TEXT, age INTEGER, joined REAL);
INSERT INTO people VALUES ('ann@example.com', 'Ann', 31, 1.5);
INSERT INTO people VALUES ('bob@example.com', 'Bob', 42, 2.5);
INSERT INTO people VALUES ('cy@example.com', 'Cy', 27, 3.5);
CREATE TABLE notes (body TEXT);
SQL
# A table whose name holds a closing bracket, which a bracketed name must double.
rm -f "$out/brackets.db"
sqlite3 "$out/brackets.db" <<'SQL'
CREATE TABLE "a]b" (email TEXT, name TEXT);
INSERT INTO "a]b" VALUES ('dot@example.com', 'Dot');
SQL
/usr/bin/python3 - "$out" <<'PY'
import sys, xlwt
out = sys.argv[1]
book = xlwt.Workbook(encoding='utf-8')
sheet = book.add_sheet('People')
for c, h in enumerate(['Email', 'Name', 'Age']):
    sheet.write(0, c, h)
rows = [('dee@example.com', 'Dee', 35), ('eve@example.com', 'Eve', 29)]
for r, row in enumerate(rows, 1):
    for c, v in enumerate(row):
        sheet.write(r, c, v)
book.save(out + '/people.xls')
text = 'Name;E-mail\r\nZoë;zoe@example.org\r\nÅsa;asa@example.org\r\n'
with open(out + '/people-utf16.csv', 'wb') as f:
    f.write(b'\xff\xfe' + text.encode('utf-16-le'))
PY
