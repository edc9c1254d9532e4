# Copies the fonts the data set uses into data/res/fonts/ (not committed): DejaVu Sans from Debian's
# fonts-dejavu-core and its condensed faces from fonts-dejavu-extra. Without the packages the build
# goes on; the tool then logs that it has no fonts.
set(ZEVRA_FONT_SOURCE_DIR /usr/share/fonts/truetype/dejavu)
set(ZEVRA_FONT_FILES DejaVuSans.ttf DejaVuSansCondensed.ttf DejaVuSansCondensed-Bold.ttf
  DejaVuSansCondensed-Oblique.ttf)
set(ZEVRA_FONT_TARGET_DIR ${CMAKE_SOURCE_DIR}/data/res/fonts)

set(copied_fonts)
foreach(font IN LISTS ZEVRA_FONT_FILES)
  if(EXISTS ${ZEVRA_FONT_SOURCE_DIR}/${font})
    add_custom_command(OUTPUT ${ZEVRA_FONT_TARGET_DIR}/${font}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${ZEVRA_FONT_TARGET_DIR}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ZEVRA_FONT_SOURCE_DIR}/${font} ${ZEVRA_FONT_TARGET_DIR}/${font}
      DEPENDS ${ZEVRA_FONT_SOURCE_DIR}/${font}
      COMMENT "Copying ${font} into data/res/fonts")
    list(APPEND copied_fonts ${ZEVRA_FONT_TARGET_DIR}/${font})
  else()
    message(WARNING "${ZEVRA_FONT_SOURCE_DIR}/${font} is missing (install fonts-dejavu-core fonts-dejavu-extra)")
  endif()
endforeach()
add_custom_target(zevra_fonts ALL DEPENDS ${copied_fonts})
