# The Debian package, made by `cpack -G DEB` in a build configured for it (tools/deb does it:
# -DKORVANE_DEBIAN_PACKAGE=ON with the games layout and the prefix /usr). Debian wants the
# manual pages and the changelog compressed and the licences in one copyright file.
set(korvane_maintainer "The Korvane developers <developers@korvane.example.org>")

if(KORVANE_DEBIAN_PACKAGE)
  set(korvane_debian ${CMAKE_CURRENT_BINARY_DIR}/debian)
  file(MAKE_DIRECTORY ${korvane_debian})

  # The changelog in Debian's form: one entry for this version, its text from CHANGELOG.md.
  set(korvane_release_day "")
  file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/CHANGELOG.md korvane_heading ENCODING UTF-8
    REGEX "^## ${PROJECT_VERSION} ")
  if(korvane_heading MATCHES "([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])")
    set(korvane_release_day ${CMAKE_MATCH_1})
  else()
    message(FATAL_ERROR "CHANGELOG.md has no dated heading for ${PROJECT_VERSION}")
  endif()
  execute_process(COMMAND date -u -R -d "${korvane_release_day} 12:00"
    OUTPUT_VARIABLE korvane_release_date OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  file(WRITE ${korvane_debian}/changelog
    "korvane (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
    "  * Release ${PROJECT_VERSION}; see CHANGELOG.md in the sources for what it brings.\n\n"
    " -- ${korvane_maintainer}  ${korvane_release_date}\n")

  set(korvane_compressed)
  foreach(file ${CMAKE_CURRENT_SOURCE_DIR}/man/kestrum.6 ${CMAKE_CURRENT_SOURCE_DIR}/man/logo.6
          ${korvane_debian}/changelog)
    get_filename_component(name ${file} NAME)
    add_custom_command(OUTPUT ${korvane_debian}/${name}.gz
      COMMAND gzip -9nc ${file} > ${korvane_debian}/${name}.gz
      DEPENDS ${file}
      COMMENT "Compressing ${name}")
    list(APPEND korvane_compressed ${korvane_debian}/${name}.gz)
  endforeach()
  add_custom_target(korvane_debian_files ALL DEPENDS ${korvane_compressed})

  # The copyright file in Debian's machine-readable form, with the game's and the font's terms.
  file(READ ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE korvane_mit)
  file(READ ${CMAKE_CURRENT_SOURCE_DIR}/platform/text/FONT-LICENSE.txt korvane_ofl)
  foreach(text korvane_mit korvane_ofl)
    string(REGEX REPLACE "\n\n" "\n.\n" ${text} "${${text}}")
    string(REGEX REPLACE "\n([^\n])" "\n \\1" ${text} "${${text}}")
    string(STRIP "${${text}}" ${text})
  endforeach()
  file(WRITE ${korvane_debian}/copyright
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
    "Upstream-Name: Korvane\n"
    "Upstream-Contact: ${korvane_maintainer}\n"
    "Source: ${KORVANE_WEB_ADDRESS}\n\n"
    "Files: *\n"
    "Copyright: 2026 The Korvane developers\n"
    "License: MIT\n\n"
    "Files: platform/text/font_cp437.cpp\n"
    "Copyright: 2010 Dimitar Toshkov Zhekov\n"
    "License: OFL-1.1\n\n"
    "License: MIT\n ${korvane_mit}\n\n"
    "License: OFL-1.1\n ${korvane_ofl}\n")

  install(FILES ${korvane_debian}/kestrum.6.gz ${korvane_debian}/logo.6.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  install(FILES ${korvane_debian}/changelog.gz ${korvane_debian}/copyright
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/korvane)
  install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/data/lintian/korvane
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${korvane_maintainer})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${KORVANE_WEB_ADDRESS})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "naval gunnery game on an EGA sea
Defend, escort and attack from the deck of a gunboat: three enemy craft
circle the ship while fixed posts stand on the horizon. The game runs as
on an EGA-class PC, 640x350 in 16 colours with a text-mode menu and the
PC speaker's tones, and draws its world from plain-text data files.
.
The package holds the game, kestrum, and its intro program, logo.")
include(CPack)
