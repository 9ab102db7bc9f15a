# The halo test reads its window back from the screen of a display of its
# own (RichTextStoresTest.cpp), so it needs no lock on the shared one.
