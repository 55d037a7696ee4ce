# The web build's targets beyond the emulated PC and the viewer's layers: the host without its
# native front ends, the page's front end (host/web/) in their place, and both programs.

# The snapshot's JSON record: nlohmann's header alone, through a folder of its own, so that no
# other header of the building machine reaches the build.
set(FERU_WEB_JSON_INCLUDE ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${FERU_WEB_JSON_INCLUDE})
file(CREATE_LINK /usr/include/nlohmann ${FERU_WEB_JSON_INCLUDE}/nlohmann SYMBOLIC)

# The display frame and the rule for when a frame is due, in host/, are the window's and the
# canvas's alike.
file(GLOB FERU_HOST_SOURCES CONFIGURE_DEPENDS host/*.cpp host/snapshot/*.cpp host/recording/*.cpp
    host/web/*.cpp)
# The window comes from a module loaded at run time natively; the page's canvas stands in for
# it. PNG files are written without libpng (host/web/stored_png_writer.cpp), and a page has no
# signals to watch (host/web/page_signals.cpp); nor is there giflib for a recording
# (host/web/page_gif_encoder.cpp).
list(REMOVE_ITEM FERU_HOST_SOURCES ${CMAKE_SOURCE_DIR}/host/window_module_loader.cpp
    ${CMAKE_SOURCE_DIR}/host/snapshot/png_writer.cpp
    ${CMAKE_SOURCE_DIR}/host/recording/gif_encoder.cpp
    ${CMAKE_SOURCE_DIR}/host/ending_signal_watch.cpp)
add_library(feru_host STATIC ${FERU_HOST_SOURCES})
target_include_directories(feru_host PRIVATE ${FERU_VIEW_host})
target_include_directories(feru_host SYSTEM PRIVATE ${FERU_WEB_JSON_INCLUDE})
target_link_libraries(feru_host PUBLIC feru_pc)

# Each program is a module for the page: main runs on a worker thread of its own, so that the
# program may block as it does natively while the page's thread draws the canvas; its threads
# (main, program, timer) wait ready in a pool; the memory is fixed, since growing memory that
# threads share is slow; the page calls the frame and key functions of host/web.
# The wall clock comes through web/frozen_clock.js, which can stand it still; nothing in C++
# calls the function it asks, so the export keeps it.
set(FERU_WEB_CLOCK ${CMAKE_SOURCE_DIR}/web/frozen_clock.js)
set(FERU_WEB_COMMON_LINK_OPTIONS
    -sPROXY_TO_PTHREAD -sPTHREAD_POOL_SIZE=4 -sINITIAL_MEMORY=67108864 -sEXIT_RUNTIME
    --js-library ${FERU_WEB_CLOCK} -sEXPORTED_FUNCTIONS=_main,_feruFrozenClockMs)
set(FERU_WEB_LINK_OPTIONS ${FERU_WEB_COMMON_LINK_OPTIONS} -sMODULARIZE
    -sEXPORTED_RUNTIME_METHODS=FS,ENV,callMain,HEAPU8,UTF8ToString
    -sINVOKE_RUN=0 -sENVIRONMENT=web,worker)
# The page's own files, and nothing else, go into site/: all that make serve, or a static
# host, has to offer. Each program's .js, .wasm and .worker.js land there as it links.
set(FERU_WEB_SITE ${CMAKE_BINARY_DIR}/site)
foreach(program FERU-3 FERU-2)
    string(TOLOWER ${program} source)
    string(REPLACE "-" "" source ${source})
    add_executable(${program} programs/${source}.cpp)
    set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${FERU_WEB_SITE})
    target_include_directories(${program} PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${program} PRIVATE feru_core feru_display feru_console feru_host feru_pc)
    string(REPLACE "-" "_" factory ${program})
    target_link_options(${program} PRIVATE ${FERU_WEB_LINK_OPTIONS}
        -sEXPORT_NAME=create${factory})
    set_property(TARGET ${program} APPEND PROPERTY LINK_DEPENDS ${FERU_WEB_CLOCK})
endforeach()

# The page beside the programs, and the sample block (made by a native sample-block, which make
# web builds first): its tiles in sample/ of the build, where the node tests run on them, and
# packed into the site's sample-block.gz, the one file of them that the page fetches.
configure_file(${CMAKE_SOURCE_DIR}/web/index.html ${FERU_WEB_SITE}/index.html COPYONLY)
foreach(page_file feru-page.js feru-fetch.js feru-keys.js gentle-colours.js isolation.js
        isolation-worker.js page-link.js)
    configure_file(${CMAKE_SOURCE_DIR}/web/${page_file} ${FERU_WEB_SITE}/${page_file} COPYONLY)
endforeach()
set(FERU_SAMPLE_BLOCK "" CACHE FILEPATH "A native build of tools/relief_tiles/sample_main.cpp")
if(NOT FERU_SAMPLE_BLOCK)
    message(FATAL_ERROR "The web build needs FERU_SAMPLE_BLOCK, a native sample-block (make web sets it)")
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(FERU_WEB_SAMPLE ${CMAKE_BINARY_DIR}/sample)
set(FERU_WEB_PACK ${CMAKE_SOURCE_DIR}/cmake/pack_tiles.py)
add_custom_command(OUTPUT ${FERU_WEB_SITE}/sample-block.gz
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${FERU_WEB_SAMPLE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${FERU_WEB_SAMPLE}
    COMMAND ${FERU_SAMPLE_BLOCK} ${FERU_WEB_SAMPLE}
    COMMAND ${Python3_EXECUTABLE} ${FERU_WEB_PACK} ${FERU_WEB_SAMPLE}
        ${FERU_WEB_SITE}/sample-block.gz
    DEPENDS ${FERU_SAMPLE_BLOCK} ${FERU_WEB_PACK}
    VERBATIM
    COMMENT "The sample block for the page")
add_custom_target(web_sample ALL DEPENDS ${FERU_WEB_SITE}/sample-block.gz)

# The same programs for node (FERU-3-node.js, FERU-2-node.js), run by web/node-harness.js with
# the tiles of the current folder and keys from a file: the web build checked beside the
# native one without a browser. (Not emscripten's NODERAWFS: its poll() fails there.)
foreach(program FERU-3 FERU-2)
    string(TOLOWER ${program} source)
    string(REPLACE "-" "" source ${source})
    add_executable(${program}-node programs/${source}.cpp)
    target_include_directories(${program}-node PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${program}-node PRIVATE feru_core feru_display feru_console feru_host
        feru_pc)
    target_link_options(${program}-node PRIVATE ${FERU_WEB_COMMON_LINK_OPTIONS}
        -sENVIRONMENT=node,worker -sEXPORTED_RUNTIME_METHODS=FS,ENV
        --pre-js ${CMAKE_SOURCE_DIR}/web/node-harness.js)
    set_property(TARGET ${program}-node APPEND PROPERTY LINK_DEPENDS
        ${CMAKE_SOURCE_DIR}/web/node-harness.js ${FERU_WEB_CLOCK})
endforeach()
