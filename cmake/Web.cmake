# The browser build (the `web` preset, through emscripten's toolchain file): the engine, the
# game and its content compiled to WebAssembly, drawn through WebGL2 by the desktop's own
# renderer, with the web backend (canvas, touch, IndexedDB save, main loop) around it.
# `./wf web` configures it; the site is build/web/site (the page, the script, the module).

# glm and stb are header-only. The toolchain only searches emscripten's sysroot, and adding
# /usr/include itself would put the host's C library in front of emscripten's, so each is
# linked into a folder of its own.
set(WF_WEB_INCLUDE ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${WF_WEB_INCLUDE})
foreach(dir glm stb)
  if(NOT EXISTS ${WF_WEB_INCLUDE}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${WF_WEB_INCLUDE}/${dir} SYMBOLIC)
  endif()
endforeach()

set(WF_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
if(NOT EXISTS ${WF_WEB_FONT})
  message(FATAL_ERROR "the game's font ${WF_WEB_FONT} is missing (Debian package fonts-dejavu-core)")
endif()

# The font is baked once here, by the desktop's own FontAtlas built for this machine, and the
# atlas ships instead of the font: the page starts without baking it.
find_program(WF_HOST_CXX NAMES g++ c++ clang++ REQUIRED)
set(WF_WEB_ATLAS ${CMAKE_BINARY_DIR}/font/DejaVuSans-Bold.atlas)
set(WF_BAKE_FONT_SOURCES tools/BakeFont.cpp src/backends/desktop/FontAtlas.cpp src/backends/desktop/StbImplementation.cpp)
list(TRANSFORM WF_BAKE_FONT_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/)
add_custom_command(
  OUTPUT ${WF_WEB_ATLAS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/font
  COMMAND ${WF_HOST_CXX} -std=c++20 -O2 -DGLM_FORCE_XYZW_ONLY -DGLM_ENABLE_EXPERIMENTAL -I${CMAKE_SOURCE_DIR}/src
          -isystem /usr/include/stb ${WF_BAKE_FONT_SOURCES} -o ${CMAKE_BINARY_DIR}/font/bake-font
  COMMAND ${CMAKE_BINARY_DIR}/font/bake-font ${WF_WEB_FONT} ${WF_WEB_ATLAS}
  DEPENDS ${WF_BAKE_FONT_SOURCES} ${CMAKE_SOURCE_DIR}/src/backends/desktop/FontAtlas.h
  COMMENT "Baking the font atlas"
  VERBATIM)
add_custom_target(wffontatlas DEPENDS ${WF_WEB_ATLAS})

add_library(wfwebdeps INTERFACE)
target_include_directories(wfwebdeps SYSTEM INTERFACE ${WF_WEB_INCLUDE} src/backends/web/compat)
target_compile_definitions(wfwebdeps INTERFACE GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)

# The same layer include roots as the native build (cmake/Layers.cmake): each library sees its
# own layer's folders and those of the libraries it links, so an include against the layers'
# direction fails here too. The browser backend's layer holds the desktop renderer files it
# shares.
wf_check_includes(src apps)
wf_layer_root(platform platform)
wf_layer_root(headless backends/headless)
wf_layer_root(web backends/web backends/desktop)
wf_layer_root(deformcore deform/core)
set(WF_GAME_FOLDERS play board ui audio boot scenery deform)
wf_layer_root(game ${WF_GAME_FOLDERS})
wf_layer_root(content content)

function(wf_web_library name layer)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${WF_LAYER_ROOT_${layer}})
  target_link_libraries(${name} PUBLIC wfwebdeps)
  wf_apply_warnings(${name})
endfunction()

# Bullet, compiled to WebAssembly from Debian's source package once per build folder
# (tools/web-bullet.sh); private to the engine's physics, as on the desktop.
set(WF_WEB_BULLET ${CMAKE_BINARY_DIR}/bullet)
if(NOT EXISTS ${WF_WEB_BULLET}/lib/libbullet.a)
  message(STATUS "Compiling Bullet for the browser (tools/web-bullet.sh)")
  execute_process(COMMAND ${CMAKE_SOURCE_DIR}/tools/web-bullet.sh ${WF_WEB_BULLET} RESULT_VARIABLE WF_BULLET_STATUS)
  if(NOT WF_BULLET_STATUS EQUAL 0)
    message(FATAL_ERROR "Bullet could not be compiled for the browser (tools/web-bullet.sh)")
  endif()
endif()
add_library(wfbullet STATIC IMPORTED)
set_target_properties(wfbullet PROPERTIES IMPORTED_LOCATION ${WF_WEB_BULLET}/lib/libbullet.a)
target_include_directories(wfbullet SYSTEM INTERFACE ${WF_WEB_BULLET}/include/bullet)

file(GLOB_RECURSE WF_PLATFORM_SOURCES CONFIGURE_DEPENDS src/platform/*.cpp)
wf_web_library(wfplatform platform ${WF_PLATFORM_SOURCES})
target_link_libraries(wfplatform PRIVATE wfbullet)

file(GLOB_RECURSE WF_HEADLESS_SOURCES CONFIGURE_DEPENDS src/backends/headless/*.cpp)
wf_web_library(wfheadless headless ${WF_HEADLESS_SOURCES})
target_link_libraries(wfheadless PUBLIC wfplatform)

file(GLOB_RECURSE WF_DEFORM_CORE_SOURCES CONFIGURE_DEPENDS src/deform/core/*.cpp)
wf_web_library(wfdeformcore deformcore ${WF_DEFORM_CORE_SOURCES})
target_compile_options(wfdeformcore PRIVATE -fno-math-errno)

set(WF_GAME_GLOBS ${WF_GAME_FOLDERS})
list(TRANSFORM WF_GAME_GLOBS REPLACE "(.+)" "src/\\1/*.cpp")
file(GLOB_RECURSE WF_GAME_SOURCES CONFIGURE_DEPENDS ${WF_GAME_GLOBS})
list(FILTER WF_GAME_SOURCES EXCLUDE REGEX ".*/src/deform/core/.*")
wf_web_library(wfgame game ${WF_GAME_SOURCES})
target_link_libraries(wfgame PUBLIC wfplatform wfdeformcore)

file(GLOB_RECURSE WF_CONTENT_SOURCES CONFIGURE_DEPENDS src/content/*.cpp)
wf_web_library(wfcontent content ${WF_CONTENT_SOURCES})
target_link_libraries(wfcontent PUBLIC wfgame)

# The desktop's renderer, font, sound and advert overlay, shared as they are: they draw
# through GlApi.h, which is WebGL2 (OpenGL ES 3.0) here.
set(WF_SHARED_DESKTOP FontAtlas GlGeometry GlProgram GlRenderers GlTextureCache HeldPicture OpenAlAudioDevice
                      OverlayAdvertPresenter SceneRenderer SceneTarget StbImplementation UiRenderer)
list(TRANSFORM WF_SHARED_DESKTOP PREPEND src/backends/desktop/)
list(TRANSFORM WF_SHARED_DESKTOP APPEND .cpp)
file(GLOB_RECURSE WF_WEB_SOURCES CONFIGURE_DEPENDS src/backends/web/*.cpp)
wf_web_library(wfweb web ${WF_WEB_SOURCES} ${WF_SHARED_DESKTOP})
target_include_directories(wfweb SYSTEM PRIVATE ${WF_WEB_INCLUDE}/stb)
target_link_libraries(wfweb PUBLIC wfplatform)

add_executable(wrinklefree apps/web/main.cpp apps/wrinklefree/AutoplayDriver.cpp apps/wrinklefree/HeadlessAutoplay.cpp
                           apps/wrinklefree/LaunchOptions.cpp)
target_include_directories(wrinklefree PRIVATE apps/wrinklefree)
target_link_libraries(wrinklefree PRIVATE wfweb wfcontent wfheadless)
wf_apply_warnings(wrinklefree)
set(WF_WEB_GLUE ${CMAKE_SOURCE_DIR}/src/backends/web/WebGlue.js)
add_dependencies(wrinklefree wffontatlas)
set_target_properties(wrinklefree PROPERTIES SUFFIX ".js" LINK_DEPENDS "${WF_WEB_GLUE};${WF_WEB_ATLAS}")
target_link_options(
  wrinklefree PRIVATE
  -sENVIRONMENT=web
  -sUSE_WEBGL2=1
  -sMIN_WEBGL_VERSION=2
  -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -sEXIT_RUNTIME=0
  -sEXPORTED_FUNCTIONS=_main,_wf_web_yield,_wf_web_page_hide
  -sEXPORTED_RUNTIME_METHODS=ccall
  -lopenal
  -lidbfs.js
  --pre-js ${WF_WEB_GLUE}
  --embed-file ${WF_WEB_ATLAS}@/font/DejaVuSans-Bold.atlas)

# The site: the page and the icon next to the script and the module.
set(WF_WEB_SITE ${CMAKE_BINARY_DIR}/site)
add_custom_command(
  TARGET wrinklefree POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E make_directory ${WF_WEB_SITE}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/web/index.html $<TARGET_FILE:wrinklefree>
          $<TARGET_FILE_DIR:wrinklefree>/wrinklefree.wasm ${WF_WEB_SITE}
  VERBATIM)

# The store's own tests, built for WebAssembly and run under node on the real file system:
# the save code runs on emscripten's C library here (and on the browser's C++ library
# stand-ins in compat/), so it is checked there too. GoogleTest comes from Debian's sources.
option(WF_BUILD_WEB_TESTS "Build the store's tests for WebAssembly (run under node)" ON)
set(WF_GTEST_SOURCE /usr/src/googletest)
if(WF_BUILD_WEB_TESTS AND EXISTS ${WF_GTEST_SOURCE}/googletest/src/gtest-all.cc)
  add_library(wfwebgtest STATIC ${WF_GTEST_SOURCE}/googletest/src/gtest-all.cc
                                ${WF_GTEST_SOURCE}/googlemock/src/gmock-all.cc
                                ${WF_GTEST_SOURCE}/googletest/src/gtest_main.cc)
  target_include_directories(wfwebgtest SYSTEM PUBLIC ${WF_GTEST_SOURCE}/googletest/include
                                                      ${WF_GTEST_SOURCE}/googlemock/include)
  target_include_directories(wfwebgtest PRIVATE ${WF_GTEST_SOURCE}/googletest ${WF_GTEST_SOURCE}/googlemock)
  target_compile_options(wfwebgtest PRIVATE -w)
  add_executable(test_store_node tests/store/StoreTest.cpp tests/store/StoreDamageTest.cpp)
  target_include_directories(test_store_node PRIVATE tests)
  target_link_libraries(test_store_node PRIVATE wfplatform wfwebgtest)
  wf_apply_warnings(test_store_node)
  set_target_properties(test_store_node PROPERTIES SUFFIX ".js")
  target_link_options(test_store_node PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sSINGLE_FILE=1
                      -sWASM_ASYNC_COMPILATION=0 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
endif()
