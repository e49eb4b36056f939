# Fails when a registered test has no TIMEOUT, naming each such test:
#   cmake -DCTEST=ctest -DBUILD_DIR=build -P check_timeouts.cmake
#   cmake -DJSON_FILE=list.json -P check_timeouts.cmake
# The list is CTest's own (ctest --show-only=json-v1), so it holds the tests
# GoogleTest discovery added after the build as well. An empty list fails too:
# the check must have read something.
cmake_minimum_required(VERSION 3.25)

if(DEFINED JSON_FILE)
    file(READ "${JSON_FILE}" json)
else()
    execute_process(COMMAND "${CTEST}" --test-dir "${BUILD_DIR}" --show-only=json-v1
        OUTPUT_VARIABLE json RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "ctest --show-only=json-v1 failed (${status})")
    endif()
endif()

string(JSON count ERROR_VARIABLE error LENGTH "${json}" tests)
if(error OR NOT count GREATER 0)
    message(FATAL_ERROR "No tests in the list: ${error}")
endif()

set(without "")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
    string(JSON name GET "${json}" tests ${i} name)
    set(timeout "")
    string(JSON properties ERROR_VARIABLE error GET "${json}" tests ${i} properties)
    if(NOT error)
        string(JSON property_count LENGTH "${properties}")
        if(property_count GREATER 0)
            math(EXPR last_property "${property_count} - 1")
            foreach(p RANGE ${last_property})
                string(JSON property_name GET "${properties}" ${p} name)
                if(property_name STREQUAL "TIMEOUT")
                    string(JSON timeout GET "${properties}" ${p} value)
                endif()
            endforeach()
        endif()
    endif()
    if(NOT timeout GREATER 0)
        list(APPEND without "${name}")
    endif()
endforeach()

if(without)
    list(LENGTH without missing)
    list(JOIN without "\n  " names)
    message(FATAL_ERROR "${missing} of ${count} tests have no TIMEOUT (register them with "
                        "brindlemoor_register_test):\n  ${names}")
endif()
message(STATUS "All ${count} tests have a timeout")
