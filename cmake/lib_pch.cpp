// Owns the precompiled header the desktop and shell libraries share (cmake/ProjectOptions.cmake).
