# The two ways the game is laid out, in the build tree and once installed.
#
# folder: one folder holds the program, its sound and music files and the
#   record nup.dat, as a portable copy keeps them (the build tree's default).
# system: the FHS and Debian's games policy: the program in games/, its data
#   in share/games/nuporo, the documentation in share/doc/nuporo, and each
#   player's record in their own $XDG_DATA_HOME/nuporo/nup.dat.
#
# Either way the program finds its data by a path relative to its own folder,
# so an installed tree moved under another root still runs.
# Unnamed, the layout follows the prefix: one given on the command line that
# is a system's own (/usr, /usr/local) gets the system layout, as a
# distribution's build expects; CMake's implicit prefix (a plain configure,
# the presets) and any other folder keep the folder layout.
if(NOT DEFINED CACHE{NUPORO_LAYOUT})
  set(layout "folder")
  if(NOT CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT AND CMAKE_INSTALL_PREFIX MATCHES "^/usr(/local)?/*$")
    set(layout "system")
  endif()
  message(STATUS "Install layout: ${layout} (NUPORO_LAYOUT names another)")
endif()
set(NUPORO_LAYOUT "${layout}" CACHE STRING "Install layout: folder or system")
set_property(CACHE NUPORO_LAYOUT PROPERTY STRINGS folder system)
if(NOT NUPORO_LAYOUT MATCHES "^(folder|system)$")
  message(FATAL_ERROR "NUPORO_LAYOUT is '${NUPORO_LAYOUT}': it must be folder or system")
endif()
# The desktop id, the listing's id and the icon's name; a distribution puts
# its own here.
set(NUPORO_APP_ID "example.nuporo.Nuporo" CACHE STRING "Application id (desktop entry, listing, icon)")

include(GNUInstallDirs)
# The program's folder under the prefix in the system layout (Debian's games
# policy).
set(NUPORO_SYSTEM_BINDIR "games")
if(NUPORO_LAYOUT STREQUAL "system")
  set(NUPORO_INSTALL_BINDIR "${NUPORO_SYSTEM_BINDIR}")
  set(NUPORO_INSTALL_DATADIR "${CMAKE_INSTALL_DATAROOTDIR}/games/nuporo")
  set(NUPORO_INSTALL_DOCDIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/nuporo")
else()
  set(NUPORO_INSTALL_BINDIR ".")
  set(NUPORO_INSTALL_DATADIR ".")
  set(NUPORO_INSTALL_DOCDIR ".")
endif()
cmake_path(RELATIVE_PATH NUPORO_INSTALL_DATADIR BASE_DIRECTORY ${NUPORO_INSTALL_BINDIR}
           OUTPUT_VARIABLE NUPORO_DATA_FROM_PROGRAM)
if(NUPORO_DATA_FROM_PROGRAM STREQUAL "")
  set(NUPORO_DATA_FROM_PROGRAM ".")
endif()

# The build tree is laid out as an install is, so the program built here
# finds its files the same way.
cmake_path(ABSOLUTE_PATH NUPORO_INSTALL_BINDIR BASE_DIRECTORY ${CMAKE_BINARY_DIR} NORMALIZE
           OUTPUT_VARIABLE NUPORO_PROGRAM_DIR)
cmake_path(ABSOLUTE_PATH NUPORO_INSTALL_DATADIR BASE_DIRECTORY ${CMAKE_BINARY_DIR} NORMALIZE
           OUTPUT_VARIABLE NUPORO_DATA_DIR)
string(REGEX REPLACE "/$" "" NUPORO_PROGRAM_DIR "${NUPORO_PROGRAM_DIR}")
string(REGEX REPLACE "/$" "" NUPORO_DATA_DIR "${NUPORO_DATA_DIR}")

# The layout as the tests' code sees it: which one, and where the program and
# its data go under a prefix.
add_library(nuporo_layout_facts INTERFACE)
target_compile_definitions(nuporo_layout_facts INTERFACE
  NUPORO_SYSTEM_LAYOUT=$<IF:$<STREQUAL:${NUPORO_LAYOUT},system>,true,false>
  NUPORO_INSTALL_BINDIR="${NUPORO_INSTALL_BINDIR}" NUPORO_INSTALL_DATADIR="${NUPORO_INSTALL_DATADIR}")
