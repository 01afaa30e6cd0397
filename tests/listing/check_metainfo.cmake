# The listing passes AppStream's validator, offline: infos and pedantic hints
# are shown, warnings and errors fail.
#   cmake -DAPPSTREAMCLI=... -DFILE=... -P check_metainfo.cmake
if(NOT APPSTREAMCLI OR NOT EXISTS "${APPSTREAMCLI}")
  message("skipped: appstreamcli is not installed (Debian's appstream)")
  return()
endif()
execute_process(COMMAND ${APPSTREAMCLI} validate --no-net --pedantic ${FILE}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
message("${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${FILE}: appstreamcli validate failed (status ${rc})")
endif()
