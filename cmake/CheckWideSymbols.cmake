# cmake -DMODULE=file.so -DNM=nm -P CheckWideSymbols.cmake
# A device program's wide text is 16 bits; the host's C library (and its C++ library's wchar_t
# code) works on 32. Fails, naming them, when the module still takes any of the host's
# wide-character calls: a call the handheld's library (handheld_crt.h) does not offer, or a
# wchar_t instance of the C++ library.
execute_process(COMMAND ${NM} -D --undefined-only ${MODULE}
  OUTPUT_VARIABLE raw RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} could not read ${MODULE}")
endif()
execute_process(COMMAND ${NM} -D -C --undefined-only ${MODULE} OUTPUT_VARIABLE demangled)
string(REPLACE "\n" ";" raw_lines "${raw}")
string(REPLACE "\n" ";" demangled_lines "${demangled}")
set(wide_calls "^(__)?(wcs|wmem|wcp|wcr|mbr|mbs|mbtowc|wctomb|btowc|wctob|wcwidth|wcswidth|fgetw|fputw|getw|putw|ungetw|fwide|v?f?w(printf|scanf)|vs?w(printf|scanf)|sw(printf|scanf)|__isoc99_.*w.*scanf|__(w|mbs|mbr|sw|vsw|fw|vfw)[a-z]*_chk|isw|tow|wctype|wctrans|open_wmemstream)")
set(found "")
foreach(line ${raw_lines})
  string(REGEX REPLACE "^ *U +" "" symbol "${line}")
  string(REGEX REPLACE "@.*$" "" symbol "${symbol}")
  if(symbol MATCHES "${wide_calls}")
    list(APPEND found "${symbol}")
  endif()
endforeach()
foreach(line ${demangled_lines})
  if(line MATCHES "wchar_t")
    string(REGEX REPLACE "^ *U +" "" symbol "${line}")
    list(APPEND found "${symbol}")
  endif()
endforeach()
if(found)
  list(JOIN found "\n  " shown)
  get_filename_component(module_name ${MODULE} NAME)
  message(FATAL_ERROR "${module_name} takes the host's 32-bit wide-character calls, which a "
    "device program's 16-bit text would break:\n  ${shown}\nUse the handheld's wide C library "
    "(handheld_crt.h) and no std::wstring.")
endif()
