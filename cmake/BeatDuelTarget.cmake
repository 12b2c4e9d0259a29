# Common settings for every target of the project.
function(beatduel_target_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(BEATDUEL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(BEATDUEL_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(BEATDUEL_TSAN)
    target_compile_options(${target} PRIVATE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=thread)
  endif()
  if(BEATDUEL_FUZZ)
    # The game's libraries give the fuzzers their coverage and sanitizer checks too.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
      -fno-sanitize-recover=undefined -fsanitize-ignorelist=${PROJECT_SOURCE_DIR}/fuzz/rapidjson-ignore.txt)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# A library made of every source file below one folder.
function(beatduel_folder_library target folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  if(sources)
    add_library(${target} STATIC ${sources})
  else()
    add_library(${target} INTERFACE)
  endif()
  beatduel_target_options_any(${target})
endfunction()

function(beatduel_target_options_any target)
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    beatduel_target_options(${target})
  endif()
endfunction()

# One test binary per folder of tests/, discovered by CTest.
function(beatduel_folder_tests target folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  beatduel_folder_tests_files(${target} "${sources}" ${ARGN})
endfunction()

function(beatduel_folder_tests_files target sources)
  add_executable(${target} ${sources})
  beatduel_target_options(${target})
  target_link_libraries(${target} PRIVATE ${ARGN} beatduel_test_support GTest::gtest GTest::gmock)
  # The drivers and the demo content's place are set by the tests' own main (TestMain.cpp).
  # BEATDUEL_TEST_PROPERTIES_<target>, when set, are CTest properties of each of its tests.
  if(DEFINED BEATDUEL_TEST_PROPERTIES_${target})
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
      PROPERTIES ${BEATDUEL_TEST_PROPERTIES_${target}})
  else()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  endif()
endfunction()

# Links a library that may still be header-only (an INTERFACE library) or have sources.
function(beatduel_link target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_link_libraries(${target} INTERFACE ${ARGN})
  else()
    target_link_libraries(${target} PUBLIC ${ARGN})
  endif()
endfunction()
