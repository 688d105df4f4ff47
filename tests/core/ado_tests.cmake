# Database access tests (included from CMakeLists.txt).
find_library(SQLITE_ODBC_DRIVER NAMES sqlite3odbc PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/odbc REQUIRED)
torvane_add_test(core_ado_value_text_test ado_value_text_test.cpp LIBS torvane_core)
torvane_add_test(core_ado_odbc_test ado_odbc_test.cpp LIBS torvane_core)
target_compile_definitions(core_ado_odbc_test PRIVATE SQLITE_ODBC_DRIVER="${SQLITE_ODBC_DRIVER}")
torvane_add_test(core_ado_excel_test ado_excel_test.cpp LIBS torvane_core)
torvane_add_test(core_ado_access_test ado_access_test.cpp LIBS torvane_core)
