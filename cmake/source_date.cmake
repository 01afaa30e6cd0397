# The time a build stamps into what it makes: SOURCE_DATE_EPOCH when the
# caller set it (the reproducible-builds convention that tools such as rcc,
# gzip and dpkg honour), otherwise the time of the last commit of the source
# tree; empty outside a git checkout.
function(nuporo_source_date source result)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(${result} "$ENV{SOURCE_DATE_EPOCH}" PARENT_SCOPE)
    return()
  endif()
  find_program(GIT git)
  set(epoch "")
  if(GIT)
    execute_process(COMMAND ${GIT} -C ${source} log -1 --format=%ct
                    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      set(epoch "")
    endif()
  endif()
  set(${result} "${epoch}" PARENT_SCOPE)
endfunction()
