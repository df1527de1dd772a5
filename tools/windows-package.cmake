# The Windows build's programs and its zip: kestrum.exe and korvane-logo.exe, each one static
# program for the window subsystem with its icon, version and manifest, beside their data, a
# README for players and the licences of everything in them.
set(korvane_windows_files ${CMAKE_CURRENT_SOURCE_DIR}/tools/windows-files)
set(korvane_ico ${CMAKE_CURRENT_BINARY_DIR}/korvane.ico)
set(korvane_manifest ${korvane_windows_files}/korvane.manifest)
set(korvane_ico_sizes 16 24 32 48 64 128 256)
set(korvane_ico_pictures)
foreach(size ${korvane_ico_sizes})
  list(APPEND korvane_ico_pictures ${korvane_icons}/${size}x${size}/apps/${KORVANE_APP_ID}.png)
endforeach()
add_custom_command(OUTPUT ${korvane_ico}
  COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/tools/make_ico.py ${korvane_ico} ${korvane_ico_pictures}
  DEPENDS ${korvane_ico_pictures} ${CMAKE_CURRENT_SOURCE_DIR}/tools/make_ico.py
  COMMENT "Making the Windows icon")
add_custom_target(korvane_ico DEPENDS ${korvane_ico})

# Everything in one .exe (no DLLs to lose), and no console window for a double click.
foreach(program kestrum logo)
  target_link_options(${program} PRIVATE -static -mwindows)
endforeach()
target_link_options(sketch PRIVATE -static)

function(korvane_windows_resource target exe_name description)
  set(korvane_exe_name ${exe_name})
  set(korvane_description ${description})
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${korvane_windows_files}/program.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${korvane_ico};${korvane_manifest}")
  add_dependencies(${target} korvane_ico)
endfunction()
enable_language(RC)
korvane_windows_resource(kestrum kestrum "Korvane, a naval gunnery game")
korvane_windows_resource(logo korvane-logo "Korvane's intro")

# The notices of what the programs carry, from the sources they were built from.
set(KORVANE_WINDOWS_PREFIX "$ENV{KORVANE_WINDOWS_PREFIX}" CACHE PATH
  "Where tools/windows built SDL2 and libpng, with their licences")
set(korvane_prefix ${KORVANE_WINDOWS_PREFIX})
set(korvane_licences
  korvane.txt ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE
  terminus-font.txt ${CMAKE_CURRENT_SOURCE_DIR}/platform/text/FONT-LICENSE.txt
  SDL2.txt ${korvane_prefix}/licences/SDL2-LICENSE.txt
  libpng.txt ${korvane_prefix}/licences/libpng-LICENSE.txt
  zlib.txt /usr/share/doc/libz-mingw-w64/copyright
  gcc-runtime.txt /usr/share/doc/gcc-mingw-w64-base/copyright
  GPL-3.txt /usr/share/common-licenses/GPL-3
  mingw-w64-runtime.txt /usr/share/doc/mingw-w64-x86-64-dev/copyright)

set(korvane_zip_name korvane-${PROJECT_VERSION}-windows-x64)
set(korvane_stage ${CMAKE_CURRENT_BINARY_DIR}/zip/${korvane_zip_name})
set(korvane_stage_commands)
set(korvane_stage_inputs)
while(korvane_licences)
  list(POP_FRONT korvane_licences name source)
  list(APPEND korvane_stage_commands COMMAND ${CMAKE_COMMAND} -E copy ${source} ${korvane_stage}/licences/${name})
  list(APPEND korvane_stage_inputs ${source})
endwhile()
foreach(file modes.kfs options.kfs escenari.kfs vehic.kfs)
  list(APPEND korvane_stage_commands
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/data/${file} ${korvane_stage}/data/${file})
  list(APPEND korvane_stage_inputs ${CMAKE_CURRENT_SOURCE_DIR}/data/${file})
endforeach()
configure_file(${korvane_windows_files}/README.txt.in ${CMAKE_CURRENT_BINARY_DIR}/README.txt @ONLY
  NEWLINE_STYLE CRLF)
set(korvane_zip ${CMAKE_CURRENT_BINARY_DIR}/${korvane_zip_name}.zip)
add_custom_command(OUTPUT ${korvane_zip}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${korvane_stage} ${korvane_zip}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${korvane_stage}/data ${korvane_stage}/licences
  COMMAND ${CMAKE_STRIP} -o ${korvane_stage}/kestrum.exe $<TARGET_FILE:kestrum>
  COMMAND ${CMAKE_STRIP} -o ${korvane_stage}/korvane-logo.exe $<TARGET_FILE:logo>
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_BINARY_DIR}/README.txt ${korvane_stage}/README.txt
  ${korvane_stage_commands}
  COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_CURRENT_BINARY_DIR}/zip
    ${CMAKE_COMMAND} -E tar cf ${korvane_zip} --format=zip ${korvane_zip_name}
  DEPENDS kestrum logo ${CMAKE_CURRENT_BINARY_DIR}/README.txt ${korvane_stage_inputs}
  COMMENT "Making ${korvane_zip_name}.zip")
add_custom_target(korvane_windows_zip DEPENDS ${korvane_zip})
