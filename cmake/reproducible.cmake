# The same commit built in another folder gives the same bytes: no build or
# source path in the objects, and, in the system layout (the package's
# build), the steps that stamp a time (Qt's resource compiler takes each
# file's time otherwise) given SOURCE_DATE_EPOCH as of the configure, which
# packaging/build_package.cmake runs afresh for every package. The folder
# layout's build leaves the time alone: its custom commands include that
# package step, which must see the caller's own SOURCE_DATE_EPOCH or none.
include(${CMAKE_CURRENT_LIST_DIR}/source_date.cmake)

# A packager's build is hardened as Debian builds its packages, but each
# hardening flag only where the caller's flags (CXXFLAGS, LDFLAGS, as
# dpkg-buildflags gives them, CPPFLAGS folded in) say nothing of it: a
# distribution's own choice, _FORTIFY_SOURCE=3 say, is never overridden.
function(nuporo_harden)
  set(given "${CMAKE_CXX_FLAGS}")
  if(CMAKE_BUILD_TYPE)
    string(TOUPPER "${CMAKE_BUILD_TYPE}" config)
    string(APPEND given " ${CMAKE_CXX_FLAGS_${config}}")
  endif()
  set(linked "${CMAKE_EXE_LINKER_FLAGS}")
  # Each flag, and what in the caller's flags speaks of it already.
  set(flags -fstack-protector-strong -fstack-clash-protection -Wformat -Werror=format-security
            $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  set(said "-f(no-)?stack-protector" "-f(no-)?stack-clash-protection" "-W(no-)?format( |=|$)"
           "-W(no-)?(error=)?format-security" "_FORTIFY_SOURCE")
  foreach(flag said IN ZIP_LISTS flags said)
    if(NOT given MATCHES "${said}")
      add_compile_options("${flag}")
    endif()
  endforeach()
  foreach(keyword relro now)
    if(NOT linked MATCHES "-z,${keyword}|-z ${keyword}")
      add_link_options(-Wl,-z,${keyword})
    endif()
  endforeach()
endfunction()
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
                    -ffile-prefix-map=${PROJECT_BINARY_DIR}/=)

if(NUPORO_LAYOUT STREQUAL "system")
  nuporo_source_date(${PROJECT_SOURCE_DIR} NUPORO_SOURCE_DATE_EPOCH)
  if(NUPORO_SOURCE_DATE_EPOCH)
    set_property(GLOBAL PROPERTY RULE_LAUNCH_CUSTOM
                 "${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${NUPORO_SOURCE_DATE_EPOCH}")
  endif()
  add_compile_options(-fno-ident)
  nuporo_harden()
endif()
