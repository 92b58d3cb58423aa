# Writes the ctest entries of one test program, run after its link:
#   cmake -DPROGRAM=<program> -DFOLDER=<folder> -DOUTPUT=<file> -P TestClasses.cmake
# One entry "<folder>/<Class>" per class the program registers (REGISTER_TEST), each running
# "<program> <Class>".
execute_process(COMMAND ${PROGRAM} --list-classes OUTPUT_VARIABLE listed RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --list-classes failed: ${status}")
endif()
string(REPLACE "\n" ";" listed "${listed}")
set(entries "")
set(names "")
foreach(class IN LISTS listed)
  if(NOT class STREQUAL "")
    list(APPEND names "${FOLDER}/${class}")
    string(APPEND entries
      "add_test(\"${FOLDER}/${class}\" \"${PROGRAM}\" \"${class}\")\n"
      "set_tests_properties(\"${FOLDER}/${class}\" PROPERTIES ENVIRONMENT "
      "\"QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;QTEST_DISABLE_STACK_DUMP=1\" TIMEOUT 600)\n")
  endif()
endforeach()
if(entries STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} registers no test class")
endif()
# The entries, for the order in which ctest starts them (cmake/TestCosts.cmake).
string(APPEND entries "set(CONTRACTS_TEST_CLASSES \"${names}\")\n")
file(WRITE ${OUTPUT} "${entries}")
