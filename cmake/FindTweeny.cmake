# Header-only tweening library; Debian ships no CMake files for it.
find_path(Tweeny_INCLUDE_DIR tweeny/tweeny.h)
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Tweeny DEFAULT_MSG Tweeny_INCLUDE_DIR)
if(Tweeny_FOUND AND NOT TARGET Tweeny::Tweeny)
  add_library(Tweeny::Tweeny INTERFACE IMPORTED)
  set_target_properties(Tweeny::Tweeny PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${Tweeny_INCLUDE_DIR}")
endif()
