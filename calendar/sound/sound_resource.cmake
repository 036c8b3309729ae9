# sound.rc carries the audio DLL from the bin folder: vesko.exe and its test
# build wait for the DLL, and a rebuilt DLL rebuilds the resource.
if(TARGET veskoaudio)
  foreach(program vesko vesko_test)
    if(TARGET ${program})
      # The program's one resource script includes sound.rc.
      set(all_rc ${CMAKE_BINARY_DIR}/${program}_resources.rc)
      get_source_file_property(depends ${all_rc} OBJECT_DEPENDS)
      set_source_files_properties(${all_rc} PROPERTIES
        INCLUDE_DIRECTORIES ${CMAKE_BINARY_DIR}/bin
        OBJECT_DEPENDS "${depends};${CMAKE_BINARY_DIR}/bin/veskoaudio.dll")
      add_dependencies(${program} veskoaudio)
    endif()
  endforeach()
endif()
