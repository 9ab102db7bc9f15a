# The graphic document reader, over the editor's library and wx.
if(TARGET graphics)
  brindlex_fuzz_target(graphic_document LIBS graphics)
endif()
