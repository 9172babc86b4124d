# Debian's build flags, as dpkg-buildflags gives them, for a package build,
# with all its hardening: fortified C library functions (-D_FORTIFY_SOURCE,
# among the preprocessor flags, CPPFLAGS), stack protection, and relocations
# made read-only and bound at start (-z relro, and -z now, which only
# hardening=+all adds). CMake takes CXXFLAGS and LDFLAGS from the environment
# but never CPPFLAGS, so all three are asked for here.
option(ZORBEL_DEBIAN_BUILD_FLAGS "Compile and link with the flags of dpkg-buildflags (package builds)" OFF)
if(ZORBEL_DEBIAN_BUILD_FLAGS)
  find_program(DPKG_BUILDFLAGS dpkg-buildflags)
  if(NOT DPKG_BUILDFLAGS)
    message(FATAL_ERROR "dpkg-buildflags is not installed; scripts/setup.sh package installs it (package dpkg-dev)")
  endif()
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
        ${DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE debian_${kind} OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  # The build type's own flags (-O3 for Release) come after these, and win.
  string(APPEND CMAKE_CXX_FLAGS " ${debian_CPPFLAGS} ${debian_CXXFLAGS}")
  string(APPEND CMAKE_EXE_LINKER_FLAGS " ${debian_LDFLAGS}")
  string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${debian_LDFLAGS}")
endif()
