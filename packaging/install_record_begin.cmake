# Runs as the first step of an install: notes which of the install's folders
# do not exist yet, so that the uninstall removes those and no others.

# The record is named after the folder installed into, written as
# scripts/uninstall.sh writes it: "%" as %25 and "/" as %2F.
cmake_path(SET zorbel_install_root NORMALIZE "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
string(REGEX REPLACE "/$" "" zorbel_install_root "${zorbel_install_root}")
if(zorbel_install_root STREQUAL "")  # the prefix / (which CMake passes on empty)
  set(zorbel_install_root /)
endif()
string(REPLACE "%" "%25" zorbel_record_name "${zorbel_install_root}")
string(REPLACE "/" "%2F" zorbel_record_name "${zorbel_record_name}")
set(zorbel_record "${zorbel_build_dir}/install-record-${zorbel_record_name}.txt")

# Folders that an earlier install into the same place made are still its own.
set(zorbel_made_folders)
if(EXISTS "${zorbel_record}")
  file(STRINGS "${zorbel_record}" zorbel_made_folders REGEX "^folder ")
  list(TRANSFORM zorbel_made_folders REPLACE "^folder " "")
endif()
foreach(folder IN LISTS zorbel_install_folders)
  set(path "")
  string(REPLACE "/" ";" components "${zorbel_install_root}/${folder}")
  foreach(component IN LISTS components)
    if(component STREQUAL "")
      continue()
    endif()
    string(APPEND path "/${component}")
    if(NOT IS_DIRECTORY "${path}")
      list(APPEND zorbel_made_folders "${path}")
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES zorbel_made_folders)

# An install with sudo leaves CMake's manifest owned by root, and a later
# install or cpack by the build directory's owner could not rewrite it;
# removing it needs only the right to write the build directory.
file(REMOVE "${zorbel_build_dir}/install_manifest.txt")
