# The libraries of the browser build, under the names the desktop build finds them by. SDL2,
# SDL2_ttf, SDL2_image, FreeType, libpng and zlib were built for the browser into
# PELLORA_WEB_DEPS by scripts/web; the header-only ones come from the desktop's Debian packages
# through links in the same prefix (never the desktop's whole include folder).
set(PELLORA_WEB_DEPS "" CACHE PATH "Prefix of the libraries built for the browser")
if(NOT EXISTS "${PELLORA_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "No SDL2 built for the browser in \"${PELLORA_WEB_DEPS}\": use scripts/web")
endif()
set(web_include "${PELLORA_WEB_DEPS}/include")

# web/include fills gaps of Emscripten's C++ library (coroutines only under std::experimental,
# no floating-point from_chars). SDL2's headers come before Emscripten's own SDL 1 headers.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine -Wno-unknown-warning-option)
include_directories(SYSTEM BEFORE "${CMAKE_CURRENT_LIST_DIR}/include" "${web_include}/SDL2")
add_link_options(-fexceptions)

add_library(Threads::Threads INTERFACE IMPORTED)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
                      INTERFACE_INCLUDE_DIRECTORIES "${web_include}/web-headers")
add_library(glm::glm INTERFACE IMPORTED)
set_target_properties(glm::glm PROPERTIES INTERFACE_INCLUDE_DIRECTORIES
                                          "${web_include}/web-headers")

add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
set_target_properties(
  PkgConfig::SDL2
  PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${web_include}/SDL2;${web_include}"
             INTERFACE_LINK_LIBRARIES
             "${PELLORA_WEB_DEPS}/lib/libSDL2_ttf.a;${PELLORA_WEB_DEPS}/lib/libSDL2_image.a;${PELLORA_WEB_DEPS}/lib/libSDL2.a;${PELLORA_WEB_DEPS}/lib/libfreetype.a;${PELLORA_WEB_DEPS}/lib/libpng16.a;${PELLORA_WEB_DEPS}/lib/libz.a")
# The browser finds fonts without fontconfig (engine/src/render/browser).
add_library(PkgConfig::FONTCONFIG INTERFACE IMPORTED)
