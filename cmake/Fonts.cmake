# Filled in with the build-time font conversion.
set(FERU_FONT_SOURCE "")
