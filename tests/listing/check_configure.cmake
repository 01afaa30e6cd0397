# What a configure alone decides: the install layout from the prefix when
# none is named, and the hardening flags beside the caller's own, which win.
# Each case configures the game core alone (quick, no Qt) in a scratch folder.
#   cmake -DSOURCE=... -DWORK=... -P check_configure.cmake
cmake_policy(VERSION 3.25)

# configure(NAME CXXFLAGS ARGS...): the build folder WORK/NAME.
function(configure name cxxflags)
  file(REMOVE_RECURSE ${WORK}/${name})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env CXXFLAGS=${cxxflags} --unset=SOURCE_DATE_EPOCH
                          ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/${name} -DNUPORO_PARTS=CORE -DBUILD_TESTING=OFF ${ARGN}
                  OUTPUT_QUIET ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "configure ${name} (${ARGN}) failed: ${err}")
  endif()
endfunction()

# The layout each prefix gets: a system's own prefix, given, is the system
# layout; CMake's implicit one, or any other folder, the folder layout; a
# named layout always wins.
set(cases
  "implicit|folder|"
  "usr|system|-DCMAKE_INSTALL_PREFIX=/usr"
  "usr_local|system|-DCMAKE_INSTALL_PREFIX=/usr/local/"
  "opt|folder|-DCMAKE_INSTALL_PREFIX=/opt/nuporo"
  "home|folder|-DCMAKE_INSTALL_PREFIX=/home/player/Games/nuporo"
  "usr_named_folder|folder|-DCMAKE_INSTALL_PREFIX=/usr -DNUPORO_LAYOUT=folder")
foreach(case ${cases})
  string(REPLACE "|" ";" case "${case}")
  list(POP_FRONT case name want)
  separate_arguments(case UNIX_COMMAND "${case}")
  configure(${name} "" ${case})
  file(STRINGS ${WORK}/${name}/CMakeCache.txt got REGEX "^NUPORO_LAYOUT:")
  if(NOT got STREQUAL "NUPORO_LAYOUT:STRING=${want}")
    message(FATAL_ERROR "configured with '${case}': ${got}, not the ${want} layout")
  endif()
  file(REMOVE_RECURSE ${WORK}/${name})
endforeach()

# The first compile line of a build folder.
function(compile_line name result)
  file(READ ${WORK}/${name}/compile_commands.json json)
  string(JSON line GET "${json}" 0 command)
  set(${result} "${line}" PARENT_SCOPE)
endfunction()

# The system layout hardens a build whose flags say nothing of it...
configure(plain "-O2" -DCMAKE_INSTALL_PREFIX=/usr -DNUPORO_LAYOUT=system)
compile_line(plain line)
foreach(flag -D_FORTIFY_SOURCE=2 -fstack-protector-strong -fstack-clash-protection -Wformat -Werror=format-security)
  string(FIND "${line}" " ${flag} " at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the system layout's build lacks ${flag}: ${line}")
  endif()
endforeach()
# ...and leaves a distribution's own choices alone, each given once.
configure(distribution "-O2 -D_FORTIFY_SOURCE=3 -fstack-protector-all -fno-stack-clash-protection -Wformat=2"
          -DCMAKE_INSTALL_PREFIX=/usr -DNUPORO_LAYOUT=system)
compile_line(distribution line)
foreach(flag -D_FORTIFY_SOURCE=2 -fstack-protector-strong -fstack-clash-protection "-Wformat ")
  string(FIND "${line}" " ${flag}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "'${flag}' added over the caller's own flags: ${line}")
  endif()
endforeach()
foreach(flag -D_FORTIFY_SOURCE=3 -Werror=format-security)
  string(FIND "${line}" " ${flag} " at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the build lacks ${flag}: ${line}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
