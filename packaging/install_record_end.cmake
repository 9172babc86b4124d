# Runs as the last step of an install: writes its record (see
# InstallRecord.cmake), one line per file or folder, with the path as it is on
# disk, DESTDIR included.
set(zorbel_record_lines)
foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
  list(APPEND zorbel_record_lines "file $ENV{DESTDIR}${file}")
endforeach()
foreach(folder IN LISTS zorbel_made_folders)
  list(APPEND zorbel_record_lines "folder ${folder}")
endforeach()
list(JOIN zorbel_record_lines "\n" zorbel_record_text)
file(WRITE "${zorbel_record}" "${zorbel_record_text}\n")
