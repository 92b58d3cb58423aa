# One static library per folder of src/. Sources are picked up by glob so that a new window
# needs no edit here; resources (*.qrc) in the folder are compiled in as well.
option(CONTRACTS_UNITY_BUILD "Compile each library a few sources at a time as one unit" ON)
# A folder is one unit (0: no limit): its headers, Qt's first of all, are read once; the test
# programs, the largest units, still compile side by side with the libraries.
set(CONTRACTS_UNITY_BATCH 0 CACHE STRING "Sources compiled together as one unit, 0 for a whole folder")
set(CONTRACTS_QT_LIBS Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql Qt6::Network Qt6::PrintSupport Qt6::Xml)

# The Qt and standard headers most sources read are compiled once, as a precompiled header every
# library reuses, and once more with Qt Test's for every test program: reading them was most of a
# unit's compile. A header precompiled is read only with the definitions it was made with, so the
# test programs go without the two Qt6::Test gives each program (the folders it is built in and
# from, for QFINDTESTDATA, which then finds a test's data beside its source file).
option(CONTRACTS_PRECOMPILED_HEADERS "Share one precompiled header between the libraries, one between the test programs" ON)
if(CONTRACTS_PRECOMPILED_HEADERS)
  add_library(contracts_headers STATIC ${CMAKE_SOURCE_DIR}/cmake/precompiled/headers.cpp)
  target_link_libraries(contracts_headers PRIVATE ${CONTRACTS_QT_LIBS})
  target_precompile_headers(contracts_headers PRIVATE ${CMAKE_SOURCE_DIR}/cmake/precompiled/programheaders.h)
  get_target_property(test_definitions Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
  list(FILTER test_definitions EXCLUDE REGEX "^QT_TESTCASE_(BUILD|SOURCE)DIR=")
  set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${test_definitions}")
  add_library(contracts_test_headers STATIC ${CMAKE_SOURCE_DIR}/cmake/precompiled/headers.cpp)
  target_link_libraries(contracts_test_headers PRIVATE ${CONTRACTS_QT_LIBS} Qt6::Test)
  target_precompile_headers(contracts_test_headers PRIVATE ${CMAKE_SOURCE_DIR}/cmake/precompiled/testheaders.h)
  set_target_properties(contracts_headers contracts_test_headers PROPERTIES AUTOMOC OFF)
endif()

# A library or a test program reads the precompiled headers of its kind.
function(contracts_reuse_headers target owner)
  if(CONTRACTS_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  endif()
endfunction()

function(contracts_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${CONTRACTS_QT_LIBS} ${ARG_DEPENDS})
  # A folder's sources are compiled together as one unit: the Qt headers are read once per unit
  # instead of once per file. Names local to a file must therefore be unique in its folder.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${CONTRACTS_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE ${CONTRACTS_UNITY_BATCH})
  contracts_reuse_headers(${name} contracts_headers)
endfunction()

# The largest test programs are compiled as a few units of about the same size instead of one: one
# unit of them would be the build's last compile, alone on one processor while the others are idle
# (a unit takes 2 to 3 s of a processor per 100 KB of test source). A folder's sources go, the
# largest first, to the unit that has the least so far, in as many units as CONTRACTS_TEST_UNIT_KB
# of source make; a source therefore includes what it uses, whichever sources share its unit.
set(CONTRACTS_TEST_UNIT_KB 400 CACHE STRING "Test source compiled as one unit at most, in KB")

# "<size>|<name>", the size written with ten digits, so that such entries sort by their sizes.
function(contracts_sized_entry out size name)
  string(LENGTH "${size}" digits)
  math(EXPR digits "10 - ${digits}")
  string(REPEAT "0" ${digits} padding)
  set(${out} "${padding}${size}|${name}" PARENT_SCOPE)
endfunction()

function(contracts_test_units target sources)
  set(total 0)
  set(sized "")
  foreach(source IN LISTS sources)
    if(source MATCHES "\\.cpp$")
      file(SIZE ${source} size)
      math(EXPR total "${total} + ${size}")
      contracts_sized_entry(entry ${size} ${source})
      list(APPEND sized "${entry}")
    endif()
  endforeach()
  math(EXPR units "(${total} + ${CONTRACTS_TEST_UNIT_KB} * 1024 - 1) / (${CONTRACTS_TEST_UNIT_KB} * 1024)")
  if(units LESS 2)
    return()
  endif()
  list(SORT sized ORDER DESCENDING)
  set(filled "")
  foreach(unit RANGE 1 ${units})
    list(APPEND filled 0)
  endforeach()
  foreach(entry IN LISTS sized)
    string(REGEX REPLACE "^0*([0-9]+)\\|.*$" "\\1" size "${entry}")
    string(REGEX REPLACE "^[0-9]+\\|" "" source "${entry}")
    set(least 0)
    list(GET filled 0 leastSize)
    math(EXPR last "${units} - 1")
    foreach(unit RANGE 1 ${last})
      list(GET filled ${unit} unitSize)
      if(unitSize LESS leastSize)
        set(least ${unit})
        set(leastSize ${unitSize})
      endif()
    endforeach()
    math(EXPR leastSize "${leastSize} + ${size}")
    list(REMOVE_AT filled ${least})
    list(INSERT filled ${least} ${leastSize})
    set_source_files_properties(${source} PROPERTIES UNITY_GROUP unit${least})
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
endfunction()

# A test executable per folder of tests/: every *.cpp in it, with the shared support code. Like a
# library, it compiles its sources together as one unit, or a few for the largest (the Qt and QTest
# headers are most of a test file's compile), so names local to a test file must be unique in its
# folder too.
# ctest runs each of its classes as an entry of its own, "<folder>/<Class>": after each link the
# program names its classes (cmake/TestClasses.cmake), so that ctest spreads a folder's classes
# over the processors instead of running them one after the other.
function(contracts_test name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(tst_${name} ${sources})
  target_link_libraries(tst_${name} PRIVATE test_support Qt6::Test ${ARG_DEPENDS})
  # The test classes are declared in their sources, each of which includes its own moc output
  # ("tst_x.moc"). moc reads each source alone, as one step of its own: AUTOMOC would have it read
  # every header the source includes for the same output (about 0.7 s a file instead of 0.02),
  # in one step per program that its compile waits for.
  set_target_properties(tst_${name} PROPERTIES AUTOMOC OFF)
  # moc writes into this folder but does not make it; Ninja makes an output's folder by itself,
  # make does not.
  file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/moc)
  set(mocs "")
  foreach(source IN LISTS sources)
    if(source MATCHES "\\.cpp$")
      get_filename_component(base ${source} NAME_WE)
      set(moc ${CMAKE_CURRENT_BINARY_DIR}/moc/${base}.moc)
      add_custom_command(OUTPUT ${moc}
        COMMAND Qt6::moc --no-notes ${source} -o ${moc}
        DEPENDS ${source} Qt6::moc
        COMMENT "moc ${base}.cpp"
        VERBATIM)
      list(APPEND mocs ${moc})
    endif()
  endforeach()
  # The moc steps are a target of their own that waits for nothing: as steps of the program they
  # would wait for every library it links to be archived, and the program's compile with them,
  # which then starts only when every library is done.
  add_custom_target(tst_${name}_moc DEPENDS ${mocs})
  add_dependencies(tst_${name} tst_${name}_moc)
  target_include_directories(tst_${name} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/moc)
  set_target_properties(tst_${name} PROPERTIES UNITY_BUILD ${CONTRACTS_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE ${CONTRACTS_UNITY_BATCH})
  if(CONTRACTS_UNITY_BATCH EQUAL 0)
    contracts_test_units(tst_${name} "${sources}")
  endif()
  contracts_reuse_headers(tst_${name} contracts_test_headers)
  add_dependencies(contracts_tests tst_${name})
  if(CONTRACTS_TEST_PROCESSES)
    add_dependencies(tst_${name} ${CONTRACTS_TEST_PROCESSES})
  endif()
  set(classes ${CMAKE_CURRENT_BINARY_DIR}/tst_${name}_classes.cmake)
  add_custom_command(TARGET tst_${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:tst_${name}> -DFOLDER=${name} -DOUTPUT=${classes}
            -P ${CMAKE_SOURCE_DIR}/cmake/TestClasses.cmake
    VERBATIM)
  # Until the program is built, ctest shows one entry that fails and says so.
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/tst_${name}_include.cmake
"if(EXISTS \"${classes}\")
  include(\"${classes}\")
  include(\"${CMAKE_SOURCE_DIR}/cmake/TestCosts.cmake\")
else()
  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_CURRENT_BINARY_DIR}/tst_${name}_include.cmake)
endfunction()

# Qt's moc runs only for the targets that have a class it reads. CMAKE_AUTOMOC turns it on for
# every target, and for each one the build then scans its files and compiles what moc wrote (an
# empty unit that still reads the precompiled header where nothing is there to moc): about a tenth
# of the test build's processor time, for the few classes the program declares with Q_OBJECT. Called
# once every target is defined, this turns AUTOMOC off for each target none of whose files, nor the
# headers beside them, names one of moc's macros or includes a moc output. A class made a Q_OBJECT
# in a folder that had none is seen at the next configure (scripts/build.sh configures each time);
# a build folder built with cmake --build alone then needs `cmake .` first, else its link misses
# the class's meta-object ("undefined reference to vtable").
function(contracts_moc_where_needed)
  set(folders ${CMAKE_SOURCE_DIR})
  set(targets "")
  while(folders)
    list(POP_FRONT folders folder)
    get_property(folder_targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND targets ${folder_targets})
    get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${subfolders})
  endwhile()
  foreach(target IN LISTS targets)
    get_target_property(automoc ${target} AUTOMOC)
    if(NOT automoc)
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(files "")
    foreach(source IN LISTS sources)
      if(NOT IS_ABSOLUTE "${source}")
        set(source "${source_dir}/${source}")
      endif()
      if(EXISTS "${source}" AND source MATCHES "\\.(cpp|cxx|cc|h|hpp|hxx)$")
        list(APPEND files "${source}")
        get_filename_component(dir "${source}" DIRECTORY)
        file(GLOB headers "${dir}/*.h" "${dir}/*.hpp" "${dir}/*.hxx")
        list(APPEND files ${headers})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES files)
    set(needed FALSE)
    foreach(file IN LISTS files)
      file(STRINGS "${file}" hits LIMIT_COUNT 1
           REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|Q_PLUGIN_METADATA|#[ \t]*include[ \t]*[\"<](moc_[^\">]*|[^\">]*\\.moc)[\">]")
      if(hits)
        set(needed TRUE)
        break()
      endif()
    endforeach()
    if(NOT needed)
      set_target_properties(${target} PROPERTIES AUTOMOC OFF)
    endif()
  endforeach()
endfunction()
