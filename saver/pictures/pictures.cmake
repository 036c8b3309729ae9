# The saver's built-in pictures in the programs that load them without the
# saver's own file: its picture tests and picturetool. The picture tests also
# load vesko.exe's month pictures. Include after the tests and tools are added.
if(VESKO_WINDOWS)
  foreach(t t_saver_pictures t_saver_pictures_gui picturetool)
    if(TARGET ${t})
      target_sources(${t} PRIVATE ${CMAKE_SOURCE_DIR}/saver/pictures/pictures.rc)
    endif()
  endforeach()
  if(TARGET t_saver_pictures_gui AND TARGET vesko)
    add_dependencies(t_saver_pictures_gui vesko)
  endif()
endif()
