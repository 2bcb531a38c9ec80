# Libraries the engine's kinds are built on (Debian packages from scripts/install-deps).
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)
find_path(RECAST_INCLUDE Recast.h PATH_SUFFIXES recastnavigation REQUIRED)

target_include_directories(rescue_core SYSTEM PUBLIC ${RECAST_INCLUDE})
target_link_libraries(rescue_core PUBLIC PkgConfig::BULLET PkgConfig::SQLITE3
  ${DETOUR_CROWD_LIB} ${DETOUR_LIB} ${RECAST_LIB})
