# The platform's libraries, one for each of its folders, as the window build and the browser build
# both have them; `korvane_png` names the PNG library the shots are written with.
#
# A library's users see only its own headers: each library has an include folder of its own in
# the build tree, holding links to the headers of its source folder, and that folder (never the
# repository's root) is what its users are given. So a game library, which links only the
# platform's interface, cannot include the machine or a backend.

# The include folder of the headers in `dir`, which users write as `prefix/NAME.h`.
function(korvane_include_folder out name dir prefix)
  set(folder ${CMAKE_BINARY_DIR}/include/${name})
  file(REMOVE_RECURSE ${folder})
  file(MAKE_DIRECTORY ${folder}/${prefix})
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.h)
  foreach(header ${headers})
    get_filename_component(file ${header} NAME)
    file(CREATE_LINK ${header} ${folder}/${prefix}/${file} SYMBOLIC)
  endforeach()
  set(${out} ${folder} PARENT_SCOPE)
endfunction()

# A library of the .cpp files in `dir` (all but a program's main.cpp), its headers included as
# `dir/NAME.h`, or as `PREFIX/NAME.h` when a prefix is given.
function(korvane_library name dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "PREFIX" "")
  if(NOT arg_PREFIX)
    set(arg_PREFIX ${dir})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  list(FILTER sources EXCLUDE REGEX ".*/main\\.cpp$")
  # Beside a file of portable logic, what differs by system lives in NAME_posix.cpp and
  # NAME_windows.cpp; the X11-only parts of the window are left out on Windows.
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX ".*(_posix|_x11|/x11_strips|/display_loss)\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX ".*_windows\\.cpp$")
  endif()
  add_library(${name} STATIC ${sources})
  korvane_include_folder(folder ${name} ${dir} ${arg_PREFIX})
  target_include_directories(${name} PUBLIC ${folder})
endfunction()

# The drawing core (pages and the raster module), the glyphs and code page, and the files and
# number formats: the rooms that were the platform folder's root keep their headers' names
# (`platform/page.h`), so they stand on nothing else.
korvane_library(korvane_drawing platform/drawing PREFIX platform)
korvane_library(korvane_text platform/text PREFIX platform)
korvane_library(korvane_files platform/files PREFIX platform)

# The interface the game's code is written against, and nothing else of the platform.
korvane_include_folder(korvane_interface_folder korvane_interface platform platform)
add_library(korvane_interface INTERFACE)
target_include_directories(korvane_interface INTERFACE ${korvane_interface_folder})

# The machine and the services behind the interface.
korvane_library(korvane_services platform/services PREFIX platform)
target_link_libraries(korvane_services PUBLIC korvane_interface korvane_drawing korvane_text
                      PRIVATE korvane_files)

# What the game's libraries link: the interface's headers and, for the linker only, the services.
add_library(korvane_platform INTERFACE)
target_link_libraries(korvane_platform INTERFACE korvane_interface $<LINK_ONLY:korvane_services>)

korvane_library(korvane_shots platform/shots)
target_link_libraries(korvane_shots PUBLIC korvane_services ${korvane_png} PRIVATE korvane_files)

# Key scripts, their virtual clock, the sound log, the PC key table and the recorder: the headless
# runner plays scripts, and the window plays them as demos.
korvane_library(korvane_script platform/script)
target_link_libraries(korvane_script PUBLIC korvane_services korvane_shots PRIVATE korvane_files)

korvane_library(korvane_headless platform/headless)
target_link_libraries(korvane_headless PUBLIC korvane_services korvane_script korvane_shots)

# What turns a page into a window's or a canvas's pixels, knowing nothing of SDL or the browser:
# the scaling, the palette conversion, the changed rows, the screenshot as seen and its name, and
# the window's settings.
korvane_library(korvane_present platform/present)
target_link_libraries(korvane_present PUBLIC korvane_services korvane_script korvane_shots
                      PRIVATE korvane_files)
