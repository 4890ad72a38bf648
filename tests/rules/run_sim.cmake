# SPDX-License-Identifier: MIT
# Runs sabilot-sim on an input file and compares its standard output byte for byte.
execute_process(COMMAND ${SIM} batch INPUT_FILE ${INPUT} OUTPUT_VARIABLE actual
                RESULT_VARIABLE status)
file(READ ${EXPECTED} expected)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "sabilot-sim batch exited with ${status}")
endif()
if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "sabilot-sim batch answered:\n${actual}\nexpected:\n${expected}")
endif()
