# The web build's targets beyond the emulated PC and the viewer's layers.
