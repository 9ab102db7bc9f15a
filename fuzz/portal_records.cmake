# The portals' record readers, over the portal library.
if(TARGET portal)
  brindlex_fuzz_target(portal_records LIBS portal)
endif()
