# The slave's replies as the program's remote stubs read them.
if(TARGET qmx2)
  brindlex_fuzz_target(slave_reply LIBS qmx2)
endif()
