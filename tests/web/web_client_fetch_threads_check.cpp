// The pthread build of web_client_fetch_check.cpp.
// sources: src/platform/web/web_client_fetch.cpp src/platform/web/web_url.cpp src/platform/engine/*.cpp
// needs: coroutine
// flags: -sFETCH=1 -sFETCH_SUPPORT_INDEXEDDB=0 -sEXIT_RUNTIME=0 --pre-js tests/web/fake_xhr.js -pthread
#include "web_client_fetch_check.cpp"
