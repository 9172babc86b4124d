# Installs the build tree with DESTDIR set and checks that every installed
# file lands under DESTDIR and nothing lands at the prefix. With APPSTREAMCLI
# set, validates the installed metainfo together with the desktop entry and
# icon it refers to.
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
    bin/profiler
    share/applications/zorbel-calculator.desktop
    share/icons/hicolor/scalable/apps/zorbel-calculator.svg
    share/metainfo/org.example.apps.zorbel_calculator.metainfo.xml
    share/man/man1/calculator.1.gz
    share/man/man1/profiler.1.gz
    share/doc/zorbel-calculator/copyright
    share/doc/zorbel-calculator/changelog.gz)
  if(NOT EXISTS ${STAGE_DIR}${prefix}/${installed})
    message(FATAL_ERROR "missing under DESTDIR: ${prefix}/${installed}")
  endif()
endforeach()
if(EXISTS ${prefix})
  message(FATAL_ERROR "the install wrote to ${prefix} instead of under DESTDIR")
endif()

if(APPSTREAMCLI)
  execute_process(
    COMMAND ${APPSTREAMCLI} validate-tree --no-net ${STAGE_DIR}${prefix}
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the installed tree is not valid metainfo (status ${status})")
  endif()
endif()
