# The web build's settings (emcmake cmake, into build-web/). The program runs on a thread of
# its own beside the front end, as natively: threads are Web Workers on a SharedArrayBuffer.
# The run-time errors are exceptions, which emscripten ignores unless asked to catch them.
# Nothing comes from emscripten's ports, which download code.
add_compile_options(-pthread -fexceptions)
add_link_options(-pthread -fexceptions)
set(THREADS_PREFER_PTHREAD_FLAG ON)
find_package(Threads REQUIRED)

# The glyph tables are made at build time by fontgen, which has to run on the building
# machine: make web builds it natively and names it here.
set(FERU_FONTGEN "" CACHE FILEPATH "A native build of tools/fontgen/fontgen.cpp")
if(NOT FERU_FONTGEN)
    message(FATAL_ERROR "The web build needs FERU_FONTGEN, a native fontgen (make web sets it)")
endif()
