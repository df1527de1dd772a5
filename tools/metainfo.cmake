# The AppStream metainfo: its screenshots are those of docs/shots as the project's web site
# serves them (AppStream takes only web addresses), its releases the headings of CHANGELOG.md.
set(KORVANE_WEB_ADDRESS "https://korvane.example.org" CACHE STRING
  "The project's web site, which serves docs/shots for the metainfo's screenshots")

set(korvane_shot_captions
  "title|The title screen"
  "menu|The mission settings in the text-mode menu"
  "mission-open-sea|A mission on the open sea"
  "mission-city|Enemy craft over the city"
  "medal|A medal for a completed mission")
set(KORVANE_SCREENSHOTS "")
set(korvane_shot_type "default")
foreach(shot IN LISTS korvane_shot_captions)
  string(REPLACE "|" ";" shot "${shot}")
  list(GET shot 0 file)
  list(GET shot 1 caption)
  if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/docs/shots/${file}.png)
    message(FATAL_ERROR "docs/shots/${file}.png is missing")
  endif()
  string(APPEND KORVANE_SCREENSHOTS
    "    <screenshot type=\"${korvane_shot_type}\">\n"
    "      <image>${KORVANE_WEB_ADDRESS}/docs/shots/${file}.png</image>\n"
    "      <caption>${caption}</caption>\n"
    "    </screenshot>\n")
  set(korvane_shot_type "extra")
endforeach()

# "## 1.1.0 — 2027-01-02" and the paragraph under it make one release; the heading of the
# project's own version gives its release date (KORVANE_RELEASE_DATE), which the manual pages
# show too.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/CHANGELOG.md)
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/CHANGELOG.md korvane_changelog ENCODING UTF-8)
set(KORVANE_RELEASES "")
set(korvane_release_open FALSE)
set(korvane_release_text "")
macro(korvane_close_release)
  if(korvane_release_open)
    string(REPLACE "&" "&amp;" korvane_release_text "${korvane_release_text}")
    string(REPLACE "<" "&lt;" korvane_release_text "${korvane_release_text}")
    string(REPLACE ">" "&gt;" korvane_release_text "${korvane_release_text}")
    string(REPLACE "`" "" korvane_release_text "${korvane_release_text}")
    string(STRIP "${korvane_release_text}" korvane_release_text)
    string(APPEND KORVANE_RELEASES
      "    <release version=\"${korvane_release_version}\" date=\"${korvane_release_date}\">\n"
      "      <description>\n        <p>${korvane_release_text}</p>\n      </description>\n"
      "    </release>\n")
  endif()
  set(korvane_release_open FALSE)
  set(korvane_release_text "")
endmacro()
set(korvane_in_paragraph FALSE)
foreach(line IN LISTS korvane_changelog)
  if(line MATCHES "^## ([0-9][0-9.]*) [^0-9]+ ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])")
    korvane_close_release()
    set(korvane_release_open TRUE)
    set(korvane_release_version ${CMAKE_MATCH_1})
    set(korvane_release_date ${CMAKE_MATCH_2})
    if(korvane_release_version STREQUAL PROJECT_VERSION)
      set(KORVANE_RELEASE_DATE ${korvane_release_date})
    endif()
    set(korvane_in_paragraph TRUE)
  elseif(korvane_release_open AND korvane_in_paragraph)
    if(line STREQUAL "" AND NOT korvane_release_text STREQUAL "")
      set(korvane_in_paragraph FALSE)
    elseif(line MATCHES "^#")
      set(korvane_in_paragraph FALSE)
    else()
      string(APPEND korvane_release_text " ${line}")
    endif()
  endif()
endforeach()
korvane_close_release()
if(NOT DEFINED KORVANE_RELEASE_DATE)
  message(FATAL_ERROR "CHANGELOG.md has no dated heading for ${PROJECT_VERSION}, the project's version")
endif()

configure_file(${CMAKE_CURRENT_SOURCE_DIR}/data/${KORVANE_APP_ID}.metainfo.xml.in
  ${CMAKE_CURRENT_BINARY_DIR}/${KORVANE_APP_ID}.metainfo.xml @ONLY)
