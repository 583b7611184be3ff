# Configures the project with reserved names that hold a quote, a backslash,
# a semicolon and Cyrillic, builds the engine, and reads the names back out of
# a small program linked with it: they must compile and come back exactly as set.
#   cmake -DSOURCE=... -DWORK=... -DCXX=... -DGENERATOR=... -P reserved_names_tool.cmake
set(fast_forward [[Say "hi" \n; to C:\Temp\]])
set(peek [[Ёлка "\"" \\ 'x']])
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/build -G "${GENERATOR}"
          -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=Debug
          -DENGLISH_TEST_BUILD_TESTS=OFF -DENGLISH_TEST_WERROR=ON
          "-DENGLISH_TEST_FAST_FORWARD_NAME=${fast_forward}" "-DENGLISH_TEST_PEEK_NAME=${peek}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "configure failed with such names:\n${out}${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/build --target engine
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the engine does not compile with such names:\n${out}${err}")
endif()

file(WRITE ${WORK}/probe.cpp [[
#include "engine/TestEngine.h"
#include <cstdio>
int main()
{
    const engine::ReservedNames names = engine::ReservedNames::FromBuild();
    std::printf("%s|%s", names.fastForward.c_str(), names.peek.c_str());
}
]])
file(GLOB_RECURSE library ${WORK}/build/*engine.a)
execute_process(COMMAND ${CXX} -std=c++20 -I${SOURCE} ${WORK}/probe.cpp ${library} -o ${WORK}/probe
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the probe does not build:\n${out}${err}")
endif()
execute_process(COMMAND ${WORK}/probe RESULT_VARIABLE rc OUTPUT_VARIABLE names)
if(NOT rc EQUAL 0 OR NOT names STREQUAL "${fast_forward}|${peek}")
  message(FATAL_ERROR "the program answers to other names than were set:\n"
                      "  set:   ${fast_forward}|${peek}\n  built: ${names}")
endif()
file(REMOVE_RECURSE ${WORK})
