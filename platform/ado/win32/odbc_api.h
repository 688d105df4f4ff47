// The ODBC API as Windows declares it: its headers take the base types from windows.h. With UNICODE defined (the
// Windows build does) the calls without a suffix are the wide ones.
#pragma once

#include <windows.h>

#include <sql.h>
#include <sqlext.h>
