# Removes what the last install put down, as its manifest lists it, below
# DESTDIR when that is set (the manifest holds the paths without it), and
# then the folders of the program's own that this leaves empty.
# Run as: [DESTDIR=...] cmake -DMANIFEST=FILE -P uninstall.cmake
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "No ${MANIFEST}: nothing was installed from this build")
endif()
file(STRINGS "${MANIFEST}" installed)
set(folders "")
foreach(installed_path IN LISTS installed)
  set(path "$ENV{DESTDIR}${installed_path}")
  if(EXISTS "${path}" OR IS_SYMLINK "${path}")
    message(STATUS "Removing ${path}")
    file(REMOVE "${path}")
  endif()
  get_filename_component(folder "${path}" DIRECTORY)
  get_filename_component(name "${folder}" NAME)
  if(name STREQUAL "wrenlet")
    list(APPEND folders "${folder}")
  endif()
endforeach()
list(REMOVE_DUPLICATES folders)
foreach(folder IN LISTS folders)
  # rmdir leaves a folder that still holds anything, even a hidden file.
  execute_process(COMMAND rmdir "${folder}" RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  if(status EQUAL 0)
    message(STATUS "Removed ${folder}")
  endif()
endforeach()
