# mfc_embed_images(<target> <namespace> <file>...)
# Embeds image files (PNG, BMP, ...) into <target> at build time. Generates <namespace>.h, which
# declares `extern const mfc::ImageData <stem>;` in namespace <namespace> for each file (stem:
# the file name without extension, characters other than letters and digits as _), and a source
# defining them. Include "<namespace>.h" from the module's resource table.
set(MFC_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/MfcEmbed.cmake CACHE INTERNAL "")

function(mfc_embed_images target namespace)
    set(outDir ${CMAKE_CURRENT_BINARY_DIR}/mfc_embedded/${target})
    set(header ${outDir}/${namespace}.h)
    set(source ${outDir}/${namespace}.cpp)
    set(files)
    foreach(file ${ARGN})
        get_filename_component(abs ${file} ABSOLUTE)
        list(APPEND files ${abs})
    endforeach()
    string(REPLACE ";" "|" fileList "${files}")
    add_custom_command(OUTPUT ${header} ${source}
        COMMAND ${CMAKE_COMMAND} -DNAMESPACE=${namespace} -DHEADER=${header} -DSOURCE=${source}
                "-DFILES=${fileList}" -P ${MFC_EMBED_SCRIPT}
        DEPENDS ${files} ${MFC_EMBED_SCRIPT}
        COMMENT "Embedding images for ${target}"
        VERBATIM)
    target_sources(${target} PRIVATE ${source} ${header})
    target_include_directories(${target} PRIVATE ${outDir})
endfunction()
