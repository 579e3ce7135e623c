# The surface count (support/surface_count.h): the wrappers are objects of
# every test program, so that every wrapped call, from the tests and from
# the program's libraries alike, finds them. Used by the tests and by the
# console build's test programs.
add_library(vynsurfacecount OBJECT ${CMAKE_SOURCE_DIR}/tests/support/surface_count.cpp)
target_link_libraries(vynsurfacecount PUBLIC PkgConfig::SDL)
target_include_directories(vynsurfacecount PUBLIC ${CMAKE_SOURCE_DIR})
set(VYN_SURFACE_WRAPS SDL_CreateRGBSurface SDL_CreateRGBSurfaceFrom SDL_LoadBMP_RW SDL_ConvertSurface
    SDL_DisplayFormat SDL_DisplayFormatAlpha TTF_RenderText_Blended SDL_FreeSurface)
list(TRANSFORM VYN_SURFACE_WRAPS PREPEND "LINKER:--wrap=")
