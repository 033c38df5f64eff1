# Puts the page together: the template with its style, the engine's script (the WebAssembly
# inlined by emscripten) and the page's script in place, as one HTML file.
# The built-in map's formulas, which the formula boxes show from the start, before the engine is
# ready, are the engine's own, read from the header that defines them.
# cmake -DTEMPLATE=page.html -DSTYLE=page.css -DENGINE=engine.js -DSCRIPT=page.js
#       -DFORMULAS=src/ext/MapFormula.h -DOUT=x.html -P make-page.cmake
foreach(input TEMPLATE STYLE ENGINE SCRIPT FORMULAS OUT)
  if(NOT DEFINED ${input})
    message(FATAL_ERROR "make-page.cmake: ${input} is not given")
  endif()
endforeach()
file(READ "${TEMPLATE}" page)
file(READ "${STYLE}" style)
file(READ "${ENGINE}" engine)
file(READ "${SCRIPT}" script)
# A script's text ends at the first "</script" whatever the quotes around it, and "<!--" in it
# changes how the browser looks for that end.
foreach(part engine script)
  foreach(bad "</script" "<!--")
    string(FIND "${${part}}" "${bad}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "make-page.cmake: the ${part} script holds \"${bad}\"")
    endif()
  endforeach()
endforeach()
file(READ "${FORMULAS}" formulas)
foreach(n 1 2)
  if(NOT formulas MATCHES "kBuiltInF${n} = u\"([^\"]*)\";")
    message(FATAL_ERROR "make-page.cmake: ${FORMULAS} defines no kBuiltInF${n}")
  endif()
  # As an attribute's value: the characters that could end or change it, escaped.
  set(f "${CMAKE_MATCH_1}")
  string(REPLACE "&" "&amp;" f "${f}")
  string(REPLACE "<" "&lt;" f "${f}")
  string(REPLACE ">" "&gt;" f "${f}")
  string(REPLACE "\"" "&quot;" f "${f}")
  set(builtInF${n} "${f}")
endforeach()
foreach(slot STYLE ENGINE SCRIPT F1 F2)
  string(FIND "${page}" "@PAGE_${slot}@" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "make-page.cmake: the template has no @PAGE_${slot}@")
  endif()
endforeach()
# The engine's script is the largest: it goes in last, so that nothing searches its text.
string(REPLACE "@PAGE_F1@" "${builtInF1}" page "${page}")
string(REPLACE "@PAGE_F2@" "${builtInF2}" page "${page}")
string(REPLACE "@PAGE_STYLE@" "${style}" page "${page}")
string(REPLACE "@PAGE_SCRIPT@" "${script}" page "${page}")
string(REPLACE "@PAGE_ENGINE@" "${engine}" page "${page}")
file(WRITE "${OUT}.part" "${page}")
file(RENAME "${OUT}.part" "${OUT}")
