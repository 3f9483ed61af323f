# Turns a compiled .res file into a C++ source holding its bytes.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" hexlen)
math(EXPR size "${hexlen} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT}
  "// Generated from ${INPUT}.\n#include <cstddef>\n"
  "// Aligned as the .res records are, so the resources' UTF-16 text is aligned in memory too.\n"
  "extern \"C\" __attribute__((visibility(\"default\"), aligned(8))) const unsigned char pocket_resource_data[${size} + 1] = {\n${bytes}0};\n"
  "extern \"C\" __attribute__((visibility(\"default\"))) const std::size_t pocket_resource_size = ${size};\n")
