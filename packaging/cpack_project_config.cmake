# Read by cpack before it makes each package.
#
# The .deb's library dependencies (Qt, libquadmath, the C and C++ run-time
# libraries) are worked out by dpkg-shlibdeps, which looks at the binaries
# with file. Without dpkg-shlibdeps CPack goes on with the listed run-time
# packages alone and makes a .deb whose programs do not start; so a package
# build without these tools fails here.
if(CPACK_GENERATOR STREQUAL "DEB")
  foreach(tool dpkg-shlibdeps file)
    find_program(zorbel_${tool}_program ${tool})
    if(NOT zorbel_${tool}_program)
      message(FATAL_ERROR "${tool} is not installed, so the .deb's library dependencies cannot be worked out; "
        "scripts/setup.sh package installs what package builds need (the packages dpkg-dev and file)")
    endif()
  endforeach()
endif()
