# Installs the build tree with DESTDIR set and checks that the calculator, its
# desktop entry and its icon land under DESTDIR and nothing lands at the prefix.
set(prefix /opt/zorbel-destdir-check)
if(EXISTS ${prefix})
  message(FATAL_ERROR "${prefix} exists before the install; remove it first")
endif()
file(REMOVE_RECURSE ${STAGE_DIR})

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${STAGE_DIR}
    ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed with ${status}")
endif()

foreach(installed
    bin/calculator
    share/applications/zorbel-calculator.desktop
    share/icons/hicolor/scalable/apps/zorbel-calculator.svg)
  if(NOT EXISTS ${STAGE_DIR}${prefix}/${installed})
    message(FATAL_ERROR "missing under DESTDIR: ${prefix}/${installed}")
  endif()
endforeach()
if(EXISTS ${prefix})
  message(FATAL_ERROR "the install wrote to ${prefix} instead of under DESTDIR")
endif()
