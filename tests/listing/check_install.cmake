# An install into a fresh prefix, in the build's layout: in the folder layout
# the game as one folder at its top, in the system layout the FHS tree; the
# desktop entry, listing and manual under share/, each valid, the entries
# pointing at the installed program, and every installed file in
# install_manifest.txt (which an uninstall goes by); the modes are the
# install's own, not the umask's.
#   cmake -DBUILD=... -DPREFIX=... -DLAYOUT=folder|system -DSCRIPTS=... -DAPP_ID=... -DAPPSTREAMCLI=... -DMAN=...
#         -DDESKTOP_FILE_VALIDATE=... -P check_install.cmake
cmake_policy(VERSION 3.25)
foreach(tool APPSTREAMCLI:appstream MAN:man-db DESKTOP_FILE_VALIDATE:desktop-file-utils)
  string(REPLACE ":" ";" tool ${tool})
  list(GET tool 0 variable)
  list(GET tool 1 package)
  if(NOT ${variable} OR NOT EXISTS "${${variable}}")
    message("skipped: ${variable} is not installed (Debian's ${package})")
    return()
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
# Under a umask that keeps everything private, which must not reach what
# other users of the machine read.
execute_process(COMMAND sh -c "umask 077 && \"$0\" \"$@\"" ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                OUTPUT_QUIET ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${err}")
endif()
set(id ${APP_ID})
if(LAYOUT STREQUAL "system")
  set(program games/nuporo)
  set(data share/games/nuporo)
  set(files ${program} share/doc/nuporo/README.md share/doc/nuporo/copyright share/doc/nuporo/changelog.gz
            share/doc/nuporo/changelog.Debian.gz share/doc/nuporo-data/copyright share/man/man6/nuporo.6.gz
            share/icons/hicolor/48x48/apps/${id}.png)
  set(entries share/applications/${id}.desktop)
  set(manual share/man/man6/nuporo.6.gz)
else()
  set(program nuporo)
  set(data .)
  set(files ${program} nup.dat nuporo.png LICENSE NEWS README.md share/man/man6/nuporo.6)
  set(entries nuporo.desktop share/applications/${id}.desktop)
  set(manual share/man/man6/nuporo.6)
endif()
# Folders and the program 0755, every other file 0644.
execute_process(COMMAND find ${PREFIX} ( -type d -o -path ${PREFIX}/${program} ) ! -perm 0755 -o
                             -type f ! -path ${PREFIX}/${program} ! -perm 0644
                OUTPUT_VARIABLE wrong RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT wrong STREQUAL "")
  message(FATAL_ERROR "installed under umask 077 with the wrong modes:\n${wrong}")
endif()
foreach(file ${files} ${entries} share/metainfo/${id}.metainfo.xml)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "the install has no ${file}")
  endif()
endforeach()
include(${BUILD}/data_files.cmake)
foreach(file ${NUPORO_SOUND_FILES} ${NUPORO_MIDI_FILES} ${NUPORO_RENDERED_FILES})
  if(NOT EXISTS ${PREFIX}/${data}/${file})
    message(FATAL_ERROR "the install has no ${data}/${file}")
  endif()
endforeach()
foreach(entry ${entries})
  file(READ ${PREFIX}/${entry} text)
  string(FIND "${text}" "Exec=\"${PREFIX}/${program}\"" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${entry} does not start ${PREFIX}/${program}:\n${text}")
  endif()
  execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${PREFIX}/${entry} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
    message(FATAL_ERROR "${entry}: ${out}")
  endif()
endforeach()
file(STRINGS ${BUILD}/install_manifest.txt listed)
set(manifest "")
foreach(file ${listed})
  cmake_path(NORMAL_PATH file)
  list(APPEND manifest ${file})
endforeach()
file(GLOB_RECURSE installed LIST_DIRECTORIES false ${PREFIX}/*)
foreach(file ${installed})
  if(NOT file IN_LIST manifest)
    message(FATAL_ERROR "${file} was installed but is not in install_manifest.txt")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -DAPPSTREAMCLI=${APPSTREAMCLI} -DFILE=${PREFIX}/share/metainfo/${id}.metainfo.xml
                        -P ${SCRIPTS}/check_metainfo.cmake RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed listing is not valid")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -DMAN=${MAN} -DPAGE=${PREFIX}/${manual}
                        -P ${SCRIPTS}/check_manual.cmake RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed manual page does not render")
endif()
file(REMOVE_RECURSE ${PREFIX})
