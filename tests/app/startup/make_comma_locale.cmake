# Compiles de_DE.UTF-8 into LOCALE_DIR for use through LOCPATH, and makes sure
# that it really writes numbers with a decimal comma: the start-up check is
# only worth something if the environment it overrides would have changed "."
if(NOT EXISTS ${LOCALE_DIR}/de_DE.UTF-8/LC_NUMERIC)
  file(MAKE_DIRECTORY ${LOCALE_DIR})
  execute_process(
    COMMAND localedef --no-archive -i de_DE -f UTF-8 ${LOCALE_DIR}/de_DE.UTF-8
    RESULT_VARIABLE status)
  if(NOT EXISTS ${LOCALE_DIR}/de_DE.UTF-8/LC_NUMERIC)
    message(FATAL_ERROR "localedef could not build de_DE.UTF-8 (status ${status})")
  endif()
endif()

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env LOCPATH=${LOCALE_DIR} LC_ALL=de_DE.UTF-8 locale -k decimal_point
  OUTPUT_VARIABLE decimal_point OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT decimal_point STREQUAL "decimal_point=\",\"")
  message(FATAL_ERROR "de_DE.UTF-8 does not use a decimal comma here: ${decimal_point}")
endif()
