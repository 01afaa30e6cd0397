# The manual page renders with man -l without a warning, in the C locale
# (where its Japanese texts are left out) and in a UTF-8 one, and holds its
# sections.
#   cmake -DMAN=... -DPAGE=... -P check_manual.cmake
if(NOT MAN OR NOT EXISTS "${MAN}")
  message("skipped: man is not installed (Debian's man-db)")
  return()
endif()
foreach(locale C C.UTF-8)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LANG=${locale} LC_ALL=${locale} MANWIDTH=80 MANPAGER=cat
                          ${MAN} -l --warnings ${PAGE}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
    message(FATAL_ERROR "${PAGE} in the ${locale} locale: status ${rc}\n${err}")
  endif()
  foreach(part "NUPORO(6)" "SYNOPSIS" "--scale N" "KEYS" "GAME CONTROLLERS" "FILES" "nup.dat" "EXIT STATUS")
    string(FIND "${out}" "${part}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${PAGE} in the ${locale} locale: no '${part}' in\n${out}")
    endif()
  endforeach()
endforeach()
