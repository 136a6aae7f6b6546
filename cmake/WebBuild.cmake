# The web build (preset `web`, Emscripten's toolchain): the same engine/, framework/ and
# game/ sources as the desktop, with each platform file X.cpp that has a browser counterpart
# XWeb.cpp replaced by it, and web/WebMain.cpp as the program. Bullet and SQLite come from
# scripts/web-deps (built from Debian's source packages); OpenAL, WebGL 2 and the file systems
# are Emscripten's own. Nothing here downloads anything (no Emscripten ports).
set(MASKRUN_WEB_DEPS ${CMAKE_BINARY_DIR}/deps CACHE PATH "Libraries built by scripts/web-deps")
foreach(lib LinearMath BulletCollision BulletDynamics sqlite3)
  if(NOT EXISTS ${MASKRUN_WEB_DEPS}/lib/lib${lib}.a)
    message(FATAL_ERROR "web build: ${MASKRUN_WEB_DEPS}/lib/lib${lib}.a is missing; run scripts/web-deps")
  endif()
endforeach()
set(MASKRUN_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
if(NOT EXISTS ${MASKRUN_WEB_FONT})
  message(FATAL_ERROR "web build: the interface font ${MASKRUN_WEB_FONT} is missing (fonts-dejavu-core)")
endif()
foreach(dir nlohmann glm stb)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "web build: the header library /usr/include/${dir} is missing (scripts/install-deps)")
  endif()
endforeach()

# The system's header-only libraries are reached through a folder of their own, so the
# desktop's C library headers in /usr/include never mix with the browser's.
set(MASKRUN_WEB_HEADERS ${CMAKE_BINARY_DIR}/headers)
file(MAKE_DIRECTORY ${MASKRUN_WEB_HEADERS})
foreach(dir nlohmann glm)
  file(CREATE_LINK /usr/include/${dir} ${MASKRUN_WEB_HEADERS}/${dir} SYMBOLIC)
endforeach()

set(MASKRUN_WEB_COMPILE
  -fwasm-exceptions
  # Size first: the page is downloaded on a phone's connection.
  -Oz -flto
  # The toolchain's library keeps coroutines under std::experimental (web/compat aliases them).
  -Wno-deprecated-experimental-coroutine
  # EM_ASM blocks name their arguments $0, $1...
  -Wno-dollar-in-identifier-extension
  # Warnings clang gives where the desktop's g++ does not: the SDL handle the browser's window
  # leaves unused, and typeid of a dereferenced pointer (meant to be evaluated).
  -Wno-unused-private-field -Wno-potentially-evaluated-expression)
# The floors as on the desktop (cmake/EngineFloors.cmake), with the browser's platform files.
include(${CMAKE_SOURCE_DIR}/cmake/EngineFloors.cmake)
add_library(maskrun_base INTERFACE)
target_include_directories(maskrun_base SYSTEM INTERFACE
  ${CMAKE_SOURCE_DIR}/web/compat ${MASKRUN_WEB_HEADERS} /usr/include/stb
  ${MASKRUN_WEB_DEPS}/include ${MASKRUN_WEB_DEPS}/include/bullet)
target_include_directories(maskrun_base INTERFACE ${CMAKE_SOURCE_DIR})
target_compile_options(maskrun_base INTERFACE ${MASKRUN_WEB_COMPILE})
target_compile_definitions(maskrun_base INTERFACE
  MASKRUN_VERSION="${PROJECT_VERSION}"
  MASKRUN_FONT_FILE="/fonts/DejaVuSans.ttf")
maskrun_add_floors(ROOT ${CMAKE_SOURCE_DIR} BASE maskrun_base WEB)
target_link_libraries(maskrun_engine_physics PUBLIC
  ${MASKRUN_WEB_DEPS}/lib/libBulletDynamics.a
  ${MASKRUN_WEB_DEPS}/lib/libBulletCollision.a
  ${MASKRUN_WEB_DEPS}/lib/libLinearMath.a)
target_link_libraries(maskrun_engine_platform PUBLIC ${MASKRUN_WEB_DEPS}/lib/libsqlite3.a)
target_link_libraries(maskrun_engine_services PUBLIC ${MASKRUN_WEB_DEPS}/lib/libsqlite3.a)

# What the data file holds, laid out anew whenever an asset, the font or the packer changes.
file(GLOB_RECURSE MASKRUN_WEB_ASSETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set(MASKRUN_WEB_PACK ${CMAKE_BINARY_DIR}/pack)
set(MASKRUN_WEB_PACK_STAMP ${CMAKE_BINARY_DIR}/pack.stamp)
add_custom_command(OUTPUT ${MASKRUN_WEB_PACK_STAMP}
  COMMAND python3 ${CMAKE_SOURCE_DIR}/scripts/web-pack ${CMAKE_SOURCE_DIR}/assets ${MASKRUN_WEB_FONT}
    ${MASKRUN_WEB_PACK}
  COMMAND ${CMAKE_COMMAND} -E touch ${MASKRUN_WEB_PACK_STAMP}
  DEPENDS ${MASKRUN_WEB_ASSETS} ${MASKRUN_WEB_FONT} ${CMAKE_SOURCE_DIR}/scripts/web-pack
  COMMENT "Packing the page's assets"
  VERBATIM)
add_custom_target(maskrun_web_pack DEPENDS ${MASKRUN_WEB_PACK_STAMP})

add_executable(maskrun ${CMAKE_SOURCE_DIR}/web/WebMain.cpp ${CMAKE_SOURCE_DIR}/app/GameServices.cpp
  ${CMAKE_SOURCE_DIR}/app/Bootstrap.cpp ${CMAKE_SOURCE_DIR}/app/AutoplayInput.cpp
  ${CMAKE_SOURCE_DIR}/app/AutoplayScreens.cpp)
target_link_libraries(maskrun PRIVATE maskrun_game)
set_target_properties(maskrun PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/page)
target_link_options(maskrun PRIVATE
  -fwasm-exceptions -Oz -flto
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sFORCE_FILESYSTEM=1
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,FS,UTF8ToString
  -lidbfs.js -lopenal
  # The page's assets in one preloaded data file beside the program, as scripts/web-pack
  # lays them out: JSON without whitespace, no files only tools read, the font's used glyphs.
  "SHELL:--preload-file ${MASKRUN_WEB_PACK}/assets@/assets"
  "SHELL:--preload-file ${MASKRUN_WEB_PACK}/fonts/DejaVuSans.ttf@/fonts/DejaVuSans.ttf")
add_dependencies(maskrun maskrun_web_pack)
set_property(TARGET maskrun APPEND PROPERTY LINK_DEPENDS ${MASKRUN_WEB_PACK_STAMP}
  ${CMAKE_SOURCE_DIR}/web/index.html
  ${CMAKE_SOURCE_DIR}/web/sw.js ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest
  ${CMAKE_SOURCE_DIR}/scripts/iconart ${CMAKE_SOURCE_DIR}/scripts/web-app-files)
# The page's shell: our own small HTML file (Debian's toolchain has no HTML minifier, so the
# program is linked to .js and the page loads it).
add_custom_command(TARGET maskrun POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_BINARY_DIR}/page/index.html
  # The manifest, the icons and the service worker that caches this build (after the copy:
  # the worker's name is a hash of the files it caches).
  COMMAND python3 ${CMAKE_SOURCE_DIR}/scripts/web-app-files ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/page)
