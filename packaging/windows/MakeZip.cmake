# Makes the Windows zip (run by the windows_zip target, in script mode):
# the program and the plugins it loads, then every DLL they import that is
# not part of Windows, found by reading the import tables (objdump -p) and
# following them; so nothing goes in that nothing loads. Every program file
# is stripped. The licence texts come with their DLLs: Qt's from its install,
# MinGW's from the Debian packages that hold the DLLs.
#
# Variables: EXE, PLUGINS (SUBFOLDER/FILE under QT_PLUGINS), QT_PLUGINS,
# QT_LICENCES, SEARCH_DIRS, OBJDUMP, STRIP, README, LICENCE, NAME (the folder
# inside the zip), STAGE, OUTPUT. PLUGINS and SEARCH_DIRS are lists joined
# with "|".

cmake_minimum_required(VERSION 3.25)

foreach(variable EXE PLUGINS QT_PLUGINS QT_LICENCES SEARCH_DIRS OBJDUMP STRIP README LICENCE
                 NAME STAGE OUTPUT)
    if(NOT DEFINED ${variable} OR "${${variable}}" STREQUAL "")
        message(FATAL_ERROR "MakeZip.cmake: ${variable} is not set")
    endif()
endforeach()

string(REPLACE "|" ";" PLUGINS "${PLUGINS}")
string(REPLACE "|" ";" SEARCH_DIRS "${SEARCH_DIRS}")
set(root "${STAGE}/${NAME}")
file(REMOVE_RECURSE "${STAGE}")
file(MAKE_DIRECTORY "${root}")

# The DLLs that can be shipped, by lower-case name.
set(available "")
foreach(dir IN LISTS SEARCH_DIRS)
    file(GLOB dlls LIST_DIRECTORIES false "${dir}/*.dll")
    foreach(dll IN LISTS dlls)
        get_filename_component(name "${dll}" NAME)
        string(TOLOWER "${name}" key)
        if(NOT DEFINED found_${key})
            set(found_${key} "${dll}")
            list(APPEND available "${key}")
        endif()
    endforeach()
endforeach()

function(imports_of file out)
    execute_process(COMMAND "${OBJDUMP}" -p "${file}"
        OUTPUT_VARIABLE dump RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${OBJDUMP} -p ${file} failed")
    endif()
    string(REGEX MATCHALL "DLL Name: [^\r\n]+" lines "${dump}")
    set(names "")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^DLL Name: " "" name "${line}")
        string(STRIP "${name}" name)
        list(APPEND names "${name}")
    endforeach()
    set(${out} "${names}" PARENT_SCOPE)
endfunction()

file(COPY "${EXE}" DESTINATION "${root}")
get_filename_component(exe_name "${EXE}" NAME)
set(queue "${root}/${exe_name}")
foreach(plugin IN LISTS PLUGINS)
    get_filename_component(subfolder "${plugin}" DIRECTORY)
    get_filename_component(plugin_name "${plugin}" NAME)
    if(NOT EXISTS "${QT_PLUGINS}/${plugin}")
        message(FATAL_ERROR "Qt's plugin ${QT_PLUGINS}/${plugin} is missing")
    endif()
    file(COPY "${QT_PLUGINS}/${plugin}" DESTINATION "${root}/${subfolder}")
    list(APPEND queue "${root}/${subfolder}/${plugin_name}")
endforeach()

set(shipped "")
set(shipped_paths "")
set(system "")
set(programs "${queue}")
while(queue)
    list(POP_FRONT queue file)
    imports_of("${file}" names)
    foreach(name IN LISTS names)
        string(TOLOWER "${name}" key)
        if(key IN_LIST shipped OR key IN_LIST system)
            continue()
        endif()
        if(DEFINED found_${key})
            list(APPEND shipped "${key}")
            get_filename_component(source_name "${found_${key}}" NAME)
            file(COPY "${found_${key}}" DESTINATION "${root}")
            list(APPEND queue "${root}/${source_name}")
            list(APPEND programs "${root}/${source_name}")
            list(APPEND shipped_paths "${found_${key}}")
        else()
            list(APPEND system "${key}")
        endif()
    endforeach()
endwhile()

foreach(file IN LISTS programs)
    execute_process(COMMAND "${STRIP}" --strip-all "${file}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${STRIP} --strip-all ${file} failed")
    endif()
endforeach()

# Licence texts: the program's own, Qt's, and for each other DLL the Debian
# copyright file of its package with the common licences that file names.
set(licences "${root}/licences")
file(MAKE_DIRECTORY "${licences}/Qt")
configure_file("${LICENCE}" "${root}/LICENCE.txt" COPYONLY)
file(GLOB qt_licences LIST_DIRECTORIES false "${QT_LICENCES}/*")
list(FILTER qt_licences EXCLUDE REGEX "Commercial")
if(NOT qt_licences)
    message(FATAL_ERROR "No licence texts in ${QT_LICENCES}")
endif()
file(COPY ${qt_licences} DESTINATION "${licences}/Qt")
set(packages "")
foreach(dll IN LISTS shipped_paths)
    get_filename_component(dll_name "${dll}" NAME)
    if(dll_name MATCHES "^Qt6")
        continue()  # Qt's licences are above
    endif()
    # dpkg knows a file by its plain path: the compiler names some DLLs
    # through "..".
    get_filename_component(dll "${dll}" ABSOLUTE)
    execute_process(COMMAND dpkg-query -S "${dll}" OUTPUT_VARIABLE owner RESULT_VARIABLE status
        ERROR_QUIET)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "No Debian package holds ${dll}: its licence is unknown")
    endif()
    string(REGEX REPLACE ":.*" "" package "${owner}")
    string(STRIP "${package}" package)
    if(package IN_LIST packages)
        continue()
    endif()
    list(APPEND packages "${package}")
    set(copyright "/usr/share/doc/${package}/copyright")
    if(NOT EXISTS "${copyright}")
        message(FATAL_ERROR "${copyright} is missing: the licence of ${dll_name} is unknown")
    endif()
    configure_file("${copyright}" "${licences}/${package}.txt" COPYONLY)
    file(READ "${copyright}" text)
    string(REGEX MATCHALL "/usr/share/common-licenses/[A-Za-z0-9.+-]*[A-Za-z0-9+-]" named "${text}")
    foreach(common IN LISTS named)
        get_filename_component(common_name "${common}" NAME)
        if(EXISTS "${common}" AND NOT EXISTS "${licences}/common/${common_name}.txt")
            configure_file("${common}" "${licences}/common/${common_name}.txt" COPYONLY)
        endif()
    endforeach()
endforeach()

configure_file("${README}" "${root}/README.txt" COPYONLY)

# A fixed time for every entry: the same input makes the same zip.
file(REMOVE "${OUTPUT}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar cf "${OUTPUT}" --format=zip
                        "--mtime=2000-01-01 00:00:00Z" -- "${NAME}"
    WORKING_DIRECTORY "${STAGE}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "Making ${OUTPUT} failed")
endif()

list(JOIN shipped ", " shipped_text)
list(JOIN system ", " system_text)
file(SIZE "${OUTPUT}" size)
math(EXPR kib "${size} / 1024")
message(STATUS "${OUTPUT}: ${kib} KiB")
message(STATUS "  DLLs shipped: ${shipped_text}")
message(STATUS "  from Windows: ${system_text}")
