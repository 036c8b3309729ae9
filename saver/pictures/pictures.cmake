# The saver's built-in pictures in the programs that load them without the
# saver's own file: its picture tests and picturetool. The picture tests also
# load vesko.exe's month pictures. Include after the tests and tools are added.
if(VESKO_WINDOWS)
  foreach(t t_saver_pictures t_saver_pictures_gui picturetool)
    if(TARGET ${t})
      target_sources(${t} PRIVATE ${CMAKE_SOURCE_DIR}/saver/pictures/pictures.rc)
    endif()
  endforeach()
  if(TARGET t_saver_pictures_gui AND TARGET vesko AND TARGET picturetool)
    add_dependencies(t_saver_pictures_gui vesko picturetool)
  endif()
endif()

# picturetool as a user runs it: on a 16-bit display, and on a grid of 6 x 7.
if(VESKO_WINDOWS AND TARGET picturetool)
  foreach(mode depth16 grid)
    add_test(NAME picturetool.${mode}
      COMMAND ${CMAKE_SOURCE_DIR}/saver/picturetool/picturetool_check.sh ${CMAKE_BINARY_DIR} ${VESKO_FIXTURES_DIR} ${mode})
    set_tests_properties(picturetool.${mode} PROPERTIES
      TIMEOUT 300 LABELS gui FIXTURES_REQUIRED vesko_fixtures RESOURCE_LOCK wine_gui)
  endforeach()
  if(TARGET vesko)
    add_dependencies(picturetool vesko)
  endif()
endif()
