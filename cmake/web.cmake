# The browser build: the game as voxel-builder.js + .wasm + .data (the assets,
# packed by Emscripten's file packager), loaded by our own index.html.
# Included by CMakeLists.txt under Emscripten only; tests, benchmarks, tools
# and the soak are not built for the browser.

set(VB_WARNINGS -Wall -Wextra)
# -O2: Emscripten's Release default is -O3, larger for no frame we can see.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g -DNDEBUG")

# Debian's header-only packages (stb, nlohmann-json, tweeny), seen through a folder of their own: the
# whole of /usr/include would bring the host's C library in over Emscripten's.
set(_sys ${CMAKE_BINARY_DIR}/sys-include)
file(MAKE_DIRECTORY ${_sys})
foreach(dep stb nlohmann tweeny)
  if(NOT EXISTS ${_sys}/${dep})
    file(CREATE_LINK /usr/include/${dep} ${_sys}/${dep} SYMBOLIC)
  endif()
endforeach()
foreach(h sqlite3.h sqlite3ext.h)
  if(NOT EXISTS ${_sys}/${h})
    file(CREATE_LINK /usr/include/${h} ${_sys}/${h} SYMBOLIC)
  endif()
endforeach()
# <coroutine> for clang 14's libc++ (it has only <experimental/coroutine>).
set(_compat ${CMAKE_SOURCE_DIR}/src/platform/web_app/compat)

# Exceptions are caught (the JSON reader throws on bad input); -O2 for size
# and speed alike.
set(VB_WEB_FLAGS -fexceptions)
# As natively: no fused multiply-add, the same arithmetic on every CPU.
add_compile_options(-ffp-contract=off)
add_compile_options(${VB_WEB_FLAGS})
include_directories(BEFORE SYSTEM ${_compat})
include_directories(SYSTEM ${_sys})

function(vb_layer name dir)
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  add_library(${name} STATIC ${_src})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${VB_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# The platform's kinds, as natively, without the desktop's SDL window and the
# browser's own folder.
file(GLOB _kinds LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/*)
set(_platform_src)
foreach(k ${_kinds})
  get_filename_component(kn ${k} NAME)
  if(IS_DIRECTORY ${k} AND NOT kn STREQUAL "desktop" AND NOT kn STREQUAL "web_app")
    file(GLOB _ks CONFIGURE_DEPENDS ${k}/*.cpp)
    list(APPEND _platform_src ${_ks})
  endif()
endforeach()
# The store's SQLite and the HTTP client's cpp-httplib over OpenSSL have no
# browser library: their browser forms (a JSON file over IndexedDB, fetch)
# take their place.
include(${CMAKE_SOURCE_DIR}/cmake/web_forms.cmake)
list(REMOVE_ITEM _platform_src ${VB_NATIVE_FORMS})
add_library(vb_platform STATIC ${_platform_src})
target_include_directories(vb_platform PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_compile_options(vb_platform PRIVATE ${VB_WARNINGS})
target_compile_definitions(vb_platform PRIVATE VB_ASSET_DIR="/assets")
target_link_options(vb_platform PUBLIC ${VB_WEB_FORMS_LINK_OPTIONS})
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/platform/voxel/voxel_mesher.cpp PROPERTIES COMPILE_OPTIONS "-O3")

# The desktop's renderer and UI pass, as they are (WebGL 2 is GLES 3.0).
set(_gl)
foreach(f draw_list gl_renderer gl_shaders gl_text gl_ui gl_ui_shaders ui_gpu_frame)
  list(APPEND _gl ${CMAKE_SOURCE_DIR}/src/platform/desktop/${f}.cpp)
endforeach()
file(GLOB _web_app CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/web_app/*.cpp)
add_library(vb_web_app STATIC ${_gl} ${_web_app})
target_compile_options(vb_web_app PRIVATE ${VB_WARNINGS})
target_link_libraries(vb_web_app PUBLIC vb_platform)

vb_layer(vb_ads src/ads vb_platform)
vb_layer(vb_analytics src/analytics vb_ads vb_platform)
vb_layer(vb_shell src/shell vb_analytics vb_ads vb_platform)
vb_layer(vb_build src/build vb_shell vb_platform)
vb_layer(vb_scenes src/scenes vb_build vb_shell vb_ads vb_analytics vb_platform)

file(GLOB _app_lib CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/app/*.cpp)
list(FILTER _app_lib EXCLUDE REGEX "main\\.cpp$")
add_library(vb_app STATIC ${_app_lib})
target_compile_options(vb_app PRIVATE ${VB_WARNINGS})
target_link_libraries(vb_app PUBLIC vb_scenes vb_web_app)
target_compile_definitions(vb_app PRIVATE VB_ASSET_DIR="/assets")

set(VB_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
add_executable(voxel-builder ${CMAKE_SOURCE_DIR}/src/app/main.cpp)
set_target_properties(voxel-builder PROPERTIES SUFFIX ".js")
# The threaded form goes beside the threadless one in the same folder (tools/web-build), so its own name.
if(VB_WEB_THREADS)
  set_target_properties(voxel-builder PROPERTIES OUTPUT_NAME voxel-builder-mt)
endif()
target_compile_options(voxel-builder PRIVATE ${VB_WARNINGS})
target_link_libraries(voxel-builder PRIVATE vb_app)
target_link_options(voxel-builder PRIVATE
  ${VB_WEB_FLAGS}
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=128MB
  -sEXIT_RUNTIME=0
  -sEXPORTED_RUNTIME_METHODS=[]
  # What the page and tools/web-check may ask the running game (app/page_hooks.h).
  -sEXPORTED_FUNCTIONS=_main,_vb_dump,_vb_status
  "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets"
  # The UI's font, where the desktop finds it (Debian's fonts-dejavu-core).
  "--preload-file=${VB_WEB_FONT}@${VB_WEB_FONT}")
# Our page, beside what it loads; copied at every build, since a change to the
# page alone relinks nothing.
add_custom_target(web_page
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/src/platform/web_app/index.html
          ${CMAKE_BINARY_DIR}/index.html)
add_dependencies(voxel-builder web_page)
