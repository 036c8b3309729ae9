# The screen saver's test build veskosaver_test.scr, for the top-level
# CMakeLists (include after the programs are added): the same sources as
# veskosaver.scr plus VESKO_TEST_BUILD, which takes a clock start, a
# message-box sink file and a random seed from the environment
# (VESKO_TEST_CLOCK, VESKO_TEST_MSGBOX, VESKO_TEST_SEED).
if(VESKO_WINDOWS AND TARGET veskosaver)
  # The resource compiler reports no dependencies: the pictures are named here.
  file(GLOB veskosaver_pictures CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/saver/app/res/*.bmp ${CMAKE_SOURCE_DIR}/saver/app/res/*.ico)
  set_source_files_properties(${CMAKE_SOURCE_DIR}/saver/app/saver.rc ${CMAKE_SOURCE_DIR}/saver/config/config.rc
                              PROPERTIES OBJECT_DEPENDS "${veskosaver_pictures}")
  file(GLOB_RECURSE veskosaver_test_entry CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/saver/*winmain_win.cpp)
  file(GLOB_RECURSE veskosaver_test_resources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/saver/*.rc)
  add_executable(veskosaver_test WIN32 ${veskosaver_test_entry} ${veskosaver_test_resources})
  target_compile_definitions(veskosaver_test PRIVATE VESKO_TEST_BUILD)
  target_link_libraries(veskosaver_test PRIVATE saver_core)
  set_target_properties(veskosaver_test PROPERTIES OUTPUT_NAME veskosaver_test.scr SUFFIX ""
                                                   RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
endif()
