# Compiles one probe per case of tests/architecture/CMakeLists.txt with its layer's flags (from LAYERS,
# generated at configure time) and fails unless every forbidden header is not found and every allowed one
# compiles. Run by ctest:
#   cmake -DLAYERS=<layers.cmake> -DSOURCE_DIR=<repository> -DCXX=<compiler> -DWORK_DIR=<folder> -P CheckIncludes.cmake
include(${LAYERS})
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

set(failures "")
set(checked 0)
set(index 0)
list(LENGTH cases count)
while(index LESS count)
    list(SUBLIST cases ${index} 3 entry)
    math(EXPR index "${index} + 3")
    list(GET entry 0 layer)
    list(GET entry 1 expected)
    list(GET entry 2 path)
    set(label "${layer} ${expected} ${path}")

    # A case naming a header that does not exist would pass as forbidden for the wrong reason.
    if(NOT EXISTS ${SOURCE_DIR}/${path})
        string(APPEND failures "  ${label}: no such header in the repository\n")
        continue()
    endif()
    if(NOT DEFINED includes_${layer})
        message(STATUS "skipped  ${label} (no target ${layer} in this build)")
        continue()
    endif()

    get_filename_component(header ${path} NAME)
    string(MAKE_C_IDENTIFIER "${layer}_${path}" probeName)
    set(probe ${WORK_DIR}/${probeName}.cpp)
    file(WRITE ${probe} "#include \"${header}\"\n")

    set(flags ${options_${layer}})
    foreach(dir IN LISTS includes_${layer})
        list(APPEND flags -I${dir})
    endforeach()
    foreach(definition IN LISTS definitions_${layer})
        list(APPEND flags -D${definition})
    endforeach()
    list(REMOVE_ITEM flags "")
    execute_process(COMMAND ${CXX} ${flags} -fsyntax-only ${probe}
                    WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    math(EXPR checked "${checked} + 1")

    if(expected STREQUAL "allowed")
        if(result EQUAL 0)
            message(STATUS "ok       ${label}")
        else()
            string(APPEND failures "  ${label}: does not compile:\n${output}\n")
        endif()
    elseif(expected STREQUAL "forbidden")
        # Only the probe's own include not being found counts (g++ and clang spell it differently): a header
        # that is found but fails for another reason, such as one of its own includes, is still reachable.
        string(REPLACE "." "\\." pattern "${header}")
        string(REGEX MATCH "${probeName}\\.cpp:1:[0-9]+: fatal error: ('${pattern}' file not found|${pattern}: No such file or directory)"
               notFound "${output}")
        if(NOT result EQUAL 0 AND notFound)
            message(STATUS "ok       ${label} (not found)")
        elseif(result EQUAL 0)
            string(APPEND failures "  ${label}: compiles, so the layer can reach it\n")
        else()
            string(APPEND failures "  ${label}: found, but fails to compile:\n${output}\n")
        endif()
    else()
        string(APPEND failures "  ${label}: expectation must be allowed or forbidden\n")
    endif()
endwhile()

if(failures)
    message(FATAL_ERROR "Layering broken:\n${failures}")
endif()
message(STATUS "${checked} includes checked")
