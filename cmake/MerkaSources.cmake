# Sources are found by convention so that parallel work never collides in a list of files:
# a source whose path has a directory named "widgets", "screens" or "ui" is widget code (merka_ui),
# everything else under src/core and src/features is headless (merka_core).
function(merka_collect_sources out_core out_ui)
  file(GLOB_RECURSE _all CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/src/core/*.cpp ${PROJECT_SOURCE_DIR}/src/core/*.h
       ${PROJECT_SOURCE_DIR}/src/features/*.cpp ${PROJECT_SOURCE_DIR}/src/features/*.h
       ${PROJECT_SOURCE_DIR}/src/l10n/*.cpp ${PROJECT_SOURCE_DIR}/src/l10n/*.h
       ${PROJECT_SOURCE_DIR}/src/widgets/*.cpp ${PROJECT_SOURCE_DIR}/src/widgets/*.h
       ${PROJECT_SOURCE_DIR}/src/screens/*.cpp ${PROJECT_SOURCE_DIR}/src/screens/*.h)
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

# One test executable per directory below tests/ that holds *Test.cpp files; each GoogleTest case
# becomes its own CTest test so the suite runs in parallel.
function(merka_add_test_dirs)
  file(GLOB_RECURSE _tests CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/*Test.cpp)
  set(_dirs)
  foreach(t IN LISTS _tests)
    get_filename_component(d ${t} DIRECTORY)
    list(APPEND _dirs ${d})
  endforeach()
  list(REMOVE_DUPLICATES _dirs)
  foreach(d IN LISTS _dirs)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${d})
    string(REPLACE "/" "_" name "test_${rel}")
    file(GLOB _srcs CONFIGURE_DEPENDS ${d}/*.cpp ${d}/*.h)
    add_executable(${name} ${_srcs})
    target_link_libraries(${name} PRIVATE merka_test_support)
    target_precompile_headers(${name} REUSE_FROM merka_test_support)
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
  endforeach()
endfunction()
