# The layers call downward only; a test proves that no file reaches past its layer.
if(BUILD_TESTING)
    add_test(NAME layering COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-layering.sh ${CMAKE_SOURCE_DIR})
endif()
