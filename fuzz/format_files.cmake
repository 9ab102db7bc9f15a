# formats.xml and printers.xml, over the cover editor's format and print
# libraries.
if(TARGET ced_print)
  brindlex_fuzz_target(format_files LIBS ced_print ced_format)
endif()
