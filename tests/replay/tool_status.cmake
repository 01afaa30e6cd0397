# Runs the replay tool on FILE; passes when it exits with STATUS and prints
# something matching OUTPUT (on stdout or stderr).
execute_process(COMMAND ${TOOL} ${FILE} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT status EQUAL STATUS)
  message(FATAL_ERROR "exit status ${status}, expected ${STATUS}")
endif()
if(NOT "${out}${err}" MATCHES "${OUTPUT}")
  message(FATAL_ERROR "the output does not say: ${OUTPUT}")
endif()
