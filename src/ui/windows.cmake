# nuporo_windows: the title, help, result and reward windows, the high-score
# file and the window services. nuporo_slot: the reward window's slot machine,
# its rules and its control.
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET GLOBAL xcb)

add_library(nuporo_slot STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/slot_logic.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/slot_logic.h
  ${CMAKE_CURRENT_SOURCE_DIR}/slot_machine.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/slot_machine.h)
target_include_directories(nuporo_slot PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(nuporo_slot PUBLIC Qt6::Widgets)
set_target_properties(nuporo_slot PROPERTIES AUTOMOC ON)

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
  ${CMAKE_CURRENT_SOURCE_DIR}/result_window.h)
target_include_directories(nuporo_windows PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(nuporo_windows PUBLIC Qt6::Widgets nuporo_core nuporo_slot PRIVATE PkgConfig::XCB)
set_target_properties(nuporo_windows PROPERTIES AUTOMOC ON)
