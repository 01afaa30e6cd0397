# What makes a developer's clean build faster without changing the code it
# makes: a faster linker when one is installed, and precompiled headers that
# many targets share. Off in a packager's build (BUILD_TESTING=OFF, as
# packaging/build_package.cmake makes it): the package is built by the plain
# toolchain, and that build still shows an #include the shared headers would
# hide.
option(NUPORO_FAST_BUILD "Link with lld when it is installed; share precompiled headers" ${BUILD_TESTING})

if(NUPORO_FAST_BUILD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld NUPORO_HAVE_LLD)
  if(NUPORO_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# nuporo_pch_holder(KIND LIBS lib... HEADERS header...): the target
# nuporo_pch_KIND, whose only work is the precompiled HEADERS, compiled with
# the flags that linking LIBS brings. A target that reuses it must get the
# same flags, or GCC says -Winvalid-pch and reads the headers instead. Its
# one file, empty, takes the headers too: CMake makes them only for a target
# with a file that uses them.
function(nuporo_pch_holder kind)
  if(NOT NUPORO_FAST_BUILD)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LIBS;HEADERS")
  set(source ${CMAKE_CURRENT_BINARY_DIR}/nuporo_pch_${kind}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Nothing: the target is there for its precompiled headers.\n")
  add_library(nuporo_pch_${kind} OBJECT ${source})
  target_link_libraries(nuporo_pch_${kind} PRIVATE ${arg_LIBS})
  target_precompile_headers(nuporo_pch_${kind} PRIVATE ${arg_HEADERS})
  set_target_properties(nuporo_pch_${kind} PROPERTIES AUTOMOC OFF)
endfunction()

# nuporo_use_pch(KIND target...): those targets reuse nuporo_pch_KIND's
# headers, compiled once for all of them; nothing when the build has no
# nuporo_pch_KIND (the sanitizer build has no gtest one). The file of a target's moc output
# is left without them when no header of the target has a Q_OBJECT: it is
# then empty, and loading the headers would be its whole cost.
function(nuporo_use_pch kind)
  if(NOT NUPORO_FAST_BUILD OR NOT TARGET nuporo_pch_${kind})
    return()
  endif()
  foreach(target ${ARGN})
    target_precompile_headers(${target} REUSE_FROM nuporo_pch_${kind})
    get_target_property(automoc ${target} AUTOMOC)
    if(NOT automoc)
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(moc_headers FALSE)
    foreach(source ${sources})
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir})
      cmake_path(REPLACE_EXTENSION source LAST_ONLY .h OUTPUT_VARIABLE header)
      if(EXISTS ${header})
        file(STRINGS ${header} found REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
        if(found)
          set(moc_headers TRUE)
          break()
        endif()
      endif()
    endforeach()
    if(NOT moc_headers)
      get_target_property(binary_dir ${target} BINARY_DIR)
      set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp TARGET_DIRECTORY ${target}
                                  PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()

# nuporo_test_code(): the targets of this folder and the folders below it,
# from here on, are compiled at -O1. A test's own code is small and runs
# briefly, while generating it at the build's -O2 or -O3 (and under the
# sanitizers) was most of a build's time; the code it tests keeps the
# build's own level, in the libraries it links. Only where the build
# optimises at all, so that a debug build stays at -O0.
function(nuporo_test_code)
  if(NUPORO_FAST_BUILD)
    add_compile_options($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-O1>)
  endif()
endfunction()
