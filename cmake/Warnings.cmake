# Shared compiler settings: strict warnings everywhere, optional -Werror and sanitizers.
function(wf_apply_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wnon-virtual-dtor
                                           -Wold-style-cast -Woverloaded-virtual)
  if(WF_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(WF_SANITIZE)
  add_compile_options(-fsanitize=${WF_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${WF_SANITIZE})
endif()
