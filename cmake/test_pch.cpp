// Owns the precompiled header the test programs share (cmake/ProjectOptions.cmake).
