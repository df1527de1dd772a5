# Compiling through Debian's ccache, which our tools ask for (KORVANE_CCACHE=ON) and every build
# tree shares. A tree in another folder (a new clone, CI's fresh checkout) hits what one built
# before: ccache writes the paths under the source tree relative to it (base_dir), and the
# objects record the source tree as "." (-ffile-prefix-map covers the debug information and
# __FILE__ alike), so nothing in them depends on where the tree is. In its depend mode ccache
# takes the headers an object needs from the compiler's own dependency list, rather than running
# the preprocessor once more on every miss (with an empty cache, the native tree took 8 % more
# compiling than without ccache, and 5 % more in depend mode).
option(KORVANE_CCACHE "Compile through ccache where it is installed" OFF)
if(KORVANE_CCACHE)
  find_program(KORVANE_CCACHE_PROGRAM ccache)
  if(KORVANE_CCACHE_PROGRAM)
    set(korvane_launcher ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
        CCACHE_DEPEND=1 ${KORVANE_CCACHE_PROGRAM})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${korvane_launcher})
    set(CMAKE_C_COMPILER_LAUNCHER ${korvane_launcher})
    add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=)
  else()
    message(STATUS "No ccache here: every build compiles from scratch")
  endif()
endif()
