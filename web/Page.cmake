# The page: pellora.js and pellora.wasm from the game, pellora.data with the assets and fonts,
# index.html beside them, all in PELLORA_WEB_OUT.
set(PELLORA_WEB_OUT "${CMAKE_BINARY_DIR}/page" CACHE PATH "Folder of the built page")
set(web_fonts
    /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
    /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf
    /usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf)

set(web_link
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=67108864
    -sFORCE_FILESYSTEM=1
    -lidbfs.js
    # Runtime helpers SDL's audio calls from its inline JavaScript (one a line in the file).
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_LIST_DIR}/library-functions.txt"
    "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS']"
    "SHELL:--pre-js ${CMAKE_CURRENT_LIST_DIR}/pre.js"
    "SHELL:--preload-file ${PELLORA_ASSETS_DIR}@/assets"
    "SHELL:--exclude-file *.md")
set(web_deps "${CMAKE_CURRENT_LIST_DIR}/pre.js" "${CMAKE_CURRENT_LIST_DIR}/library-functions.txt")
foreach(font ${web_fonts})
  get_filename_component(name "${font}" NAME)
  # SHELL: keeps each repeated option with its file (CMake folds repeated options otherwise).
  list(APPEND web_link "SHELL:--preload-file ${font}@/fonts/${name}")
  list(APPEND web_deps "${font}")
endforeach()
file(GLOB_RECURSE web_assets CONFIGURE_DEPENDS "${PELLORA_ASSETS_DIR}/*")
list(APPEND web_deps ${web_assets})

target_compile_definitions(kelvo_render PRIVATE KELVO_FONTS_DIR="/fonts")
target_link_options(pellora PRIVATE ${web_link})
set_target_properties(pellora PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${PELLORA_WEB_OUT}"
                                         LINK_DEPENDS "${web_deps}")
configure_file("${CMAKE_CURRENT_LIST_DIR}/index.html" "${PELLORA_WEB_OUT}/index.html" COPYONLY)
