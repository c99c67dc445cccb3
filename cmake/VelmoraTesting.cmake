# velmora_add_test(<name> SOURCES <files...> LIBS <targets...> [STANDIN] [DISPLAY] [TIMEOUT <s>])
#
# Builds one Qt Test program and registers it with CTest.
#  STANDIN  the test talks to the stand-in service; the CTest fixture starts it first and the
#           test finds its address in the file named by VELMORA_STANDIN_INFO (see tests/support).
#  DISPLAY  the test needs an X server (OpenGL, native windows); it is labelled "display" and runs
#           on the DISPLAY of the run (the test command wraps ctest in xvfb-run). Every other test
#           runs on Qt's offscreen platform.
set(VELMORA_STANDIN_SCRIPT ${PROJECT_SOURCE_DIR}/tests/standin/standin.py)
set(VELMORA_STANDIN_INFO ${PROJECT_BINARY_DIR}/standin/standin.json)
set(VELMORA_TEST_RUNTIME ${PROJECT_BINARY_DIR}/test-runtime)
file(MAKE_DIRECTORY ${VELMORA_TEST_RUNTIME})
file(CHMOD ${VELMORA_TEST_RUNTIME} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

function(velmora_add_test name)
  cmake_parse_arguments(T "STANDIN;DISPLAY" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt5::Test velmora_testsupport ${T_LIBS})
  target_compile_definitions(${name} PRIVATE
    VELMORA_STANDIN_INFO="${VELMORA_STANDIN_INFO}"
    VELMORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  set(env
    "XDG_RUNTIME_DIR=${VELMORA_TEST_RUNTIME}"
    "SDL_AUDIODRIVER=dummy"
    "QT_LOGGING_RULES=qt.qpa.*=false")
  set(labels "")
  if(T_DISPLAY)
    list(APPEND labels display)
    # One X server serves the whole run: windows of two display tests must not overlap.
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK x_display)
  else()
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  if(T_STANDIN)
    list(APPEND labels standin)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED standin)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${T_TIMEOUT})
  if(labels)
    set_tests_properties(${name} PROPERTIES LABELS "${labels}")
  endif()
endfunction()

# Adds every direct sub-folder of the current folder that has a CMakeLists.txt.
function(velmora_add_subdirectories)
  file(GLOB entries LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(dir ${entries})
    if(IS_DIRECTORY ${dir} AND EXISTS ${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()
