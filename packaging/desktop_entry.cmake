# The folder layout's desktop entries, written as the install runs, since
# only then is the prefix known: they start the program and show the icon by
# their full paths, quoted and escaped as the desktop entry format asks.
#   cmake -DTEMPLATE=... -DOUT=... -DPREFIX=... -DAPP_ID=... -P desktop_entry.cmake
# Inside a quoted Exec argument " ` $ \ take a backslash; a % is doubled;
# then, as for every string value, each backslash is doubled again.
string(REPLACE "\\" "\\\\" arg "${PREFIX}/nuporo")
foreach(c "\"" "`" "$")
  string(REPLACE "${c}" "\\${c}" arg "${arg}")
endforeach()
string(REPLACE "%" "%%" arg "${arg}")
string(REPLACE "\\" "\\\\" arg "${arg}")
set(NUPORO_DESKTOP_EXEC "\"${arg}\"")
string(REPLACE "\\" "\\\\" NUPORO_DESKTOP_ICON "${PREFIX}/nuporo.png")
set(NUPORO_APP_ID "${APP_ID}")
configure_file(${TEMPLATE} ${OUT} @ONLY)
