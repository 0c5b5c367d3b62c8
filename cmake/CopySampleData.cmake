# cmake -DSTAGING=made -DDEST=beside-the-executable -P CopySampleData.cmake
# Copies every made sample file that DEST does not have yet; never replaces one.
file(GLOB_RECURSE _files RELATIVE ${STAGING} ${STAGING}/*)
foreach(_f IN LISTS _files)
  if(_f STREQUAL ".made")
    continue()
  endif()
  if(NOT EXISTS "${DEST}/${_f}")
    get_filename_component(_dir "${DEST}/${_f}" DIRECTORY)
    file(MAKE_DIRECTORY "${_dir}")
    file(COPY_FILE "${STAGING}/${_f}" "${DEST}/${_f}")
    message(STATUS "Sample file ${DEST}/${_f}")
  endif()
endforeach()
