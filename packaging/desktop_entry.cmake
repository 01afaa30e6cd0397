# The desktop entries, written as the install runs, since only then is the
# prefix known (and once as CMake configures, for the tests): they start the
# program by its full path, so that a desktop
# whose PATH lacks the program's folder (/usr/games is not on every PATH)
# still runs it, quoted and escaped as the desktop entry format asks.
#   cmake -DTEMPLATE=... -DOUT=... -DPROGRAM=... -DICON=... -DAPP_ID=... -P desktop_entry.cmake
# PROGRAM: the program's full path; ICON: the icon's full path, or its name
# in the icon theme.
# Inside a quoted Exec argument " ` $ \ take a backslash; a % is doubled;
# then, as for every string value, each backslash is doubled again.
string(REPLACE "\\" "\\\\" arg "${PROGRAM}")
foreach(c "\"" "`" "$")
  string(REPLACE "${c}" "\\${c}" arg "${arg}")
endforeach()
string(REPLACE "%" "%%" arg "${arg}")
string(REPLACE "\\" "\\\\" arg "${arg}")
set(NUPORO_DESKTOP_EXEC "\"${arg}\"")
string(REPLACE "\\" "\\\\" NUPORO_DESKTOP_ICON "${ICON}")
set(NUPORO_APP_ID "${APP_ID}")
configure_file(${TEMPLATE} ${OUT} @ONLY)
