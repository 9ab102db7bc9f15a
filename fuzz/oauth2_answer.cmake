# The OAuth 2.0 client's reading of the sign-in answer.
if(TARGET oauth2)
  brindlex_fuzz_target(oauth2_answer LIBS oauth2 oauth veko)
endif()
