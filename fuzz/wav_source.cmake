# The WAVE plug-in's source: open, chunks and seeks over any file.
if(TARGET qmx2_wav_core)
  brindlex_fuzz_target(wav_source LIBS qmx2_wav_core qmx2_plugins_common)
endif()
