# sound.rc carries the audio DLL from the bin folder: vesko.exe and its test
# build wait for the DLL, and a rebuilt DLL rebuilds the resource.
if(TARGET veskoaudio)
  # The programs' resource scripts go through one unit each (vesko_resource_unit).
  foreach(program vesko vesko_test)
    if(TARGET ${program})
      set_property(SOURCE ${CMAKE_BINARY_DIR}/${program}_resources.rc APPEND PROPERTY
        INCLUDE_DIRECTORIES ${CMAKE_BINARY_DIR}/bin)
      set_property(SOURCE ${CMAKE_BINARY_DIR}/${program}_resources.rc APPEND PROPERTY
        OBJECT_DEPENDS ${CMAKE_BINARY_DIR}/bin/veskoaudio.dll)
      add_dependencies(${program} veskoaudio)
    endif()
  endforeach()
endif()
