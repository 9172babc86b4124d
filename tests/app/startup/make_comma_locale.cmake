# Compiles de_DE.UTF-8, whose decimal separator is a comma, into LOCALE_DIR
# for use through LOCPATH.
if(EXISTS ${LOCALE_DIR}/de_DE.UTF-8/LC_NUMERIC)
  return()
endif()
file(MAKE_DIRECTORY ${LOCALE_DIR})
execute_process(
  COMMAND localedef --no-archive -i de_DE -f UTF-8 ${LOCALE_DIR}/de_DE.UTF-8
  RESULT_VARIABLE status)
if(NOT EXISTS ${LOCALE_DIR}/de_DE.UTF-8/LC_NUMERIC)
  message(FATAL_ERROR "localedef could not build de_DE.UTF-8 (status ${status})")
endif()
