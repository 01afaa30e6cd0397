# The packages built again from the same source in another folder have the
# same bytes as the first time.
#   cmake -DSOURCE=... "-DFIRST=DEB;DEB..." -DBUILD=DIR [-DAPP_ID=...] -P check_reproducible.cmake
file(REMOVE_RECURSE ${BUILD})
file(MAKE_DIRECTORY ${BUILD})
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE=${SOURCE} -DBUILD=${BUILD}/system -DOUT=${BUILD}
                        -DAPP_ID=${APP_ID} -P ${SOURCE}/packaging/build_package.cmake
                OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the second build of the package failed")
endif()
foreach(deb ${FIRST})
  get_filename_component(name ${deb} NAME)
  file(SHA256 ${deb} first)
  file(SHA256 ${BUILD}/${name} second)
  message("${first}  ${deb}\n${second}  ${BUILD}/${name}")
  if(NOT first STREQUAL second)
    message(FATAL_ERROR "the two builds of ${name} differ; compare them with diffoscope")
  endif()
endforeach()
file(REMOVE_RECURSE ${BUILD})
