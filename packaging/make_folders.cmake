# Run by the install before any file goes in: makes each folder that the
# install puts files in, and every missing one above it, with mode 0755
# whatever the installer's umask (CMake's own folders would follow it: 0700
# under umask 077, and the game unreadable to other users). Folders that
# were there already are left as they are.
#   nuporo_make_folders(FOLDER...)  relative to the prefix installed to
function(nuporo_make_folders)
  foreach(folder ${ARGN})
    cmake_path(APPEND root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}" "${folder}" OUTPUT_VARIABLE path)
    cmake_path(NORMAL_PATH path)
    string(REGEX REPLACE "/+$" "" path "${path}")
    set(missing "")
    while(path AND NOT IS_DIRECTORY "${path}")
      list(PREPEND missing "${path}")
      cmake_path(GET path PARENT_PATH path)
    endwhile()
    foreach(made ${missing})
      file(MAKE_DIRECTORY "${made}")
      file(CHMOD "${made}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                                  WORLD_READ WORLD_EXECUTE)
    endforeach()
  endforeach()
endfunction()
