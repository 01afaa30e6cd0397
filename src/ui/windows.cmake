# nuporo_windows: the title, help, result and reward windows, the high-score
# file and the window services. The slot machine's sources join by the glob.
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET GLOBAL xcb)

file(GLOB NUPORO_SLOT_SOURCES CONFIGURE_DEPENDS
     ${CMAKE_CURRENT_SOURCE_DIR}/slot_*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/slot_*.h)

add_library(nuporo_windows STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/window_services.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/window_services.h
  ${CMAKE_CURRENT_SOURCE_DIR}/hiscore_parse.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/hiscore_file.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/hiscore_file.h
  ${CMAKE_CURRENT_SOURCE_DIR}/title_window.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/title_window.h
  ${CMAKE_CURRENT_SOURCE_DIR}/help_window.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/help_window.h
  ${CMAKE_CURRENT_SOURCE_DIR}/result_window.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/result_window.h
  ${NUPORO_SLOT_SOURCES})
target_include_directories(nuporo_windows PUBLIC ${PROJECT_SOURCE_DIR}/src)
# The slot machine draws the game's own sprites from the picture resources,
# when that library is part of the build.
target_link_libraries(nuporo_windows
  PUBLIC Qt6::Widgets nuporo_core
  PRIVATE PkgConfig::XCB $<TARGET_NAME_IF_EXISTS:nuporo_pictures>)
set_target_properties(nuporo_windows PROPERTIES AUTOMOC ON)
