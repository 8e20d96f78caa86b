# Run by the build (cmake -P): the layers point downwards only, app -> features -> core -> l10n. Nothing under
# src/core may include a header from src/features or src/app, and nothing under src/l10n (the strings, at
# the bottom) from src/core either. An include that runs back up stops the build with the file and the line
# that does it.
#
# Input: MERKA_SOURCE_DIR (the repository), MERKA_STAMP (touched when the layers are in order).
cmake_minimum_required(VERSION 3.25)

# Files allowed to include from above. Keep it empty: what ties a core mechanism to a feature is handed to
# it from src/app.
set(merka_layering_allowed)

if(NOT MERKA_SOURCE_DIR OR NOT MERKA_STAMP)
  message(FATAL_ERROR "CheckLayering.cmake needs -DMERKA_SOURCE_DIR=... -DMERKA_STAMP=...")
endif()

file(GLOB_RECURSE _files RELATIVE "${MERKA_SOURCE_DIR}"
     "${MERKA_SOURCE_DIR}/src/core/*.h" "${MERKA_SOURCE_DIR}/src/core/*.cpp"
     "${MERKA_SOURCE_DIR}/src/l10n/*.h" "${MERKA_SOURCE_DIR}/src/l10n/*.cpp")
list(SORT _files)

set(_include "^[ \t]*#[ \t]*include[ \t]*[\"<]")
set(_faults)
set(_cleared)
foreach(_file IN LISTS _files)
  if(_file MATCHES "^src/l10n/")
    set(_upward "${_include}(features|app|core)/")
  else()
    set(_upward "${_include}(features|app)/")
  endif()
  file(STRINGS "${MERKA_SOURCE_DIR}/${_file}" _hits REGEX "${_upward}")
  if(_hits AND NOT _file IN_LIST merka_layering_allowed)
    # Only a file that offends is read line by line, for the numbers.
    file(READ "${MERKA_SOURCE_DIR}/${_file}" _content)
    string(REPLACE ";" "," _content "${_content}")
    string(REPLACE "\n" ";" _lines "${_content}")
    set(_hits)
    set(_number 0)
    foreach(_line IN LISTS _lines)
      math(EXPR _number "${_number} + 1")
      if(_line MATCHES "${_upward}")
        string(STRIP "${_line}" _line)
        list(APPEND _hits "  ${_file}:${_number}: ${_line}")
      endif()
    endforeach()
  endif()
  if(_file IN_LIST merka_layering_allowed)
    if(NOT _hits)
      list(APPEND _cleared "${_file}")
    endif()
  elseif(_hits)
    list(APPEND _faults ${_hits})
  endif()
endforeach()

if(_cleared)
  list(JOIN _cleared ", " _text)
  message(STATUS "Layering: these files no longer include from a layer above theirs; take them off the list in "
                 "cmake/CheckLayering.cmake: ${_text}")
endif()
if(_faults)
  list(JOIN _faults "\n" _text)
  message(FATAL_ERROR "src/core must not include from src/features or src/app, nor src/l10n from src/core (a "
                      "layer stands below those above it; hand it what it needs from above instead):\n${_text}\n")
endif()
file(TOUCH "${MERKA_STAMP}")
