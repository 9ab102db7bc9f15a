# The script bridge's JSON object, over the browser library.
if(TARGET html)
  brindlex_fuzz_target(bridge_json LIBS html veko)
endif()
