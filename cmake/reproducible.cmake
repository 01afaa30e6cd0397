# The same commit built in another folder gives the same bytes: no build or
# source path in the objects, and, in the system layout (the package's
# build), the steps that stamp a time (Qt's resource compiler takes each
# file's time otherwise) given SOURCE_DATE_EPOCH as of the configure, which
# packaging/build_package.cmake runs afresh for every package. The folder
# layout's build leaves the time alone: its custom commands include that
# package step, which must see the caller's own SOURCE_DATE_EPOCH or none.
include(${CMAKE_CURRENT_LIST_DIR}/source_date.cmake)
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
                    -ffile-prefix-map=${PROJECT_BINARY_DIR}/=)

if(NUPORO_LAYOUT STREQUAL "system")
  nuporo_source_date(${PROJECT_SOURCE_DIR} NUPORO_SOURCE_DATE_EPOCH)
  if(NUPORO_SOURCE_DATE_EPOCH)
    set_property(GLOBAL PROPERTY RULE_LAUNCH_CUSTOM
                 "${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${NUPORO_SOURCE_DATE_EPOCH}")
  endif()
  # A packager's build is hardened as Debian builds its packages.
  add_compile_options(-fno-ident -fstack-protector-strong -fstack-clash-protection -Wformat -Werror=format-security
                      $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
