# Which test classes ctest starts first, read by ctest at each run for the classes of one test
# program (CONTRACTS_TEST_CLASSES, cmake/TestClasses.cmake). ctest starts the entries with the
# highest COST first: the longest classes start at once, and the run does not end with one of them
# alone on one processor while the others are idle. The costs are the seconds each class took in a
# run of the whole suite (cmake/testcosts.txt); a class not in it yet is started among the first,
# as long as the longest, so that a new long class is not left to the end.
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/testcosts.txt" contracts_costs REGEX "^[^#]")
set(contracts_longest 0)
foreach(contracts_line IN LISTS contracts_costs)
  if(contracts_line MATCHES "^([^ ]+) +([0-9.]+)$")
    set("contracts_cost_${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}")
    if(CMAKE_MATCH_2 GREATER contracts_longest)
      set(contracts_longest "${CMAKE_MATCH_2}")
    endif()
  endif()
endforeach()
foreach(contracts_class IN LISTS CONTRACTS_TEST_CLASSES)
  if(DEFINED "contracts_cost_${contracts_class}")
    set_tests_properties("${contracts_class}" PROPERTIES COST "${contracts_cost_${contracts_class}}")
  else()
    set_tests_properties("${contracts_class}" PROPERTIES COST "${contracts_longest}")
  endif()
endforeach()
