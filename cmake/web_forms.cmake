# The store and the web client have a form for each platform: SQLite and
# httplib on the desktop, a JSON file kept in IndexedDB and the browser's fetch
# in the browser. Included by both builds: the native one leaves VB_WEB_FORMS
# out of the platform library; the browser's takes them instead of
# VB_NATIVE_FORMS and links the platform with VB_WEB_FORMS_LINK_OPTIONS.
set(VB_WEB_FORMS
  ${CMAKE_SOURCE_DIR}/src/platform/storage/settings_store_web.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/storage/persistent_data_web.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/web/web_client_fetch.cpp)
set(VB_NATIVE_FORMS
  ${CMAKE_SOURCE_DIR}/src/platform/storage/settings_store.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/web/web_client.cpp)
# fetch for the web client (without its own IndexedDB cache, which it would
# open at start), IDBFS for the data folder.
set(VB_WEB_FORMS_LINK_OPTIONS -sFETCH=1 -sFETCH_SUPPORT_INDEXEDDB=0 -lidbfs.js)

# A page gets threads only when cross-origin isolated, and a pthread wasm
# cannot start without them, so the browser build comes in two: this option
# makes the one with threads (the mesh workers on Web Workers, four made with
# the page), which the page loads when crossOriginIsolated is true.
option(VB_WEB_THREADS "Browser build with pthreads (needs a cross-origin isolated page)" OFF)
if(EMSCRIPTEN AND VB_WEB_THREADS)
  add_compile_options(-pthread)
  add_link_options(-pthread -sPTHREAD_POOL_SIZE=4)
endif()
