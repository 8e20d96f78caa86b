# The layers of the client point downwards only: app -> features -> core -> l10n. The build runs
# CheckLayering.cmake whenever a file under src/core or src/l10n changes (or the check itself), and `target`
# waits for it, so an include that runs back up stops the build before anything compiles.
function(merka_add_layering_check target)
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/src/core/*.h ${PROJECT_SOURCE_DIR}/src/core/*.cpp
       ${PROJECT_SOURCE_DIR}/src/l10n/*.h ${PROJECT_SOURCE_DIR}/src/l10n/*.cpp)
  set(_stamp ${CMAKE_BINARY_DIR}/layering.stamp)
  add_custom_command(
    OUTPUT ${_stamp}
    COMMAND ${CMAKE_COMMAND} -DMERKA_SOURCE_DIR=${PROJECT_SOURCE_DIR} -DMERKA_STAMP=${_stamp}
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayering.cmake
    DEPENDS ${_sources} ${PROJECT_SOURCE_DIR}/cmake/CheckLayering.cmake
    COMMENT "Checking that src/core and src/l10n include nothing from src/features or src/app"
    VERBATIM)
  add_custom_target(merka_layering ALL DEPENDS ${_stamp})
  add_dependencies(${target} merka_layering)
endfunction()
