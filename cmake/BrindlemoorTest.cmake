# How every test of the project is registered with CTest: GoogleTest
# executables (each of their tests becomes one CTest test) and scripts alike.
#
#   brindlemoor_add_test(TARGET LAYER layer SOURCES src... [LIBS lib...] [NO_MAIN]
#                        [registration options])
#       builds the GoogleTest executable TARGET (linked with gtest_main unless
#       NO_MAIN: the ui tests bring their own main) and registers its tests.
#
#   brindlemoor_register_test(LAYER layer
#                             {GTEST target | NAME name COMMAND command...}
#                             [LAUNCHER launcher...] [NEEDS program=package...]
#                             [LOCK resource] [TIMEOUT seconds] [LABELS label...]
#                             [ENVIRONMENT VAR=value...] [SUFFIX suffix]
#                             [PROPERTIES name value...])
#
# LAYER      the folder's layer or area (party, fields, ui, layers,
#            packaging): every name starts with "LAYER." and the layer is
#            a label, so `ctest -L party` runs one layer.
# GTEST      a GoogleTest executable, its tests found after each build.
#            SUFFIX tells the registrations of one executable apart.
# NAME/COMMAND  a script or program run as one test.
# LAUNCHER   what the command runs under (xvfb-run -a, dbus-run-session --);
#            COMMAND tests only: a GoogleTest executable under a launcher is
#            one COMMAND test with a --gtest_filter.
# NEEDS      programs the test needs, each with its Debian package. One that
#            is missing at configure time turns the test into one that fails
#            naming the package: a test is never left out quietly.
# LOCK       RESOURCE_LOCK: tests that hold the same resource take turns.
# TIMEOUT    seconds, 120 when not given. Every test has one (layers.timeouts
#            checks it), so a hang ends the test instead of the whole run.
# ENVIRONMENT, LABELS, PROPERTIES  added to the test's properties.
#
# gtest_discover_tests of CMake 3.25 splits list values in its PROPERTIES
# (a second ENVIRONMENT entry becomes a property name and TIMEOUT is lost),
# so the properties of discovered tests are set by a file of our own that
# CTest reads after the discovered list.

include_guard(GLOBAL)
if(CMAKE_CROSSCOMPILING)
    # Debian ships GoogleTest built for Linux only: build it from its sources
    # for the target (they name their targets as find_package does).
    set(BRINDLEMOOR_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources")
    if(NOT EXISTS "${BRINDLEMOOR_GOOGLETEST_SOURCE}/CMakeLists.txt")
        message(FATAL_ERROR "No GoogleTest sources in ${BRINDLEMOOR_GOOGLETEST_SOURCE}: "
                            "install the Debian package googletest")
    endif()
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(${BRINDLEMOOR_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
else()
    find_package(GTest REQUIRED)
endif()
include(GoogleTest)

# Cross-built for Windows, the test programs run under wine (found at test
# time), in a prefix of their own in the build folder.
if(CMAKE_CROSSCOMPILING AND WIN32 AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
    set(CMAKE_CROSSCOMPILING_EMULATOR
        "${CMAKE_CURRENT_LIST_DIR}/wine-run.sh;${CMAKE_BINARY_DIR}/wine-prefix")
endif()

set(BRINDLEMOOR_TEST_DEFAULT_TIMEOUT 120)
set(_BRINDLEMOOR_ITEM_SEPARATOR "<item>")

# Writes `set_tests_properties(<tests> PROPERTIES ...)` with every value as
# one bracket argument, so values that are lists stay whole.
function(_brindlemoor_properties_call out tests_ref)
    set(call "set_tests_properties(${tests_ref} PROPERTIES")
    set(rest ${ARGN})
    list(LENGTH rest count)
    set(i 0)
    while(i LESS count)
        list(GET rest ${i} property)
        math(EXPR i "${i} + 1")
        list(GET rest ${i} value)
        math(EXPR i "${i} + 1")
        string(REPLACE "${_BRINDLEMOOR_ITEM_SEPARATOR}" ";" value "${value}")
        string(APPEND call "\n    ${property} [==[${value}]==]")
    endwhile()
    set(${out} "${call})\n" PARENT_SCOPE)
endfunction()

function(brindlemoor_register_test)
    cmake_parse_arguments(ARG "" "LAYER;GTEST;NAME;LOCK;TIMEOUT;SUFFIX"
        "COMMAND;LAUNCHER;NEEDS;LABELS;ENVIRONMENT;PROPERTIES" ${ARGN})
    if(NOT ARG_LAYER)
        message(FATAL_ERROR "brindlemoor_register_test: LAYER is required")
    endif()
    if(ARG_GTEST AND (ARG_NAME OR ARG_COMMAND OR ARG_LAUNCHER))
        message(FATAL_ERROR "brindlemoor_register_test(${ARG_GTEST}): GTEST takes no NAME, "
                            "COMMAND or LAUNCHER; run it as a COMMAND test for that")
    endif()
    if(NOT ARG_GTEST AND NOT (ARG_NAME AND ARG_COMMAND))
        message(FATAL_ERROR "brindlemoor_register_test: give GTEST target, or NAME and COMMAND")
    endif()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT ${BRINDLEMOOR_TEST_DEFAULT_TIMEOUT})
    endif()

    # A list of name-value pairs: a value that is itself a list has its
    # items joined with a separator of our own until it is written out.
    set(properties TIMEOUT ${ARG_TIMEOUT})
    list(JOIN ARG_LABELS "${_BRINDLEMOOR_ITEM_SEPARATOR}" labels)
    if(labels)
        set(labels "${ARG_LAYER}${_BRINDLEMOOR_ITEM_SEPARATOR}${labels}")
    else()
        set(labels "${ARG_LAYER}")
    endif()
    list(APPEND properties LABELS "${labels}")
    if(ARG_ENVIRONMENT)
        list(JOIN ARG_ENVIRONMENT "${_BRINDLEMOOR_ITEM_SEPARATOR}" environment)
        list(APPEND properties ENVIRONMENT "${environment}")
    endif()
    if(ARG_LOCK)
        list(APPEND properties RESOURCE_LOCK ${ARG_LOCK})
    endif()
    list(APPEND properties ${ARG_PROPERTIES})

    set(missing "")
    foreach(need IN LISTS ARG_NEEDS)
        string(REPLACE "=" ";" pair "${need}")
        list(GET pair 0 program)
        list(GET pair 1 package)
        string(MAKE_C_IDENTIFIER "BRINDLEMOOR_PROGRAM_${program}" found)
        find_program(${found} ${program})
        if(NOT ${found})
            list(APPEND missing "${program} (Debian package ${package})")
        endif()
    endforeach()

    if(ARG_GTEST)
        set(name "${ARG_LAYER}.${ARG_GTEST}${ARG_SUFFIX}")
    else()
        set(name "${ARG_LAYER}.${ARG_NAME}")
    endif()
    if(missing)
        list(JOIN missing ", " missing)
        add_test(NAME ${name}
            COMMAND ${CMAKE_COMMAND} "-DMESSAGE=${name} needs ${missing}: install it and configure again"
                    -P ${BRINDLEMOOR_TEST_CMAKE_DIR}/FailMissingTool.cmake)
        set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS "${ARG_LAYER};${ARG_LABELS}")
        return()
    endif()

    if(NOT ARG_GTEST)
        add_test(NAME ${name} COMMAND ${ARG_LAUNCHER} ${ARG_COMMAND})
        _brindlemoor_properties_call(call ${name} ${properties})
        cmake_language(EVAL CODE "${call}")
        return()
    endif()

    # Under wine each program start costs from a fraction of a second to
    # several on a busy machine: a cross-built GoogleTest program runs whole,
    # as one test (its output names any test that fails), in a few minutes
    # at most.
    if(CMAKE_CROSSCOMPILING)
        add_test(NAME ${name} COMMAND ${ARG_GTEST})
        list(REMOVE_AT properties 1)  # TIMEOUT's value, for one test
        list(INSERT properties 1 600)
        _brindlemoor_properties_call(call ${name} ${properties})
        cmake_language(EVAL CODE "${call}")
        return()
    endif()

    string(MAKE_C_IDENTIFIER "brindlemoor_tests_${ARG_GTEST}${ARG_SUFFIX}" list_name)
    gtest_discover_tests(${ARG_GTEST} DISCOVERY_TIMEOUT 60
        TEST_PREFIX "${ARG_LAYER}." TEST_SUFFIX "${ARG_SUFFIX}" TEST_LIST ${list_name})
    _brindlemoor_properties_call(call "\${${list_name}}" ${properties})
    set(file "${CMAKE_CURRENT_BINARY_DIR}/${list_name}_properties.cmake")
    file(WRITE "${file}" "# Written by brindlemoor_register_test.\nif(${list_name})\n${call}endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${file}")
endfunction()

function(brindlemoor_add_test target)
    cmake_parse_arguments(ARG "NO_MAIN" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest)
    if(NOT ARG_NO_MAIN)
        target_link_libraries(${target} PRIVATE GTest::gtest_main)
    endif()
    brindlemoor_register_test(GTEST ${target} ${ARG_UNPARSED_ARGUMENTS})
endfunction()

set(BRINDLEMOOR_TEST_CMAKE_DIR "${CMAKE_CURRENT_LIST_DIR}")
