cmake_minimum_required(VERSION 3.25)
# Fails when a program source spells a row lock itself: every lock clause comes from
# db::Connection::rowLock, which gives one only inside a writing transaction (a check made when a
# button is pressed reads plainly; a read-only session refuses a row lock).
# cmake -DROOT=<source dir> -P RowLocks.cmake
file(GLOB_RECURSE _sources RELATIVE ${ROOT} ${ROOT}/*.cpp ${ROOT}/*.h)
list(FILTER _sources EXCLUDE REGEX "^(build[^/]*|tests|bench)/")
list(REMOVE_ITEM _sources core/db.cpp)
set(_bad)
foreach(_f ${_sources})
  file(STRINGS ${ROOT}/${_f} _lines REGEX "\"[^\"]*FOR +(UPDATE|SHARE|KEY +SHARE|NO +KEY +UPDATE)")
  foreach(_l ${_lines})
    list(APPEND _bad "${_f}: ${_l}")
  endforeach()
endforeach()
if(_bad)
  list(JOIN _bad "\n  " _text)
  message(FATAL_ERROR "Row locks spelled outside db::Connection::rowLock:\n  ${_text}")
endif()
list(LENGTH _sources _n)
message(STATUS "${_n} sources take their row locks from rowLock")
