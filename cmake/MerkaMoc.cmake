# moc reads every header a class header includes, down through the C++ standard library and Boost, only to
# learn macros it never meets in our classes: about 1.3 s of CPU per header here, some 400 headers. Given
# only Qt's, QCoro's and our own folders (not the compiler's built-in ones) it writes the very same code in
# a third of the time. AUTOMOC has no setting for its include path, so moc is run through a small wrapper
# that drops the compiler's own include folders from the command line and passes everything else on.
function(merka_moc_without_compiler_includes)
  if(NOT TARGET Qt6::moc OR NOT CMAKE_HOST_UNIX)
    return()
  endif()
  set(_real "")
  foreach(_p IMPORTED_LOCATION IMPORTED_LOCATION_NONE IMPORTED_LOCATION_RELEASE IMPORTED_LOCATION_RELWITHDEBINFO)
    get_target_property(_loc Qt6::moc ${_p})
    if(_loc)
      set(_real "${_loc}")
      break()
    endif()
  endforeach()
  if(NOT _real OR _real MATCHES "merka-moc$")
    return()
  endif()
  set(MERKA_REAL_MOC "${_real}")
  set(MERKA_MOC_DROPPED_INCLUDES "")
  foreach(_dir IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
    string(APPEND MERKA_MOC_DROPPED_INCLUDES "-I${_dir}\n")
  endforeach()
  configure_file(${PROJECT_SOURCE_DIR}/cmake/merka-moc.in ${PROJECT_BINARY_DIR}/merka-moc @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                 WORLD_EXECUTE)
  foreach(_p IMPORTED_LOCATION IMPORTED_LOCATION_NONE IMPORTED_LOCATION_DEBUG IMPORTED_LOCATION_RELEASE
             IMPORTED_LOCATION_RELWITHDEBINFO IMPORTED_LOCATION_MINSIZEREL)
    set_property(TARGET Qt6::moc PROPERTY ${_p} "${PROJECT_BINARY_DIR}/merka-moc")
  endforeach()
endfunction()
