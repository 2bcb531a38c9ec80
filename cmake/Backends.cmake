# Real back ends, linked into the app only (and the window's own tests and benchmark): the window (SDL2 + OpenGL) and sound (OpenAL).
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
find_path(STB_INCLUDE stb_truetype.h PATH_SUFFIXES stb REQUIRED)

file(GLOB_RECURSE SDL_GL_SOURCES CONFIGURE_DEPENDS src/platform/backends/sdl_gl/*.cpp)
file(GLOB_RECURSE OPENAL_SOURCES CONFIGURE_DEPENDS src/platform/backends/openal/*.cpp)
add_library(rescue_backends STATIC ${SDL_GL_SOURCES} ${OPENAL_SOURCES})
target_compile_options(rescue_backends PRIVATE ${RESCUE_WARNINGS})
target_include_directories(rescue_backends SYSTEM PRIVATE ${STB_INCLUDE})
target_link_libraries(rescue_backends PUBLIC rescue_core PkgConfig::SDL2 PkgConfig::EPOXY PkgConfig::OPENAL)
