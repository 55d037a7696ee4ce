# The glyph tables of the PC character set, made at build time from Linux console fonts by
# tools/fontgen. The result is a source file of feru_pc, named by FERU_FONT_SOURCE.
#
# Both fonts come from the same drawing, u_vga16.bdf by Dmitry Bolkhovityanov (MIT-style
# licence, quoted in tools/fontgen/README.md); each character is taken from the first font
# that has it. FullGreek-VGA16 has the symbols of codes 01h-1Fh, the half blocks and true
# double-line box drawing; Uni2-VGA16 adds the accented letters and Greek signs it lacks.
set(FERU_CONSOLE_FONTS
    /usr/share/consolefonts/FullGreek-VGA16.psf.gz
    /usr/share/consolefonts/Uni2-VGA16.psf.gz
    CACHE STRING "The 8x16 PSF console fonts (with Unicode tables) that the glyphs come from")
foreach(font ${FERU_CONSOLE_FONTS})
    if(NOT EXISTS ${font})
        message(FATAL_ERROR
            "The console font ${font} is missing. Install the Debian package "
            "console-setup-linux (scripts/install-deps.sh does), or set FERU_CONSOLE_FONTS to "
            "other 8x16 PSF fonts with Unicode tables.")
    endif()
endforeach()

if(CMAKE_CROSSCOMPILING)
    # A build for another machine runs a native fontgen, built beforehand.
    add_executable(fontgen IMPORTED)
    set_target_properties(fontgen PROPERTIES IMPORTED_LOCATION ${FERU_FONTGEN})
else()
    find_package(ZLIB REQUIRED)
    add_executable(fontgen ${CMAKE_SOURCE_DIR}/tools/fontgen/fontgen.cpp)
    target_include_directories(fontgen PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(fontgen PRIVATE ZLIB::ZLIB)
endif()

set(FERU_FONT_SOURCE ${CMAKE_BINARY_DIR}/generated/pc/font_tables.cpp)
add_custom_command(
    OUTPUT ${FERU_FONT_SOURCE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated/pc
    COMMAND fontgen ${FERU_FONT_SOURCE} ${FERU_CONSOLE_FONTS}
    DEPENDS fontgen ${FERU_CONSOLE_FONTS}
    COMMENT "Converting the console fonts into the PC's glyph tables"
    VERBATIM)
