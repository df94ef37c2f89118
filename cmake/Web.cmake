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

add_library(wfwebdeps INTERFACE)
target_include_directories(wfwebdeps SYSTEM INTERFACE ${WF_WEB_INCLUDE} src/backends/web/compat)
target_compile_definitions(wfwebdeps INTERFACE GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)

function(wf_web_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC src)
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
wf_web_library(wfplatform ${WF_PLATFORM_SOURCES})
target_link_libraries(wfplatform PRIVATE wfbullet)

file(GLOB_RECURSE WF_HEADLESS_SOURCES CONFIGURE_DEPENDS src/backends/headless/*.cpp)
wf_web_library(wfheadless ${WF_HEADLESS_SOURCES})
target_link_libraries(wfheadless PUBLIC wfplatform)

file(GLOB_RECURSE WF_DEFORM_CORE_SOURCES CONFIGURE_DEPENDS src/deform/core/*.cpp)
wf_web_library(wfdeformcore ${WF_DEFORM_CORE_SOURCES})
target_compile_options(wfdeformcore PRIVATE -fno-math-errno)

file(GLOB_RECURSE WF_GAME_SOURCES CONFIGURE_DEPENDS src/play/*.cpp src/board/*.cpp src/ui/*.cpp src/audio/*.cpp
     src/boot/*.cpp src/scenery/*.cpp src/deform/*.cpp)
list(FILTER WF_GAME_SOURCES EXCLUDE REGEX ".*/src/deform/core/.*")
wf_web_library(wfgame ${WF_GAME_SOURCES})
target_link_libraries(wfgame PUBLIC wfplatform wfdeformcore)

file(GLOB_RECURSE WF_CONTENT_SOURCES CONFIGURE_DEPENDS src/content/*.cpp)
wf_web_library(wfcontent ${WF_CONTENT_SOURCES})
target_link_libraries(wfcontent PUBLIC wfgame)

# The desktop's renderer, font, sound and advert overlay, shared as they are: they draw
# through GlApi.h, which is WebGL2 (OpenGL ES 3.0) here.
set(WF_SHARED_DESKTOP FontAtlas GlGeometry GlProgram GlTextureCache OpenAlAudioDevice OverlayAdvertPresenter
                      SceneRenderer StbImplementation UiRenderer)
list(TRANSFORM WF_SHARED_DESKTOP PREPEND src/backends/desktop/)
list(TRANSFORM WF_SHARED_DESKTOP APPEND .cpp)
file(GLOB_RECURSE WF_WEB_SOURCES CONFIGURE_DEPENDS src/backends/web/*.cpp)
wf_web_library(wfweb ${WF_WEB_SOURCES} ${WF_SHARED_DESKTOP})
target_include_directories(wfweb SYSTEM PRIVATE ${WF_WEB_INCLUDE}/stb)
target_link_libraries(wfweb PUBLIC wfplatform)

add_executable(wrinklefree apps/web/main.cpp apps/wrinklefree/AutoplayDriver.cpp apps/wrinklefree/HeadlessAutoplay.cpp
                           apps/wrinklefree/LaunchOptions.cpp)
target_include_directories(wrinklefree PRIVATE apps/wrinklefree)
target_link_libraries(wrinklefree PRIVATE wfweb wfcontent wfheadless)
wf_apply_warnings(wrinklefree)
set(WF_WEB_GLUE ${CMAKE_SOURCE_DIR}/src/backends/web/WebGlue.js)
set_target_properties(wrinklefree PROPERTIES SUFFIX ".js" LINK_DEPENDS ${WF_WEB_GLUE})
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
  --embed-file ${WF_WEB_FONT}@/font/DejaVuSans-Bold.ttf)

# The site: the page and the icon next to the script and the module.
set(WF_WEB_SITE ${CMAKE_BINARY_DIR}/site)
add_custom_command(
  TARGET wrinklefree POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E make_directory ${WF_WEB_SITE}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/web/index.html $<TARGET_FILE:wrinklefree>
          $<TARGET_FILE_DIR:wrinklefree>/wrinklefree.wasm ${WF_WEB_SITE}
  VERBATIM)
