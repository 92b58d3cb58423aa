# One static library per folder of src/. Sources are picked up by glob so that a new window
# needs no edit here; resources (*.qrc) in the folder are compiled in as well.
option(CONTRACTS_UNITY_BUILD "Compile each library a few sources at a time as one unit" ON)
set(CONTRACTS_QT_LIBS Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql Qt6::Network Qt6::PrintSupport Qt6::Xml)

function(contracts_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${CONTRACTS_QT_LIBS} ${ARG_DEPENDS})
  # A folder's sources are compiled a few at a time as one unit: the Qt headers are read once per
  # unit instead of once per file. Names local to a file must therefore be unique in its folder.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${CONTRACTS_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE 8)
endfunction()

# A test executable per folder of tests/: every *.cpp in it, with the shared support code.
function(contracts_test name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(tst_${name} ${sources})
  target_link_libraries(tst_${name} PRIVATE test_support Qt6::Test ${ARG_DEPENDS})
  add_test(NAME ${name} COMMAND tst_${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;QTEST_DISABLE_STACK_DUMP=1"
    TIMEOUT 600)
endfunction()
