# The texts in other languages: the catalogue template po/pocketeye.pot (in the build tree) is
# extracted from the sources (tr, trf, untranslated), from the texts of the built-in resources,
# from the desktop entry and from the AppStream metainfo; every language of po/LINGUAS has its
# po/LANGUAGE.po, made into locale/LANGUAGE/LC_MESSAGES/pocketeye.mo, and translates the desktop
# entry and the metainfo too. A program finds the catalogues in locale/ beside itself (the build
# copies them there) or in the installation's share/locale.
find_program(POCKETEYE_XGETTEXT xgettext REQUIRED)
find_program(POCKETEYE_MSGCAT msgcat REQUIRED)
find_program(POCKETEYE_MSGFMT msgfmt REQUIRED)

set(POCKETEYE_PO_DIR ${PROJECT_SOURCE_DIR}/po)
set(POCKETEYE_CATALOGUES ${PROJECT_BINARY_DIR}/locale)
set(POCKETEYE_POT ${PROJECT_BINARY_DIR}/po/pocketeye.pot)
set(POCKETEYE_DESKTOP_ENTRY ${PROJECT_BINARY_DIR}/pocketeye.desktop)
set(POCKETEYE_METAINFO ${PROJECT_BINARY_DIR}/org.zavo.Pocketeye.metainfo.xml)
file(STRINGS ${POCKETEYE_PO_DIR}/LINGUAS POCKETEYE_LANGUAGES REGEX "^[a-zA-Z]")

# The template.
file(GLOB_RECURSE translated_sources CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
     ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h)
file(GLOB resource_texts CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/dialog/*.dlg
     ${PROJECT_SOURCE_DIR}/resources/string/*.txt)
set(desktop_source ${PROJECT_SOURCE_DIR}/resources/pocketeye.desktop)
set(metainfo_source ${PROJECT_SOURCE_DIR}/resources/org.zavo.Pocketeye.metainfo.xml)
set(parts ${PROJECT_BINARY_DIR}/po/parts)
add_custom_command(OUTPUT ${POCKETEYE_POT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${parts}
  COMMAND ${POCKETEYE_XGETTEXT} --language=C++ --from-code=UTF-8 --keyword=tr --keyword=trf
          --keyword=untranslated --add-comments=Translators: --no-wrap --package-name=pocketeye
          --package-version=${PROJECT_VERSION}
          "--copyright-holder=The ZAVO Pocketeye for Linux developers"
          --directory=${PROJECT_SOURCE_DIR} --output=${parts}/sources.pot ${translated_sources}
  COMMAND pocketeye-catalogue-texts ${parts}/resources.pot ${PROJECT_SOURCE_DIR} ${resource_texts}
  COMMAND ${POCKETEYE_XGETTEXT} --language=Desktop --no-wrap --output=${parts}/desktop.pot
          ${desktop_source}
  COMMAND ${POCKETEYE_XGETTEXT} --no-wrap --output=${parts}/metainfo.pot ${metainfo_source}
  COMMAND ${POCKETEYE_MSGCAT} --use-first --no-wrap --output-file=${POCKETEYE_POT}
          ${parts}/sources.pot ${parts}/resources.pot ${parts}/desktop.pot ${parts}/metainfo.pot
  DEPENDS ${translated_sources} ${resource_texts} ${desktop_source} ${metainfo_source}
          pocketeye-catalogue-texts
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  COMMENT "Extracting the texts into po/pocketeye.pot"
  VERBATIM)

# The catalogues, the translated desktop entry and metainfo.
set(catalogues)
set(po_files)
foreach(language IN LISTS POCKETEYE_LANGUAGES)
  set(po ${POCKETEYE_PO_DIR}/${language}.po)
  set(mo ${POCKETEYE_CATALOGUES}/${language}/LC_MESSAGES/pocketeye.mo)
  add_custom_command(OUTPUT ${mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${POCKETEYE_CATALOGUES}/${language}/LC_MESSAGES
    COMMAND ${POCKETEYE_MSGFMT} --check --output-file=${mo} ${po}
    DEPENDS ${po}
    COMMENT "Compiling the ${language} catalogue"
    VERBATIM)
  list(APPEND catalogues ${mo})
  list(APPEND po_files ${po})
endforeach()
add_custom_command(OUTPUT ${POCKETEYE_DESKTOP_ENTRY}
  COMMAND ${POCKETEYE_MSGFMT} --desktop --template=${desktop_source} -d ${POCKETEYE_PO_DIR}
          --output-file=${POCKETEYE_DESKTOP_ENTRY}
  DEPENDS ${desktop_source} ${po_files} ${POCKETEYE_PO_DIR}/LINGUAS
  VERBATIM)
add_custom_command(OUTPUT ${POCKETEYE_METAINFO}
  COMMAND ${POCKETEYE_MSGFMT} --xml --template=${metainfo_source} -d ${POCKETEYE_PO_DIR}
          --output-file=${POCKETEYE_METAINFO}
  DEPENDS ${metainfo_source} ${po_files} ${POCKETEYE_PO_DIR}/LINGUAS
  VERBATIM)
add_custom_target(pocketeye_translations ALL
  DEPENDS ${POCKETEYE_POT} ${catalogues} ${POCKETEYE_DESKTOP_ENTRY} ${POCKETEYE_METAINFO})

# pocketeye_copy_translations(TARGET): the catalogues go to locale/ next to TARGET.
function(pocketeye_copy_translations target)
  add_dependencies(${target} pocketeye_translations)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${POCKETEYE_CATALOGUES}
            $<TARGET_FILE_DIR:${target}>/locale
    VERBATIM)
endfunction()
