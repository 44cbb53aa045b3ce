# Debian ships Recast/Detour without CMake files.
# Recast::Recast: Recast and Detour. Recast::DetourCrowd: the crowd library,
# which also holds Detour's path corridor.
find_path(Recast_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation)
find_library(Recast_LIBRARY NAMES Recast)
find_library(Detour_LIBRARY NAMES Detour)
find_library(DetourCrowd_LIBRARY NAMES DetourCrowd)
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Recast DEFAULT_MSG Recast_INCLUDE_DIR Recast_LIBRARY Detour_LIBRARY DetourCrowd_LIBRARY)
if(Recast_FOUND AND NOT TARGET Recast::Recast)
  add_library(Recast::Recast INTERFACE IMPORTED)
  set_target_properties(Recast::Recast PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${Recast_INCLUDE_DIR}"
    INTERFACE_LINK_LIBRARIES "${Detour_LIBRARY};${Recast_LIBRARY}")
endif()
if(Recast_FOUND AND NOT TARGET Recast::DetourCrowd)
  add_library(Recast::DetourCrowd INTERFACE IMPORTED)
  set_target_properties(Recast::DetourCrowd PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${Recast_INCLUDE_DIR}"
    INTERFACE_LINK_LIBRARIES "${DetourCrowd_LIBRARY};Recast::Recast")
endif()
