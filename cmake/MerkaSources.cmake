# Sources are found by convention so that parallel work never collides in a list of files:
# a source whose path has a directory named "widgets", "screens" or "ui" is widget code (merka_ui),
# everything else under src/core and src/features is headless (merka_core).
function(merka_collect_sources out_core out_ui)
  file(GLOB_RECURSE _all CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/src/core/*.cpp ${PROJECT_SOURCE_DIR}/src/core/*.h
       ${PROJECT_SOURCE_DIR}/src/features/*.cpp ${PROJECT_SOURCE_DIR}/src/features/*.h
       ${PROJECT_SOURCE_DIR}/src/l10n/*.cpp ${PROJECT_SOURCE_DIR}/src/l10n/*.h
       ${PROJECT_SOURCE_DIR}/src/widgets/*.cpp ${PROJECT_SOURCE_DIR}/src/widgets/*.h)
  set(_core)
  set(_ui)
  foreach(f IN LISTS _all)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/src ${f})
    if(rel MATCHES "(^|/)(widgets|screens|ui)/")
      list(APPEND _ui ${f})
    else()
      list(APPEND _core ${f})
    endif()
  endforeach()
  set(${out_core} ${_core} PARENT_SCOPE)
  set(${out_ui} ${_ui} PARENT_SCOPE)
endfunction()

# The test program: every directory below tests/ that holds *Test.cpp files (with the helpers beside them) in
# one executable, so that the sanitizer runtime, Qt and the client are linked once. ctest runs it once per
# GoogleTest suite (cmake/MerkaTestSuites.cmake), in parallel.
function(merka_add_test_program name)
  file(GLOB_RECURSE _tests CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/*Test.cpp)
  set(_dirs)
  foreach(t IN LISTS _tests)
    get_filename_component(d ${t} DIRECTORY)
    list(APPEND _dirs ${d})
  endforeach()
  list(REMOVE_DUPLICATES _dirs)
  set(_srcs)
  foreach(d IN LISTS _dirs)
    file(GLOB _dir_srcs CONFIGURE_DEPENDS ${d}/*.cpp ${d}/*.h)
    list(APPEND _srcs ${_dir_srcs})
  endforeach()
  add_executable(${name} ${_srcs})
  target_link_libraries(${name} PRIVATE merka_test_support)
  merka_unity_groups(${name})

  set(_include "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake")
  string(CONCAT _content
         "set(MERKA_TEST_PROGRAM \"$<TARGET_FILE:${name}>\")\n"
         "set(MERKA_TEST_TIMEOUT 120)\n"
         "set(MERKA_CMAKE \"${CMAKE_COMMAND}\")\n"
         "set(MERKA_TEST_ENVIRONMENT \"QT_QPA_PLATFORM=offscreen\")\n"
         "include(\"${PROJECT_SOURCE_DIR}/cmake/MerkaTestSuites.cmake\")\n")
  file(GENERATE OUTPUT "${_include}" CONTENT "${_content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_include}")
endfunction()

# Unity builds: most of a compile here is spent parsing the same Qt and Boost headers, so the sources of one
# directory of a target are compiled together (a directory of more than MERKA_UNITY_MAX_GROUP sources in a
# few equal parts). Names in anonymous namespaces must therefore be unique within a directory. Sources that
# CMake or Qt generate are compiled on their own.
function(merka_unity_groups target)
  if(NOT MERKA_UNITY_BUILD)
    return()
  endif()
  get_target_property(_srcs ${target} SOURCES)
  set(_dirs)
  foreach(f IN LISTS _srcs)
    if(NOT f MATCHES "\\.cpp$" OR f MATCHES "_autogen/|/\\.rcc/")
      continue()
    endif()
    get_filename_component(_abs ${f} ABSOLUTE)
    get_filename_component(_d ${_abs} DIRECTORY)
    file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR} ${_d})
    string(MAKE_C_IDENTIFIER "${_rel}" _key)
    list(APPEND _dirs ${_key})
    list(APPEND _files_${_key} ${_abs})
  endforeach()
  list(REMOVE_DUPLICATES _dirs)
  foreach(_key IN LISTS _dirs)
    set(_files ${_files_${_key}})
    list(SORT _files)
    list(LENGTH _files _n)
    math(EXPR _parts "(${_n} + ${MERKA_UNITY_MAX_GROUP} - 1) / ${MERKA_UNITY_MAX_GROUP}")
    math(EXPR _per "(${_n} + ${_parts} - 1) / ${_parts}")
    set(_i 0)
    foreach(f IN LISTS _files)
      math(EXPR _part "${_i} / ${_per}")
      set_source_files_properties(${f} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP "${_key}_${_part}")
      math(EXPR _i "${_i} + 1")
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()
