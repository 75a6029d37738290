# Embedding of the files under resources/ into the program as byte arrays.
#
# Each resource kind has its own folder; a file's stem is its number, or its name when it is not
# a number (the "HI_RES_AWARE" marker). The program's icon is taken from the icon theme's layout
# (icon/hicolor/SIZExSIZE/apps/pocketeye.png), numbered by its size. Included from CMake it
# offers the functions below; run with "cmake -P" it writes the generated source (variables
# OUTPUT and FILES).

set(POCKETEYE_RESOURCE_FOLDERS png png2x png3x bitmap dialog string menu ceux)
set(POCKETEYE_RESOURCE_TYPES Png Png2x Png3x Bitmap Dialog String Menu Ceux)
set(POCKETEYE_ICON_PATTERN "icon/hicolor/([0-9]+)x[0-9]+/apps/pocketeye.png$")

# pocketeye_resource_files(OUT_VAR ROOT): every embedded file below ROOT.
function(pocketeye_resource_files out_var root)
  set(files)
  foreach(folder IN LISTS POCKETEYE_RESOURCE_FOLDERS)
    file(GLOB found CONFIGURE_DEPENDS ${root}/${folder}/*)
    list(SORT found)
    list(APPEND files ${found})
  endforeach()
  file(GLOB icons CONFIGURE_DEPENDS ${root}/icon/hicolor/*/apps/pocketeye.png)
  list(SORT icons)
  list(APPEND files ${icons})
  set(${out_var} ${files} PARENT_SCOPE)
endfunction()

# pocketeye_copy_status_pictures(TARGET ROOT): the status pictures go to skin/ next to TARGET.
function(pocketeye_copy_status_pictures target root)
  file(GLOB pictures CONFIGURE_DEPENDS ${root}/skin/*.JPG)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:${target}>/skin
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${pictures} $<TARGET_FILE_DIR:${target}>/skin
    VERBATIM)
endfunction()

function(_pocketeye_write_resource_source output files)
  set(arrays "")
  set(entries "")
  set(index 0)
  foreach(file IN LISTS files)
    get_filename_component(folder_path ${file} DIRECTORY)
    get_filename_component(folder ${folder_path} NAME)
    get_filename_component(stem ${file} NAME_WE)
    if(file MATCHES "${POCKETEYE_ICON_PATTERN}")
      set(type Icon)
      set(stem ${CMAKE_MATCH_1})
    else()
      list(FIND POCKETEYE_RESOURCE_FOLDERS ${folder} type_index)
      list(GET POCKETEYE_RESOURCE_TYPES ${type_index} type)
    endif()
    file(READ ${file} hex HEX)
    # A text resource is stored without the line feed that ends its file.
    if(type STREQUAL "String")
      string(REGEX REPLACE "0a$" "" hex "${hex}")
    endif()
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    if(stem MATCHES "^[0-9]+$")
      set(number ${stem})
      set(name "")
    else()
      set(number -1)
      set(name ${stem})
    endif()
    if(bytes STREQUAL "")
      set(data "{}")
    else()
      string(APPEND arrays "const std::uint8_t kData${index}[] = {${bytes}};\n")
      set(data "kData${index}")
    endif()
    string(APPEND entries "    {ResourceType::${type}, ${number}, \"${name}\", std::span<const std::uint8_t>{${data}}},\n")
    math(EXPR index "${index} + 1")
  endforeach()
  set(text "// Generated from the files under resources/; do not edit.\n")
  string(APPEND text "#include \"resources/resource_entries.h\"\n\nnamespace pocketeye {\nnamespace {\n")
  string(APPEND text "${arrays}")
  string(APPEND text "const ResourceEntry kEntries[] = {\n${entries}};\n}  // namespace\n\n")
  string(APPEND text "std::span<const ResourceEntry> embeddedResources() { return kEntries; }\n\n")
  string(APPEND text "}  // namespace pocketeye\n")
  file(WRITE ${output}.tmp "${text}")
  file(COPY_FILE ${output}.tmp ${output} ONLY_IF_DIFFERENT)
  file(REMOVE ${output}.tmp)
endfunction()

# pocketeye_embed_resources(OUTPUT ROOT): a custom command that generates OUTPUT from ROOT.
function(pocketeye_embed_resources output root)
  pocketeye_resource_files(files ${root})
  string(REPLACE ";" "|" file_arg "${files}")
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${output} "-DFILES=${file_arg}" -P
            ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
    DEPENDS ${files} ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
    COMMENT "Embedding the resources"
    VERBATIM)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED OUTPUT)
  string(REPLACE "|" ";" files "${FILES}")
  _pocketeye_write_resource_source(${OUTPUT} "${files}")
endif()
