# The HTML drawer's parsing and layout: built natively (tests, fuzz target, benchmark) and into the program's
# controls alike.
set(TORVANE_HTML_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/html_drawer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/html_flow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/html_images.cpp
  ${CMAKE_CURRENT_LIST_DIR}/html_markup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/html_scan.cpp
  ${CMAKE_CURRENT_LIST_DIR}/html_style_sheet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/html_tables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tooltip_placement.cpp)
