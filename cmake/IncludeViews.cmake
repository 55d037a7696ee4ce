# Each layer's library compiles against a view of the tree that holds only the headers its
# layer may include: a folder of links to them, made at configure time. An include that reaches
# past the layer, directly or through another header, names a file that is not there and fails
# to compile. (Programs, tests, tools and benchmarks see the whole tree.)
#
# feru_include_view(NAME FOLDERS folder... FILES header...) makes the view NAME of every
# header under the folders and the headers named, and sets FERU_VIEW_NAME to its root.
function(feru_include_view name)
    cmake_parse_arguments(VIEW "" "" "FOLDERS;FILES" ${ARGN})
    set(root ${CMAKE_BINARY_DIR}/include-views/${name})
    file(REMOVE_RECURSE ${root})
    set(headers ${VIEW_FILES})
    foreach(folder ${VIEW_FOLDERS})
        file(GLOB_RECURSE found CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}
             ${CMAKE_SOURCE_DIR}/${folder}/*.h)
        list(APPEND headers ${found})
    endforeach()
    foreach(header ${headers})
        if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${header})
            message(FATAL_ERROR "include view ${name}: no header ${header}")
        endif()
        get_filename_component(folder ${root}/${header} DIRECTORY)
        file(MAKE_DIRECTORY ${folder})
        file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${header} ${root}/${header} SYMBOLIC)
    endforeach()
    set(FERU_VIEW_${name} ${root} PARENT_SCOPE)
endfunction()

# The headers that a layer above may include of a layer below: its interface.
set(FERU_ERRORS_INTERFACE errors/run_time_error.h)
# The DOS file calls, and the plain values that they take, are all the core sees of the PC.
set(FERU_DOS_FILE_INTERFACE pc/dos/dos_file_calls.h pc/dos/dos_errors.h pc/registers.h)
set(FERU_CONSOLE_INTERFACE console/console.h console/error_names.h)
# What the display backends take of the console besides: its notes of the modes they set.
set(FERU_CONSOLE_DISPLAY_INTERFACE console/display_notes.h)
set(FERU_DISPLAY_INTERFACE display/display.h)

feru_include_view(errors FOLDERS errors)
feru_include_view(pc FOLDERS pc)
feru_include_view(host FOLDERS host pc)
feru_include_view(console FOLDERS console pc FILES ${FERU_ERRORS_INTERFACE})
feru_include_view(display FOLDERS display pc FILES ${FERU_ERRORS_INTERFACE}
    ${FERU_CONSOLE_INTERFACE} ${FERU_CONSOLE_DISPLAY_INTERFACE})
feru_include_view(core FOLDERS core FILES ${FERU_ERRORS_INTERFACE} ${FERU_DOS_FILE_INTERFACE}
    ${FERU_CONSOLE_INTERFACE} ${FERU_DISPLAY_INTERFACE})
