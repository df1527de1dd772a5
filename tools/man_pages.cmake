# The manual pages as installed: man/*.6 with the project's version and the month of its
# release filled into their headers (KORVANE_MAN_PAGES lists them). Needs KORVANE_RELEASE_DATE.
set(korvane_months January February March April May June July August September October
    November December)
string(SUBSTRING "${KORVANE_RELEASE_DATE}" 5 2 korvane_month)
math(EXPR korvane_month "${korvane_month} - 1")
list(GET korvane_months ${korvane_month} korvane_month_name)
string(SUBSTRING "${KORVANE_RELEASE_DATE}" 0 4 korvane_year)
set(KORVANE_RELEASE_MONTH "${korvane_month_name} ${korvane_year}")

set(KORVANE_MAN_PAGES "")
foreach(page kestrum.6 korvane-logo.6)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/man/${page} ${CMAKE_CURRENT_BINARY_DIR}/man/${page} @ONLY)
  list(APPEND KORVANE_MAN_PAGES ${CMAKE_CURRENT_BINARY_DIR}/man/${page})
endforeach()
