# A build for use, as a user makes it from the README: Release, without the
# tests (-DBUILD_TESTING=OFF) and with GoogleTest out of reach, so that a
# build that still needed it would fail here. Warnings are errors, so that a
# Release build that warns fails too. Run as
#   cmake -DSOURCE_DIR=... -DBUILD_DIR=... -P user_build.cmake
cmake_minimum_required(VERSION 3.20)

file(REMOVE_RECURSE ${BUILD_DIR})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BUILD_DIR} -DCMAKE_BUILD_TYPE=Release
    -DBUILD_TESTING=OFF -DQUINDLE_WERROR=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
    -DGTest_DIR=${BUILD_DIR}/no-gtest
  RESULT_VARIABLE configured OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "configuring without the test tools failed:\n${output}")
endif()

execute_process(
  COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --parallel 2
  RESULT_VARIABLE built OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "building without the test tools failed:\n${output}")
endif()
if(output MATCHES "warning:")
  message(FATAL_ERROR "the Release build warns:\n${output}")
endif()

# The programs are built and run; nothing of the tests is.
foreach(program quindle quindle-mry ts440sim)
  execute_process(COMMAND ${BUILD_DIR}/${program} --version
    RESULT_VARIABLE ran OUTPUT_VARIABLE said ERROR_VARIABLE said)
  if(NOT ran EQUAL 0 OR NOT said MATCHES "^${program} ")
    message(FATAL_ERROR "${program} --version: status ${ran}: ${said}")
  endif()
endforeach()
foreach(test_program quindle_tests quindle_bench quindle_keyprobe)
  if(EXISTS ${BUILD_DIR}/${test_program})
    message(FATAL_ERROR "${test_program} was built although BUILD_TESTING is off")
  endif()
endforeach()

file(REMOVE_RECURSE ${BUILD_DIR})
