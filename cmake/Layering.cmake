# The layers call downward only. The build holds each layer to the headers it may include
# (cmake/IncludeViews.cmake); this test follows every include chain of the viewer's layers,
# headers on their own included, and keeps the core from POSIX headers, both by the one table of
# cmake/layers.txt. It runs FERU_CHECK_JOBS compilers at a time (make passes its JOBS).
set(FERU_CHECK_JOBS 4 CACHE STRING "Compilers the layering test runs at a time")
if(BUILD_TESTING)
    add_test(NAME layering
        COMMAND python3 ${CMAKE_SOURCE_DIR}/scripts/check-layering.py ${CMAKE_SOURCE_DIR}
                ${CMAKE_CXX_COMPILER} --jobs ${FERU_CHECK_JOBS})
endif()
