# One static library per folder: its sources are the files in it (not below it).
# RULES: the folder's rules files (base names), which must include no widget header; every file
# of core/ is held to the same.
function(marlo_library target)
  cmake_parse_arguments(ARG "" "" "DEPENDS;RULES" ${ARGN})
  foreach(_r ${ARG_RULES})
    file(GLOB _rf ${CMAKE_CURRENT_SOURCE_DIR}/${_r}.h ${CMAKE_CURRENT_SOURCE_DIR}/${_r}.cpp)
    if(NOT _rf)
      message(FATAL_ERROR "${target}: no rules file ${_r}")
    endif()
    set_property(GLOBAL APPEND PROPERTY MARLO_RULES_FILES ${_rf})
  endforeach()
  file(GLOB _src CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.ui)
  file(GLOB _qrc CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  if(NOT _src)
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${ARG_DEPENDS})
    return()
  endif()
  add_library(${target} STATIC ${_src} ${_qrc})
  # Both spellings: "db.h" in older code, "core/db.h" (folder-qualified) in new code.
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
endfunction()

# One QtTest executable per file tests/<area>/tst_*.cpp, linked to the libraries named.
# GUILESS: the tests link no widgets (core/ and rules); a check fails when one ends up needing them.
# Tests named under WINDOW_SYSTEM run on the xcb platform under a real X server with a window
# manager (activation, focus, modal boxes as on a desk; scripts/under-x.sh); the others offscreen.
function(marlo_tests)
  cmake_parse_arguments(ARG "GUILESS" "" "DEPENDS;WINDOW_SYSTEM" ${ARGN})
  set(_support testsupport)
  if(ARG_GUILESS)
    set(_support testdbsupport)
  endif()
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  file(GLOB _extra CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.ui)
  foreach(_t ${_tests})
    get_filename_component(_name ${_t} NAME_WE)
    add_executable(${_name} ${_t} ${_extra})
    target_link_libraries(${_name} PRIVATE ${_support} ${ARG_DEPENDS} Qt6::Test)
    if(_name IN_LIST ARG_WINDOW_SYSTEM)
      add_test(NAME ${_name} COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/under-x.sh $<TARGET_FILE:${_name}>)
      set(_platform xcb)
      # One X server for the run: window tests take turns, so none takes another's focus.
      set_tests_properties(${_name} PROPERTIES LABELS window-system RESOURCE_LOCK x-display)
    else()
      add_test(NAME ${_name} COMMAND ${_name})
      set(_platform offscreen)
    endif()
    if(ARG_GUILESS)
      add_test(NAME ${_name}_links_no_widgets COMMAND ${CMAKE_COMMAND} -DBINARY=$<TARGET_FILE:${_name}>
               -P ${PROJECT_SOURCE_DIR}/cmake/NoWidgets.cmake)
    endif()
    set_tests_properties(${_name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=${_platform};QTEST_FUNCTION_TIMEOUT=120000"
      TIMEOUT 600)
  endforeach()
endfunction()
