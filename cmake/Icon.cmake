# The program's icon, drawn once as packaging/yomikado-save-editor.svg and rendered as PNG
# images of the sizes asked for at build time (rsvg-convert, Debian's librsvg2-bin).
set(YK_ICON_SVG ${PROJECT_SOURCE_DIR}/packaging/yomikado-save-editor.svg)

# Sets out_var to the images <dir>/<size>.png, each built from the SVG.
function(yk_icon_images out_var dir)
  find_program(YK_RSVG_CONVERT rsvg-convert REQUIRED)
  set(images)
  foreach(size IN LISTS ARGN)
    set(png ${dir}/${size}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND ${YK_RSVG_CONVERT} --width=${size} --height=${size} --output=${png} ${YK_ICON_SVG}
      DEPENDS ${YK_ICON_SVG} VERBATIM)
    list(APPEND images ${png})
  endforeach()
  set(${out_var} ${images} PARENT_SCOPE)
endfunction()
