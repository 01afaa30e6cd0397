# A release: its version in project() (CMakeLists.txt), its date and notes
# in NEWS (read by cmake/news.cmake), and the Debian package's revision.
include(${CMAKE_CURRENT_LIST_DIR}/news.cmake)

# The Debian package's own revision of a release (0.1.0-1): raised when only
# the package changes, back to 1 with each release.
set(NUPORO_DEBIAN_REVISION 1)
set(NUPORO_PACKAGE_VERSION ${PROJECT_VERSION}-${NUPORO_DEBIAN_REVISION})
nuporo_read_news(${PROJECT_SOURCE_DIR}/NEWS)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/NEWS)
