# What makes a developer's clean build faster without changing the code it
# makes: a faster linker when one is installed. Off in a packager's build
# (BUILD_TESTING=OFF, as packaging/build_package.cmake makes it): the package
# is built by the plain toolchain.
option(NUPORO_FAST_BUILD "Link with lld when it is installed" ${BUILD_TESTING})

if(NUPORO_FAST_BUILD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld NUPORO_HAVE_LLD)
  if(NUPORO_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()
