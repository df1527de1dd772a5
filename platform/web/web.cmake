# The browser build: kestrum and logo as WebAssembly for a web page and for Node, on the browser
# backend. zlib and libpng come as Debian's sources (tools/web fetches them), built here with emcc,
# so the shots a program writes under Node are the native program's, byte for byte.
set(KORVANE_WEB_SOURCES "" CACHE PATH "Folder holding the zlib and libpng sources")
file(GLOB zlib_dir LIST_DIRECTORIES true ${KORVANE_WEB_SOURCES}/zlib-*)
file(GLOB libpng_dir LIST_DIRECTORIES true ${KORVANE_WEB_SOURCES}/libpng-*)
if(NOT zlib_dir OR NOT libpng_dir)
  message(FATAL_ERROR "KORVANE_WEB_SOURCES must hold zlib-* and libpng-* (tools/web build fetches them)")
endif()

enable_language(C)
# Every engine the page is for runs WebAssembly SIMD, which the drawing loops vectorise into.
add_compile_options(-msimd128)
add_library(web_zlib STATIC
  ${zlib_dir}/adler32.c ${zlib_dir}/compress.c ${zlib_dir}/crc32.c ${zlib_dir}/deflate.c
  ${zlib_dir}/inffast.c ${zlib_dir}/inflate.c ${zlib_dir}/inftrees.c ${zlib_dir}/trees.c
  ${zlib_dir}/zutil.c)
target_include_directories(web_zlib PUBLIC ${zlib_dir})
target_compile_options(web_zlib PRIVATE -w)

set(web_png_config ${CMAKE_CURRENT_BINARY_DIR}/libpng-config)
configure_file(${libpng_dir}/scripts/pnglibconf.h.prebuilt ${web_png_config}/pnglibconf.h COPYONLY)
add_library(web_png STATIC
  ${libpng_dir}/png.c ${libpng_dir}/pngerror.c ${libpng_dir}/pngget.c ${libpng_dir}/pngmem.c
  ${libpng_dir}/pngpread.c ${libpng_dir}/pngread.c ${libpng_dir}/pngrio.c
  ${libpng_dir}/pngrtran.c ${libpng_dir}/pngrutil.c ${libpng_dir}/pngset.c
  ${libpng_dir}/pngtrans.c ${libpng_dir}/pngwio.c ${libpng_dir}/pngwrite.c
  ${libpng_dir}/pngwtran.c ${libpng_dir}/pngwutil.c)
target_include_directories(web_png PUBLIC ${libpng_dir} ${web_png_config})
target_link_libraries(web_png PUBLIC web_zlib)
target_compile_options(web_png PRIVATE -w)

# The platform's libraries as the window build has them, the page's backend in place of SDL's.
# The data files live in the virtual file system at /korvane, the web build's install folder.
set(korvane_png web_png)
include(${CMAKE_CURRENT_SOURCE_DIR}/platform/libraries.cmake)
korvane_library(korvane_web platform/web)
korvane_library(korvane_program platform/program)
# The page opens the window the program asks for, and reads a loaded world's recording with the
# program's own recording code: the two libraries stand on each other.
target_link_libraries(korvane_web PUBLIC korvane_present korvane_script korvane_shots
                      PRIVATE korvane_program)
target_link_libraries(korvane_program PUBLIC korvane_headless korvane_script korvane_web
                      PRIVATE korvane_files)
target_compile_definitions(korvane_program PRIVATE
  KORVANE_VERSION="${PROJECT_VERSION}" KORVANE_INSTALL_DATADIR="/korvane")
include(${CMAKE_CURRENT_SOURCE_DIR}/tools/game_libraries.cmake)

set(web ${CMAKE_CURRENT_SOURCE_DIR}/platform/web)
# Asyncify lets the game's blocking waits hand the browser its turn; only the calls that wait
# need it, which keeps the code small and fast.
set(web_link_options
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  "-sASYNCIFY_IMPORTS=['web_wait_frame','web_rest','web_wait_key','web_wait_until']"
  -sALLOW_MEMORY_GROWTH -sINITIAL_MEMORY=33554432 -sTOTAL_STACK=1048576
  -sENVIRONMENT=web,node -sEXIT_RUNTIME -sFORCE_FILESYSTEM
  "-sEXPORTED_RUNTIME_METHODS=['FS','ccall']"
  "-sEXPORTED_FUNCTIONS=['_main','_web_use_world']"
  -lnodefs.js --js-library ${web}/library.js --pre-js ${web}/pre.js)

function(korvane_web_program name main)
  add_executable(${name} ${main})
  target_link_libraries(${name} PRIVATE ${ARGN} korvane_program)
  target_link_options(${name} PRIVATE ${web_link_options})
  set_target_properties(${name} PROPERTIES SUFFIX ".js" LINK_DEPENDS "${web}/library.js;${web}/pre.js")
endfunction()

korvane_web_program(kestrum shell/main.cpp korvane_shell)
foreach(file modes options escenari vehic)
  target_link_options(kestrum PRIVATE
    "SHELL:--embed-file ${CMAKE_CURRENT_SOURCE_DIR}/data/${file}.kfs@/korvane/${file}.kfs")
endforeach()
korvane_web_program(logo intro/main.cpp korvane_intro)

# The pages beside the programs.
foreach(page index.html logo.html korvane.css page.js gamepad.js touch.js touch.css choices.js)
  configure_file(${web}/${page} ${CMAKE_CURRENT_BINARY_DIR}/${page} COPYONLY)
endforeach()
