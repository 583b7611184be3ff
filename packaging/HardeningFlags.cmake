# Debian's build flags for a classroom build, with every hardening feature on:
# -fstack-protector-strong, -D_FORTIFY_SOURCE=2, format checks, and a
# position-independent executable linked with -z relro -z now. They are taken
# from dpkg-buildflags, so they follow what the distribution uses. The -g and
# -O2 it also gives are left to the build type (the installed program is
# stripped; there is no debug package).
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT DPKG_BUILDFLAGS)
  message(STATUS "dpkg-buildflags not found: classroom build without Debian's hardening flags")
  return()
endif()

function(english_test_buildflags area out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${DPKG_BUILDFLAGS} --get ${area}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^-g$|^-O[0-9s]?$")
  list(JOIN flags " " flags)
  set(${out} "${flags}" PARENT_SCOPE)
endfunction()

english_test_buildflags(CPPFLAGS cppflags)
english_test_buildflags(CXXFLAGS cxxflags)
english_test_buildflags(LDFLAGS ldflags)
string(APPEND CMAKE_CXX_FLAGS " ${cppflags} ${cxxflags}")
string(APPEND CMAKE_EXE_LINKER_FLAGS " ${ldflags}")
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported()
