# The skin files of the skinned controls and of the cover editor, and the
# language packs, over the libraries that read them.
if(TARGET ced)
  brindlex_fuzz_target(skin_files LIBS ced ced_skin skin wxutil)
endif()
