# A record of each install, so that scripts/uninstall.sh can take back exactly
# what one install wrote. CMake's own build/install_manifest.txt cannot: every
# install rewrites it, cpack's included, and it names the files without DESTDIR.
#
# Each install (cmake --install, cpack's included) writes its record into the
# build directory, one file per folder installed into (DESTDIR and prefix):
# the files it wrote and the folders it had to make for them.

# install() for the project's files; it also notes the destination, so that
# the record can tell which folders an install made.
function(zorbel_install)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" DESTINATION "")
  set_property(GLOBAL APPEND PROPERTY zorbel_install_folders ${arg_DESTINATION})
  install(${ARGV})
endfunction()

# Before the first install rule.
function(zorbel_install_record_begin)
  set(settings ${PROJECT_BINARY_DIR}/install_record_settings.cmake)
  install(CODE "include(\"${settings}\")")
  install(SCRIPT ${PROJECT_SOURCE_DIR}/packaging/install_record_begin.cmake)
endfunction()

# After the last install rule.
function(zorbel_install_record_end)
  get_property(folders GLOBAL PROPERTY zorbel_install_folders)
  list(REMOVE_DUPLICATES folders)
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/install_record_settings.cmake
    CONTENT "set(zorbel_build_dir \"@PROJECT_BINARY_DIR@\")\nset(zorbel_install_folders \"@folders@\")\n"
    @ONLY)
  install(SCRIPT ${PROJECT_SOURCE_DIR}/packaging/install_record_end.cmake)
endfunction()
