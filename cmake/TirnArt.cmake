# The editor's pictures: art/manifest.tsv lists every resource path with the
# libraries that embed it; art_generator draws them at build time into
# <build>/generated/art/ with one .qrc per library.
#
# tirn_add_art_resources(<target> LIBRARY <name>)
# Embeds, with rcc, every picture whose manifest row names <name> in its
# libraries column, so the target's code loads them as ":/img/...". A
# library that a later change creates gets its pictures by adding its name
# to the rows it uses and calling this once. The resources register
# themselves when the target is loaded; their rcc name is art_<name>
# (qInitResources_art_<name> / qCleanupResources_art_<name>).
function(tirn_add_art_resources target)
  cmake_parse_arguments(ARG "" "LIBRARY" "" ${ARGN})
  get_property(files GLOBAL PROPERTY TIRN_ART_FILES_${ARG_LIBRARY})
  if(NOT ARG_LIBRARY OR NOT files)
    message(FATAL_ERROR "tirn_add_art_resources(${target}): no row of art/manifest.tsv names library "
                        "'${ARG_LIBRARY}'")
  endif()
  set(qrc ${PROJECT_BINARY_DIR}/generated/art/${ARG_LIBRARY}.qrc)
  set(cpp ${CMAKE_CURRENT_BINARY_DIR}/art_${ARG_LIBRARY}_${target}.cpp)
  add_custom_command(
    OUTPUT ${cpp}
    COMMAND Qt6::rcc --name art_${ARG_LIBRARY} --output ${cpp} ${qrc}
    DEPENDS ${qrc} ${files}
    COMMENT "Embedding the pictures of ${ARG_LIBRARY} in ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${cpp})
  # Every rcc output defines the same static tables (qt_resource_data ...):
  # each compiles alone, outside the target's unity batches.
  set_source_files_properties(${cpp} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  add_dependencies(${target} tirn_art_pictures)
endfunction()

# tirn_add_screens(SOURCES <file>... [LIBS <target>...])
# Adds screens to the screens tool (tests/screens): sources that register
# windows, pages or dialogs with TIRN_SCREEN, and the libraries they need.
function(tirn_add_screens)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  foreach(source IN LISTS ARG_SOURCES)
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    set_property(GLOBAL APPEND PROPERTY TIRN_SCREEN_SOURCES ${path})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY TIRN_SCREEN_LIBS ${ARG_LIBS})
endfunction()
