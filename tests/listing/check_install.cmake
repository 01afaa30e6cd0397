# An install into a fresh prefix: the game as one folder at its top, the
# desktop entry, listing and manual under share/, each valid, the entries
# pointing at the installed program.
#   cmake -DBUILD=... -DPREFIX=... -DSCRIPTS=... -DAPPSTREAMCLI=... -DMAN=... -DDESKTOP_FILE_VALIDATE=... -P check_install.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                OUTPUT_QUIET ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${err}")
endif()
set(id example.nuporo.Nuporo)
foreach(file nuporo nup.dat nuporo.png nuporo.desktop nu.wav bo.wav kurau.wav nothing.wav s1.mid Bg.mid
             share/applications/${id}.desktop share/metainfo/${id}.metainfo.xml share/man/man6/nuporo.6)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "the install has no ${file}")
  endif()
endforeach()
foreach(entry nuporo.desktop share/applications/${id}.desktop)
  file(READ ${PREFIX}/${entry} text)
  string(FIND "${text}" "Exec=\"${PREFIX}/nuporo\"" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${entry} does not start ${PREFIX}/nuporo:\n${text}")
  endif()
  execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${PREFIX}/${entry} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
    message(FATAL_ERROR "${entry}: ${out}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -DAPPSTREAMCLI=${APPSTREAMCLI} -DFILE=${PREFIX}/share/metainfo/${id}.metainfo.xml
                        -P ${SCRIPTS}/check_metainfo.cmake RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed listing is not valid")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -DMAN=${MAN} -DPAGE=${PREFIX}/share/man/man6/nuporo.6
                        -P ${SCRIPTS}/check_manual.cmake RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed manual page does not render")
endif()
file(REMOVE_RECURSE ${PREFIX})
