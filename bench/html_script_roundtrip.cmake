# The bridge beside JavaScriptCore alone (which WebKitGTK links anyway).
target_link_libraries(bench_html_script_roundtrip PRIVATE html)
