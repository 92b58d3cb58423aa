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

# A test executable per folder of tests/: every *.cpp in it, with the shared support code. Like a
# library, it compiles a few sources at a time as one unit (the Qt and QTest headers are most of a
# test file's compile), so names local to a test file must be unique in its folder too.
# ctest runs each of its classes as an entry of its own, "<folder>/<Class>": after each link the
# program names its classes (cmake/TestClasses.cmake), so that ctest spreads a folder's classes
# over the processors instead of running them one after the other.
function(contracts_test name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(tst_${name} ${sources})
  target_link_libraries(tst_${name} PRIVATE test_support Qt6::Test ${ARG_DEPENDS})
  set_target_properties(tst_${name} PROPERTIES UNITY_BUILD ${CONTRACTS_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE 8)
  set(classes ${CMAKE_CURRENT_BINARY_DIR}/tst_${name}_classes.cmake)
  add_custom_command(TARGET tst_${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:tst_${name}> -DFOLDER=${name} -DOUTPUT=${classes}
            -P ${CMAKE_SOURCE_DIR}/cmake/TestClasses.cmake
    VERBATIM)
  # Until the program is built, ctest shows one entry that fails and says so.
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/tst_${name}_include.cmake
"if(EXISTS \"${classes}\")
  include(\"${classes}\")
else()
  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_CURRENT_BINARY_DIR}/tst_${name}_include.cmake)
endfunction()
