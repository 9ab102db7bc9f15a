# The probe cache's reader of qmx2_mediainfo over any entry.
if(TARGET qmx2_mediainfo_core)
  brindlex_fuzz_target(mediainfo_cache LIBS qmx2_mediainfo_core)
endif()
