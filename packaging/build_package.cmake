# The Debian packages of the system layout, nuporo and nuporo-data, from a
# build of its own: the game alone (no tests, tools or benchmarks), installed
# under /usr, packed by cpack. The same commit gives the same bytes in any folder: the times inside
# come from SOURCE_DATE_EPOCH, by default the last commit's time.
#   cmake -DSOURCE=... -DBUILD=... -DOUT=... [-DAPP_ID=...] [-DGENERATOR=Ninja] -P build_package.cmake
if(NOT GENERATOR)
  set(GENERATOR Ninja)
endif()
set(options -DCMAKE_BUILD_TYPE=Release -DNUPORO_LAYOUT=system -DBUILD_TESTING=OFF
            -DNUPORO_BUILD_TOOLS=OFF -DNUPORO_BUILD_BENCHMARKS=OFF -DCMAKE_INSTALL_PREFIX=/usr)
if(APP_ID)
  list(APPEND options -DNUPORO_APP_ID=${APP_ID})
endif()
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/source_date.cmake)
nuporo_source_date(${SOURCE} epoch)
if(epoch)
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endif()
# Files made with the same mode whatever the caller's umask.
execute_process(COMMAND sh -c "umask 022 && \"$0\" \"$@\"" ${CMAKE_COMMAND} -S ${SOURCE} -B ${BUILD} -G ${GENERATOR} ${options}
                COMMAND_ERROR_IS_FATAL ANY)
# As many jobs as the caller asked for: CMAKE_BUILD_PARALLEL_LEVEL (which
# cmake --build reads itself), else the -j of the make or ninja running
# this step (the nearest one up the process tree that was given one; a
# make below it has only its jobserver), else the tool's own.
set(jobs "")
if(NOT DEFINED ENV{CMAKE_BUILD_PARALLEL_LEVEL} AND EXISTS /proc/self/stat)
  set(find_jobs [[
    p=$PPID
    while [ "$p" -gt 1 ] 2>/dev/null; do
      argv=$(tr '\000' ' ' <"/proc/$p/cmdline")
      case "${argv%% *}" in
        ninja|*/ninja|make|*/make|gmake|*/gmake)
          j=$(echo " $argv" | sed -n 's/.* -j *\([0-9][0-9]*\).*/\1/p')
          [ -z "$j" ] || { echo "$j"; exit 0; };;
      esac
      p=$(sed 's/.*) [^ ]* \([0-9]*\) .*/\1/' "/proc/$p/stat")
    done]])
  execute_process(COMMAND sh -c "${find_jobs}" OUTPUT_VARIABLE jobs OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
set(parallel "")
if(jobs)
  set(parallel --parallel ${jobs})
endif()
execute_process(COMMAND sh -c "umask 022 && \"$0\" \"$@\"" ${CMAKE_COMMAND} --build ${BUILD} ${parallel}
                COMMAND_ERROR_IS_FATAL ANY)
file(GLOB old ${BUILD}/nuporo_*.deb ${BUILD}/nuporo-data_*.deb)
if(old)
  file(REMOVE ${old})
endif()
execute_process(COMMAND sh -c "umask 022 && \"$0\" \"$@\"" cpack -G DEB
                WORKING_DIRECTORY ${BUILD} COMMAND_ERROR_IS_FATAL ANY)
# The program's package and the data's, one each.
foreach(package nuporo nuporo-data)
  file(GLOB debs ${BUILD}/${package}_*.deb)
  list(LENGTH debs count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "cpack made ${count} packages ${package}_*.deb in ${BUILD}, not one: ${debs}")
  endif()
  get_filename_component(name ${debs} NAME)
  file(COPY_FILE ${debs} ${OUT}/${name})
  message(STATUS "the package: ${OUT}/${name}")
endforeach()
