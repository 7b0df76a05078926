# zolva_embed(<out.cpp> NAMESPACE <ns> FILES <symbol>=<path> ...)
# Writes a source file that defines `std::span<const unsigned char> <symbol>()` for each file,
# so page scripts, images and the like live in the program as data, not as C++ literals, and
# beside it the header (<out>.hpp) that declares them; the folder is added to the include path
# of the targets of the calling CMakeLists, which include the header by its file name.
function(zolva_embed out_cpp)
  cmake_parse_arguments(ARG "" "NAMESPACE" "FILES" ${ARGN})
  set(args)
  set(deps)
  foreach(entry IN LISTS ARG_FILES)
    string(REPLACE "=" ";" parts "${entry}")
    list(GET parts 1 path)
    list(APPEND args "${entry}")
    list(APPEND deps "${path}")
  endforeach()
  # Only Ninja makes the folders of a command's outputs by itself.
  get_filename_component(out_dir "${out_cpp}" DIRECTORY)
  file(MAKE_DIRECTORY "${out_dir}")
  include_directories("${out_dir}")
  string(REGEX REPLACE "\\.cpp$" ".hpp" out_hpp "${out_cpp}")
  add_custom_command(
    OUTPUT "${out_cpp}" "${out_hpp}"
    COMMAND zolva_embed_tool "${out_cpp}" "${ARG_NAMESPACE}" ${args}
    DEPENDS zolva_embed_tool ${deps}
    COMMENT "Embedding ${out_cpp}"
    VERBATIM)
endfunction()
