#!/bin/sh
# The ODBC set-up of the Windows build's database tests. Under Wine, odbc32 hands every call to the host's unixODBC,
# which reads the driver and data source entries written here (the tests name this folder in ODBCSYSINI and ODBCINI):
# the Windows drivers' names stand for the host's drivers, so the programs' connection strings stay as a Windows
# user writes them. The Excel driver has no Linux counterpart: its entry names a library that is not there.
# Usage: odbc_win32_fixture.sh FOLDER SQL-FILE...  (the SQL makes FOLDER/people.db)
set -e
dir=$1
shift
rm -rf "$dir"
mkdir -p "$dir"
cat > "$dir/odbcinst.ini" <<END
[Microsoft Access Driver (*.mdb, *.accdb)]
Driver=libmdbodbc.so

[Microsoft Excel Driver (*.xls, *.xlsx, *.xlsm, *.xlsb)]
Driver=$dir/no-excel-driver.so

[Torvane SQLite3]
Driver=libsqlite3odbc.so
END
cat > "$dir/odbc.ini" <<END
[Torvane People]
Driver=Torvane SQLite3
Database=$dir/people.db
NoCreat=1
END
cat "$@" | sqlite3 "$dir/people.db"
