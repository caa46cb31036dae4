# Resources and data made at build time and attached to vellumora_core:
# - ":/data/commands.sqlite", written by the generator in tools/datagen;
# - ":/translations/vellumora_*.qm": en, es and fr compiled by lrelease from translations/*.ts,
#   ja, vi and zh as catalogues without messages;
# - ":/data/fonts/consola*.ttf": the free monospace font that stands in for Consolas;
# - the Hunspell dictionaries of the system, copied into the program folder's data/dictionaries.

set(VELLUMORA_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated/resources)
file(MAKE_DIRECTORY ${VELLUMORA_GENERATED_DIR}/data ${VELLUMORA_GENERATED_DIR}/translations)

add_executable(vellumora_datagen ${CMAKE_SOURCE_DIR}/tools/datagen/main.cpp)
target_link_libraries(vellumora_datagen PRIVATE Qt5::Core Qt5::Sql)
set_target_properties(vellumora_datagen PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

set(commands_db ${VELLUMORA_GENERATED_DIR}/data/commands.sqlite)
add_custom_command(OUTPUT ${commands_db}
    COMMAND vellumora_datagen commands ${commands_db}
    DEPENDS vellumora_datagen
    COMMENT "Generating the commands database"
    VERBATIM)

# The command pictures (data/commands/*.png, listed in data/commands.qrc) are kept in the
# repository; this target renders them again from the database with pdflatex and pdftocairo.
add_executable(vellumora_commandpictures EXCLUDE_FROM_ALL
    ${CMAKE_SOURCE_DIR}/tools/commandpictures/main.cpp)
target_include_directories(vellumora_commandpictures PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(vellumora_commandpictures PRIVATE Qt5::Core Qt5::Sql)
set_target_properties(vellumora_commandpictures PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
add_custom_target(command_pictures_update
    COMMAND vellumora_commandpictures ${commands_db} ${CMAKE_SOURCE_DIR}/data
    DEPENDS ${commands_db}
    COMMENT "Rendering the command pictures into data/commands"
    VERBATIM)

set(qrc_entries "    <qresource prefix=\"/data\">\n")
string(APPEND qrc_entries "        <file alias=\"commands.sqlite\">${commands_db}</file>\n")

# Consolas cannot be shipped: DejaVu Sans Mono takes its four file names, and the family name is
# mapped at start-up (app/fonts.cpp).
set(font_dir /usr/share/fonts/truetype/dejavu)
set(font_files consola.ttf DejaVuSansMono.ttf consolab.ttf DejaVuSansMono-Bold.ttf
    consolai.ttf DejaVuSansMono-Oblique.ttf consolaz.ttf DejaVuSansMono-BoldOblique.ttf)
set(font_depends)
while(font_files)
    list(POP_FRONT font_files alias source)
    if(NOT EXISTS ${font_dir}/${source})
        message(FATAL_ERROR "${font_dir}/${source} is missing: install fonts-dejavu-core")
    endif()
    string(APPEND qrc_entries "        <file alias=\"fonts/${alias}\">${font_dir}/${source}</file>\n")
    list(APPEND font_depends ${font_dir}/${source})
endwhile()
string(APPEND qrc_entries "    </qresource>\n    <qresource prefix=\"/translations\">\n")

set(catalogues)
foreach(language en es fr)
    set(ts ${CMAKE_SOURCE_DIR}/translations/vellumora_${language}.ts)
    set(qm ${VELLUMORA_GENERATED_DIR}/translations/vellumora_${language}.qm)
    add_custom_command(OUTPUT ${qm}
        COMMAND Qt5::lrelease -silent ${ts} -qm ${qm}
        DEPENDS ${ts}
        VERBATIM)
    list(APPEND catalogues ${qm})
endforeach()
foreach(language ja vi zh)
    set(qm ${VELLUMORA_GENERATED_DIR}/translations/vellumora_${language}.qm)
    add_custom_command(OUTPUT ${qm}
        COMMAND vellumora_datagen catalogue ${qm}
        DEPENDS vellumora_datagen
        VERBATIM)
    list(APPEND catalogues ${qm})
endforeach()
foreach(qm ${catalogues})
    get_filename_component(name ${qm} NAME)
    string(APPEND qrc_entries "        <file alias=\"${name}\">${qm}</file>\n")
endforeach()
string(APPEND qrc_entries "    </qresource>\n")

set(generated_qrc ${VELLUMORA_GENERATED_DIR}/vellumora_generated.qrc)
file(WRITE ${generated_qrc}.in "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n${qrc_entries}</RCC>\n")
configure_file(${generated_qrc}.in ${generated_qrc} COPYONLY)

set(generated_rcc ${VELLUMORA_GENERATED_DIR}/qrc_vellumora_generated.cpp)
add_custom_command(OUTPUT ${generated_rcc}
    COMMAND Qt5::rcc --name vellumora_generated --output ${generated_rcc} ${generated_qrc}
    DEPENDS ${generated_qrc} ${commands_db} ${catalogues} ${font_depends}
    VERBATIM)
set_source_files_properties(${generated_rcc} PROPERTIES SKIP_AUTOGEN ON)
target_sources(vellumora_core PRIVATE ${generated_rcc})

# The program finds its dictionaries in <program folder>/data/dictionaries.
set(dictionary_dir ${CMAKE_BINARY_DIR}/bin/data/dictionaries)
set(dictionary_outputs)
foreach(dictionary fr_FR en_US en_GB)
    foreach(suffix aff dic)
        set(source /usr/share/hunspell/${dictionary}.${suffix})
        if(NOT EXISTS ${source})
            message(WARNING "${source} is missing: the ${dictionary} dictionary is not installed")
            continue()
        endif()
        add_custom_command(OUTPUT ${dictionary_dir}/${dictionary}.${suffix}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${dictionary_dir}
            COMMAND ${CMAKE_COMMAND} -E copy ${source} ${dictionary_dir}/${dictionary}.${suffix}
            DEPENDS ${source}
            VERBATIM)
        list(APPEND dictionary_outputs ${dictionary_dir}/${dictionary}.${suffix})
    endforeach()
endforeach()
add_custom_target(vellumora_dictionaries ALL DEPENDS ${dictionary_outputs})
add_dependencies(vellumora_core vellumora_dictionaries)

# Refreshes the translation sources from the code; run by hand when texts change.
add_custom_target(translations_update
    COMMAND Qt5::lupdate -locations none -no-obsolete
        ${CMAKE_SOURCE_DIR}/app ${CMAKE_SOURCE_DIR}/config ${CMAKE_SOURCE_DIR}/document
        ${CMAKE_SOURCE_DIR}/editor ${CMAKE_SOURCE_DIR}/pdf ${CMAKE_SOURCE_DIR}/macros
        ${CMAKE_SOURCE_DIR}/online ${CMAKE_SOURCE_DIR}/forms
        -ts ${CMAKE_SOURCE_DIR}/translations/vellumora_en.ts
            ${CMAKE_SOURCE_DIR}/translations/vellumora_es.ts
            ${CMAKE_SOURCE_DIR}/translations/vellumora_fr.ts
    VERBATIM)
