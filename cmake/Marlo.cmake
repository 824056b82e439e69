# The toolkit's headers most files include, precompiled: each library compiles its own (what
# the libraries link, and so their flags, differ), the test programs of a kind share one
# (tests/support). Our own headers stay out: a precompiled #pragma once header may be read twice.
# QtTest stays out too: its macros name each test's own folder, which would void a shared one.
# A file that defines a toolkit macro (QT_NO_...) before its includes cannot take these.
set(MARLO_PCH_CORE <QString> <QStringList> <QList> <QHash> <QMap> <QVariant> <QDate> <QDateTime>
    <QRegularExpression> <QLocale> <QObject> <QPointer> <QTimer> <QFile>
    <algorithm> <functional> <memory> <optional> <vector>)
set(MARLO_PCH_WIDGETS ${MARLO_PCH_CORE} <QSqlDatabase> <QSqlQuery> <QApplication> <QWidget>
    <QDialog> <QLineEdit> <QComboBox> <QPushButton> <QLabel> <QCheckBox> <QTableWidget>
    <QDateEdit> <QKeyEvent> <QSettings>)
# A precompiled header that cannot be used (flags that differ) is said, not silently parsed again.
add_compile_options(-Winvalid-pch)

# Whether a library's DEPENDS bring the widgets (anything beyond the core layer's own).
function(_marlo_uses_widgets out)
  set(_w OFF)
  foreach(_d ${ARGN})
    if(NOT _d MATCHES "^(core|schema|Qt6::Core|Qt6::Sql|Qt6::SerialPort|PkgConfig::.*)$")
      set(_w ON)
    endif()
  endforeach()
  set(${out} ${_w} PARENT_SCOPE)
endfunction()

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
  # A library of one or two files spends more on its precompiled header than it saves.
  list(FILTER _src INCLUDE REGEX "\\.cpp$")
  list(LENGTH _src _files)
  _marlo_uses_widgets(_widgets ${ARG_DEPENDS})
  if(_files LESS 3)
  elseif(_widgets)
    target_precompile_headers(${target} PRIVATE ${MARLO_PCH_WIDGETS})
  else()
    target_precompile_headers(${target} PRIVATE ${MARLO_PCH_CORE})
  endif()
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
    target_precompile_headers(${_name} REUSE_FROM ${_support}_pch)
    # Its moc file is empty unless a header beside it declares a QObject: loading the precompiled
    # header for it cost more than the whole test program's own file saves.
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${_name}_autogen/mocs_compilation.cpp
                                PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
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
