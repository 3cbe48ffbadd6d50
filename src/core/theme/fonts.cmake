# Bundles the application's fonts and the icon font's codepoint table into the core library as
# Qt resources under ":/fonts/" (AppTheme::loadFonts registers them). The sans-serif and icon
# faces come from the Debian font packages that scripts/install-deps.sh installs; the heading
# face (Lora, WOFF2) and its licence are kept in third_party/fonts/lora. The files are copied
# into the build tree and listed in a generated .qrc. A missing face is left out with a warning
# and the application falls back to an installed face at run time.
#
# Included from src/core/CMakeLists.txt after the `core` target exists.

set(NORVANE_FONT_DIRS "/usr/share/fonts;/usr/local/share/fonts" CACHE STRING
  "Folders searched (recursively) for the fonts bundled with the application")
set(NORVANE_ICON_CODEPOINTS
  "/usr/share/fonts-material-design-icons-iconfont/scss/_variables.scss" CACHE FILEPATH
  "The Material Icons codepoint map (name: hex) shipped with the icon font")

set(_font_out "${CMAKE_CURRENT_BINARY_DIR}/theme_fonts")
file(MAKE_DIRECTORY "${_font_out}")

set(_font_candidates)
foreach(_dir IN LISTS NORVANE_FONT_DIRS)
  if(IS_DIRECTORY "${_dir}")
    file(GLOB_RECURSE _found LIST_DIRECTORIES false "${_dir}/*.ttf" "${_dir}/*.otf")
    list(APPEND _font_candidates ${_found})
  endif()
endforeach()

# norvane_pick_font(<out-var> <file name>): the first font file with that name, or empty.
function(norvane_pick_font out name)
  set(${out} "" PARENT_SCOPE)
  foreach(_path IN LISTS _font_candidates)
    get_filename_component(_n "${_path}" NAME)
    if(_n STREQUAL name)
      set(${out} "${_path}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

set(_wanted
  Inter-Regular.otf Inter-Medium.otf Inter-SemiBold.otf Inter-Bold.otf
  Roboto-Regular.ttf Roboto-Medium.ttf Roboto-Bold.ttf
  MaterialIcons-Regular.ttf)

set(_qrc_files)

# Headings: Lora in the weights the theme asks for (semi-bold and bold), under plain names.
set(_lora_dir "${PROJECT_SOURCE_DIR}/third_party/fonts/lora")
foreach(_pair IN ITEMS "lora-latin-600-normal.woff2=Lora-SemiBold.woff2"
                       "lora-latin-700-normal.woff2=Lora-Bold.woff2" "OFL.txt=Lora-OFL.txt")
  string(REPLACE "=" ";" _pair "${_pair}")
  list(GET _pair 0 _from)
  list(GET _pair 1 _to)
  if(NOT EXISTS "${_lora_dir}/${_from}")
    message(FATAL_ERROR "${_lora_dir}/${_from} is missing")
  endif()
  configure_file("${_lora_dir}/${_from}" "${_font_out}/${_to}" COPYONLY)
  list(APPEND _qrc_files "${_to}")
endforeach()

foreach(_name IN LISTS _wanted)
  norvane_pick_font(_path "${_name}")
  if(_path)
    configure_file("${_path}" "${_font_out}/${_name}" COPYONLY)
    list(APPEND _qrc_files "${_name}")
  else()
    message(WARNING "Font ${_name} not found in ${NORVANE_FONT_DIRS}; it is not bundled")
  endif()
endforeach()

# The codepoint table as "name hex" lines.
set(_codepoints "")
if(EXISTS "${NORVANE_ICON_CODEPOINTS}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${NORVANE_ICON_CODEPOINTS}")
  file(STRINGS "${NORVANE_ICON_CODEPOINTS}" _lines REGEX "^[ \t]*\"[a-z0-9_]+\": [0-9a-fA-F]+,?[ \t]*$")
  list(TRANSFORM _lines REPLACE "^[ \t]*\"([a-z0-9_]+)\": ([0-9a-fA-F]+),?[ \t]*$" "\\1 \\2")
  list(JOIN _lines "\n" _codepoints)
else()
  message(WARNING "Icon codepoints ${NORVANE_ICON_CODEPOINTS} not found; icon names will not resolve")
endif()
file(CONFIGURE OUTPUT "${_font_out}/material_icons.codepoints" CONTENT "${_codepoints}\n" @ONLY)
list(APPEND _qrc_files material_icons.codepoints)

set(_qrc "<RCC>\n  <qresource prefix=\"/fonts\">\n")
foreach(_name IN LISTS _qrc_files)
  string(APPEND _qrc "    <file>${_name}</file>\n")
endforeach()
string(APPEND _qrc "  </qresource>\n</RCC>\n")
file(CONFIGURE OUTPUT "${_font_out}/norvane_fonts.qrc" CONTENT "${_qrc}" @ONLY)

# Compiled straight to an object file (the fonts are a few MB); loadFonts() runs
# Q_INIT_RESOURCE(norvane_fonts) so the linker keeps it in the static library's users. Stored
# uncompressed, so that the faces are read in place rather than unpacked onto the heap.
qt_add_big_resources(_font_objects "${_font_out}/norvane_fonts.qrc" OPTIONS -no-compress)
target_sources(core PRIVATE ${_font_objects})
